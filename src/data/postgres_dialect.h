#pragma once

#include "data/sql_dialect.h"

struct pg_conn;

namespace orvek::data {

// libpq's connection behind a PostgreSQL connection of Qt's driver; nullptr for another driver
// or a closed connection. Owned by the driver; thread of the connection.
pg_conn* postgresConnection(const QSqlDatabase& db);

// PostgreSQL. Identifiers are folded to lower case when quoted, so that the
// program's unquoted names in any letter case reach the same objects. Text
// comparisons are case-sensitive in the database; statements that must ignore
// case ask for caseInsensitiveEquals/Like (lower(), ILIKE). Keys compare on
// lower() of their text components, held unique and ordered by an index on
// that expression beside the plain one, so that LIKE and plain comparisons of
// key columns keep their index (a nondeterministic collation would refuse LIKE
// before PostgreSQL 18). lower() folds the letters that the database's
// LC_CTYPE knows: every letter under a UTF-8 locale or ICU, only A-Z under "C".
class PostgresDialect : public SqlDialect {
 public:
  SqlBackend backend() const override { return SqlBackend::Postgres; }
  QString driverKey() const override { return QStringLiteral("postgresql"); }
  QString qtDriver() const override { return QStringLiteral("QPSQL"); }
  QString defaultSchema() const override { return QStringLiteral("public"); }
  QString quoteIdentifier(const QString& name) const override;
  QString catalogName(const QString& label) const override { return label.toLower(); }
  QString catalogSchema(const QString& schema) const override { return schema.trimmed().toLower(); }
  QString columnType(const FieldDef& field) const override;
  // Unsigned fields (stored in the next wider signed type) keep their range.
  QString columnCheck(const FieldDef& field) const override;
  QString alterColumnType(const TableDef& table, const FieldDef& field, const QString& schema) const override;
  QString dropConstraint(const QString& schema, const QString& label,
                         const QString& constraint) const override;
  QString tableExistsStatement() const override;
  QString indexExistsStatement() const override;
  QString dropIndex(const QString& schema, const QString& label, const QString& index) const override;
  QStringList createSchema(const QString& schema) const override;
  QStringList sessionSetup(const QString& schema) const override;
  QStringList readerSessionSetup() const override;
  // lower(CAST(expr AS text)) COLLATE "C" for char and varchar fields: the form
  // of the key's folded index, so that a look-up written with it uses that
  // index; keys are ordered by character code on every backend.
  QString keyForm(const FieldDef& field, const QString& expr) const override;
  QString foldedText(const QString& expr) const override;
  QString length(const QString& expr) const override;
  QString castToText(const QString& expr) const override;
  QString caseInsensitiveEquals(const QString& a, const QString& b) const override;
  QString caseInsensitiveLike(const QString& expr, const QString& pattern) const override;
  QString selectTop(int n, const QString& rest) const override;
  QString nullSafeEquals(const QString& a, const QString& b) const override;
  QString currentYearSelect() const override {
    return QStringLiteral("SELECT CAST(EXTRACT(YEAR FROM CURRENT_DATE) AS INTEGER) AS AnoActual");
  }
  bool failedStatementAbortsTransaction() const override { return true; }
  bool connectionLost(const QSqlDatabase& db) const override;
  bool transactionOpenAfterFailedCommit() const override { return false; }
  QString serverPrepare(const QString& name, const QString& statement) const override;
  QString serverExecute(const QString& name, const QStringList& literals) const override;
  QString serverDeallocate(const QString& name) const override;
  QString autoNumberLock(const QString& qualifiedTable) const override {
    return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(qualifiedTable);
  }
  QString lockRowsSuffix() const override { return QStringLiteral(" FOR UPDATE"); }
  QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
  QString commitTransaction() const override { return QStringLiteral("COMMIT"); }
  QString rollbackTransaction() const override { return QStringLiteral("ROLLBACK"); }
  QString savepoint(const QString& name) const override;
  QString releaseSavepoint(const QString& name) const override;
  QString rollbackToSavepoint(const QString& name) const override;
  QStringList sessionControlStatements() const override;
  StatementQuoting statementQuoting() const override {
    return {.escapeStrings = true, .dollarStrings = true, .nestedComments = true};
  }
  QStringList sessionControlFunctions() const override { return {QStringLiteral("SET_CONFIG")}; }
  QSqlError runSingleStatement(QSqlDatabase& db, const QString& statement) const override;
  std::optional<bool> transactionOpen(QSqlDatabase& db) const override;
};

}  // namespace orvek::data
