#pragma once

#include "data/sql_dialect.h"

namespace orvek::data {

// The embedded SQLite database. Text columns are declared COLLATE NOCASE so
// that plain comparisons, keys and order ignore letter case as SQL Server's
// default collation does; on the layer's connections NOCASE, lower(), upper()
// and LIKE fold every letter, accents kept (sqlite_functions.h), so keys need
// no folded form. caseInsensitiveEquals uses lower(). char(n) values are stored
// without their trailing blanks. SQLite has no schemas: the schema name is not used.
class SqliteDialect : public SqlDialect {
 public:
  SqlBackend backend() const override { return SqlBackend::Sqlite; }
  QString driverKey() const override { return QStringLiteral("sqlite"); }
  QString qtDriver() const override { return QStringLiteral("QSQLITE"); }
  QString defaultSchema() const override { return {}; }
  // A database file is never lost; a closed connection (a database in memory
  // would come back empty) is not opened again.
  bool connectionLost(const QSqlDatabase&) const override { return false; }
  QString quoteIdentifier(const QString& name) const override;
  QString tableName(const QString& schema, const QString& label) const override;
  QString columnType(const FieldDef& field) const override;
  // SQLite keeps any value in any column: the checks hold integers to their
  // range, decimals to their integer digits and texts to their size.
  QString columnCheck(const FieldDef& field) const override;
  // A decimal with a fraction is kept as a binary floating value, exact to 15
  // significant digits.
  int exactDecimalDigits() const override { return 15; }
  // SQLite cannot alter a column (nor its check): the table is rebuilt.
  QString alterColumnType(const TableDef&, const FieldDef&, const QString&) const override { return {}; }
  QString dropConstraint(const QString& schema, const QString& label,
                         const QString& constraint) const override;
  QString tableExistsStatement() const override;
  QString indexExistsStatement() const override;
  // REINDEX: an index made under SQLite's own NOCASE (A-Z only) put in the
  // order of the layer's NOCASE.
  QString reindex(const QString& schema, const QString& index) const override;
  QString length(const QString& expr) const override;
  QString castToText(const QString& expr) const override;
  QString caseInsensitiveEquals(const QString& a, const QString& b) const override;
  QString caseInsensitiveLike(const QString& expr, const QString& pattern) const override;
  QString selectTop(int n, const QString& rest) const override;
  QString nullSafeEquals(const QString& a, const QString& b) const override;
  QString currentYearSelect() const override {
    return QStringLiteral("SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS AnoActual");
  }
  // WAL journal, a 10-second wait for another connection's lock, and lower(),
  // upper() and LIKE that fold every letter (sqlite_functions.h).
  void prepareConnection(QSqlDatabase& db) const override;
  // The transaction texts run as statements; the begin takes the write lock at
  // once, so that a read-then-write unit cannot fail half-way because another
  // connection wrote in between.
  QSqlError beginOn(QSqlDatabase& db) const override;
  QSqlError commitOn(QSqlDatabase& db) const override;
  QSqlError rollbackOn(QSqlDatabase& db) const override;
  QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
  QString commitTransaction() const override { return QStringLiteral("COMMIT"); }
  QString rollbackTransaction() const override { return QStringLiteral("ROLLBACK"); }
  QString savepoint(const QString& name) const override;
  QString releaseSavepoint(const QString& name) const override;
  QString rollbackToSavepoint(const QString& name) const override;
  QStringList sessionControlStatements() const override;
  StatementQuoting statementQuoting() const override { return {.bracketNames = true, .backtickNames = true}; }
  std::optional<bool> transactionOpen(QSqlDatabase& db) const override;
};

}  // namespace orvek::data
