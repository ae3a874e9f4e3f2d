/*
 * Builds the Transact-SQL form of the statements and fragments the data layer asks for. Apart from
 * transactionOpen, which queries the server, the methods only return text. Table names pass
 * through tableName, which puts a blank schema under defaultSchema() and quotes both parts;
 * catalogSchema applies the same default but leaves the name plain, to be compared with catalog
 * values. An empty text or list means that there is nothing to run.
 */
#include "data/sqlserver_dialect.h"

#include <limits>

#include <QSqlQuery>

namespace orvek::data {

QString SqlServerDialect::quoteIdentifier(const QString& name) const {
  QString n = name;
  // Only the closing bracket needs doubling, since it alone ends the identifier: a]b becomes
  // [a]]b].
  n.replace(QLatin1Char(']'), QStringLiteral("]]"));
  return QLatin1Char('[') + n + QLatin1Char(']');
}

QString SqlServerDialect::tableName(const QString& schema, const QString& label) const {
  const QString s = schema.trimmed().isEmpty() ? defaultSchema() : schema.trimmed();
  return quoteIdentifier(s) + QLatin1Char('.') + quoteIdentifier(label);
}

// SQL Server has no unsigned type above tinyint, so UInt16 and UInt32 take the next wider signed
// one: 65535 does not fit smallint, nor 4294967295 int. columnCheck deals with the surplus range.
QString SqlServerDialect::columnType(const FieldDef& f) const {
  switch (f.type) {
    case FieldType::UInt8:
      return QStringLiteral("tinyint");
    case FieldType::Int16:
      return QStringLiteral("smallint");
    case FieldType::UInt16:
    case FieldType::Int32:
      return QStringLiteral("int");
    case FieldType::UInt32:
      return QStringLiteral("bigint");
    case FieldType::Float32:
      return QStringLiteral("real");
    case FieldType::Float64:
      return QStringLiteral("float");
    case FieldType::Decimal:
      return QStringLiteral("decimal(%1,%2)").arg(f.size).arg(f.places);
    case FieldType::Char:
      // nchar(n) and nvarchar(n) stop at 4000 and do not accept 0. Size 0 therefore becomes 1, and
      // size 4001 becomes nvarchar(max), which does not pad with blanks as nchar does.
      return f.size <= 4000 ? QStringLiteral("nchar(%1)").arg(qMax(1, f.size))
                            : QStringLiteral("nvarchar(max)");
    case FieldType::Text:
      return f.size <= 4000 ? QStringLiteral("nvarchar(%1)").arg(qMax(1, f.size))
                            : QStringLiteral("nvarchar(max)");
    case FieldType::Date:
      return QStringLiteral("date");
    case FieldType::Time:
      return QStringLiteral("time");
  }
  return QStringLiteral("nvarchar(max)");
}

QString SqlServerDialect::columnCheck(const FieldDef& f) const {
  switch (f.type) {
    case FieldType::UInt16:
      // This is the range of the int column that stores the field; the bigint range below plays
      // the same part for UInt32. The other integer types match their columns exactly and need no
      // check.
      return integerCheck(f, IntegerRange{-2147483648LL, 2147483647LL});
    case FieldType::UInt32:
      return integerCheck(
          f, IntegerRange{std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()});
    default:
      return {};
  }
}

// A null or empty :schema means the connected user's default schema, not necessarily dbo. The
// index is sought by name under any table of that schema.
QString SqlServerDialect::indexExistsStatement() const {
  return QStringLiteral(
      "SELECT 1 FROM sys.indexes AS i JOIN sys.tables AS t ON t.object_id = i.object_id "
      "JOIN sys.schemas AS s ON s.schema_id = t.schema_id "
      "WHERE i.name = :name AND s.name = COALESCE(NULLIF(:schema, ''), SCHEMA_NAME())");
}

// Index names belong to their table in SQL Server, so the statement has to name the table too.
QString SqlServerDialect::dropIndex(const QString& schema, const QString& label, const QString& index) const {
  return QStringLiteral("DROP INDEX %1 ON %2").arg(quoteIdentifier(index), tableName(schema, label));
}

// The schema is compared as it is bound, so a blank one would match nothing; catalogSchema turns
// it into dbo first.
QString SqlServerDialect::tableExistsStatement() const {
  return QStringLiteral(
      "SELECT 1 FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = :schema AND TABLE_NAME = :name");
}

QString SqlServerDialect::catalogSchema(const QString& schema) const {
  return schema.trimmed().isEmpty() ? defaultSchema() : schema.trimmed();
}

QStringList SqlServerDialect::createSchema(const QString& schema) const {
  const QString s = schema.trimmed();
  // dbo exists in every database, so neither it nor a blank name needs a statement.
  if (s.isEmpty() || s.compare(defaultSchema(), Qt::CaseInsensitive) == 0) return {};
  // The name is a validated identifier; EXEC is needed because CREATE SCHEMA must start a batch.
  QString literal = s;
  literal.replace(QLatin1Char('\''), QStringLiteral("''"));
  QString inner = QStringLiteral("CREATE SCHEMA ") + quoteIdentifier(s);
  // The quotes are doubled after the name is bracketed, because the whole inner statement sits
  // inside N'...'. For sales the result is IF SCHEMA_ID(N'sales') IS NULL EXEC(N'CREATE SCHEMA
  // [sales]').
  inner.replace(QLatin1Char('\''), QStringLiteral("''"));
  return {QStringLiteral("IF SCHEMA_ID(N'%1') IS NULL EXEC(N'%2')").arg(literal, inner)};
}

// Len leaves out trailing blanks, so the padding of an nchar column is not counted.
QString SqlServerDialect::length(const QString& expr) const { return QStringLiteral("Len(%1)").arg(expr); }

QString SqlServerDialect::castToText(const QString& expr) const {
  return QStringLiteral("CAST(%1 AS nvarchar(max))").arg(expr);
}

QString SqlServerDialect::caseInsensitiveEquals(const QString& a, const QString& b) const {
  return QStringLiteral("(%1) = (%2)").arg(a, b);
}

QString SqlServerDialect::caseInsensitiveLike(const QString& expr, const QString& pattern) const {
  return QStringLiteral("(%1) LIKE (%2)").arg(expr, pattern);
}

QString SqlServerDialect::selectTop(int n, const QString& rest) const {
  return QStringLiteral("SELECT TOP %1 %2").arg(n).arg(rest);
}

// OFFSET is part of ORDER BY in Transact-SQL, so the rest must end with an ORDER BY clause. Offset
// 40 and count 20 return rows 41 to 60.
QString SqlServerDialect::selectPage(int offset, int count, const QString& rest) const {
  return QStringLiteral("SELECT %1 OFFSET %2 ROWS FETCH NEXT %3 ROWS ONLY").arg(rest).arg(offset).arg(count);
}

// Each operand appears twice in the text. With just one side null the result is unknown rather
// than false, which a WHERE treats alike.
QString SqlServerDialect::nullSafeEquals(const QString& a, const QString& b) const {
  return QStringLiteral("((%1) = (%2) OR ((%1) IS NULL AND (%2) IS NULL))").arg(a, b);
}

QString SqlServerDialect::savepoint(const QString& name) const {
  return QStringLiteral("SAVE TRAN ") + quoteIdentifier(name);
}

// Transact-SQL has no statement to release a savepoint; it lasts until the transaction ends.
QString SqlServerDialect::releaseSavepoint(const QString&) const { return {}; }

// With a savepoint's name, ROLLBACK TRAN undoes the work since that point and leaves the
// transaction open.
QString SqlServerDialect::rollbackToSavepoint(const QString& name) const {
  return QStringLiteral("ROLLBACK TRAN ") + quoteIdentifier(name);
}

QStringList SqlServerDialect::sessionControlStatements() const {
  // Other SET options (DATEFORMAT, IDENTITY_INSERT, NOCOUNT) only change how statements read.
  return {QStringLiteral("BEGIN"),
          QStringLiteral("COMMIT"),
          QStringLiteral("END"),
          QStringLiteral("ROLLBACK"),
          QStringLiteral("SAVE"),
          QStringLiteral("USE"),
          QStringLiteral("SET TRANSACTION"),
          QStringLiteral("SET IMPLICIT_TRANSACTIONS"),
          QStringLiteral("SET XACT_ABORT")};
}

// This runs a query on the connection itself; if that fails the state is unknown, hence nullopt.
// @@TRANCOUNT counts nested BEGIN TRANs, so any value above 0 means open.
std::optional<bool> SqlServerDialect::transactionOpen(QSqlDatabase& db) const {
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT @@TRANCOUNT")) || !q.next()) return std::nullopt;
  return q.value(0).toInt() > 0;
}

}  // namespace orvek::data
