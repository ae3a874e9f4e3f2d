/*
 * Declares the dialect that gives the data layer its SQL Server forms, next to the short constant
 * ones written inline. Code holding an SqlDialect reaches these through the virtual methods, and
 * whatever is not overridden here keeps the base class's behavior. The class has no fields of its
 * own, and its methods are const.
 */
#pragma once

#include "data/sql_dialect.h"

namespace orvek::data {

// Microsoft SQL Server through ODBC. Relies on the server's default
// case-insensitive collation for comparisons, as the program always has.
// A blank schema is dbo.
class SqlServerDialect : public SqlDialect {
 public:
  SqlBackend backend() const override { return SqlBackend::SqlServer; }
  QString driverKey() const override { return QStringLiteral("odbc"); }
  QString qtDriver() const override { return QStringLiteral("QODBC"); }
  // tableName, catalogSchema and createSchema all take their default from here, so a change moves
  // unqualified tables to another schema.
  QString defaultSchema() const override { return QStringLiteral("dbo"); }
  QString quoteIdentifier(const QString& name) const override;
  QString tableName(const QString& schema, const QString& label) const override;
  QString columnType(const FieldDef& field) const override;
  // Unsigned fields stored in a wider signed type keep their range.
  QString columnCheck(const FieldDef& field) const override;
  QString tableExistsStatement() const override;
  QString indexExistsStatement() const override;
  QString dropIndex(const QString& schema, const QString& label, const QString& index) const override;
  QString catalogSchema(const QString& schema) const override;
  QStringList createSchema(const QString& schema) const override;
  QString length(const QString& expr) const override;
  QString castToText(const QString& expr) const override;
  QString caseInsensitiveEquals(const QString& a, const QString& b) const override;
  QString caseInsensitiveLike(const QString& expr, const QString& pattern) const override;
  QString selectTop(int n, const QString& rest) const override;
  QString selectPage(int offset, int count, const QString& rest) const override;
  QString nullSafeEquals(const QString& a, const QString& b) const override;
  QString currentYearSelect() const override { return QStringLiteral("SELECT YEAR(GETDATE()) AS AnoActual"); }
  // The hints start with a blank so that they can directly follow a table name. UPDLOCK makes a
  // second reader with the same hint wait, and HOLDLOCK also locks the range read, so no row can
  // be inserted there before the transaction ends.
  QString autoNumberHint() const override { return QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"); }
  // Without HOLDLOCK, the rows read are locked against change but new ones can still be inserted
  // beside them.
  QString lockHint() const override { return QStringLiteral(" WITH (UPDLOCK, ROWLOCK)"); }
  QString beginTransaction() const override { return QStringLiteral("BEGIN TRAN"); }
  QString commitTransaction() const override { return QStringLiteral("COMMIT TRAN"); }
  QString rollbackTransaction() const override { return QStringLiteral("ROLLBACK TRAN"); }
  QString savepoint(const QString& name) const override;
  // Returns an empty text, so there is no statement to run.
  QString releaseSavepoint(const QString& name) const override;
  QString rollbackToSavepoint(const QString& name) const override;
  QStringList sessionControlStatements() const override;
  StatementQuoting statementQuoting() const override {
    return {.bracketNames = true, .nestedComments = true};
  }
  std::optional<bool> transactionOpen(QSqlDatabase& db) const override;
};

}  // namespace orvek::data
