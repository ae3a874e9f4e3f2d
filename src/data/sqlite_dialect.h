#pragma once

#include "data/sql_dialect.h"

namespace orvek::data {

// The embedded SQLite database. Text columns are declared COLLATE NOCASE so
// that plain comparisons, keys and order ignore the case of ASCII letters as
// SQL Server's default collation does; lower(), upper() and LIKE of the
// layer's connections fold every letter (sqlite_functions.h), and
// caseInsensitiveEquals uses lower(). char(n) values are stored without their
// trailing blanks. SQLite has no schemas: the schema name is not used.
class SqliteDialect : public SqlDialect {
 public:
  SqlBackend backend() const override { return SqlBackend::Sqlite; }
  QString driverKey() const override { return QStringLiteral("sqlite"); }
  QString qtDriver() const override { return QStringLiteral("QSQLITE"); }
  QString defaultSchema() const override { return {}; }
  QString quoteIdentifier(const QString& name) const override;
  QString tableName(const QString& schema, const QString& label) const override;
  QString columnType(const FieldDef& field) const override;
  QString dropConstraint(const QString& schema, const QString& label,
                         const QString& constraint) const override;
  QString tableExistsStatement() const override;
  QString length(const QString& expr) const override;
  QString castToText(const QString& expr) const override;
  QString caseInsensitiveEquals(const QString& a, const QString& b) const override;
  QString caseInsensitiveLike(const QString& expr, const QString& pattern) const override;
  QString selectTop(int n, const QString& rest) const override;
  QString nullSafeEquals(const QString& a, const QString& b) const override;
  QString currentYearSelect() const override {
    return QStringLiteral("SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS AnoActual");
  }
  QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
  QString commitTransaction() const override { return QStringLiteral("COMMIT"); }
  QString rollbackTransaction() const override { return QStringLiteral("ROLLBACK"); }
  QString savepoint(const QString& name) const override;
  QString releaseSavepoint(const QString& name) const override;
  QString rollbackToSavepoint(const QString& name) const override;
};

}  // namespace orvek::data
