/*
 * Turns the data layer's requests into SQLite's form of SQL. The methods that return a QString
 * only build text, while prepareConnection, the begin, commit and rollback methods and
 * transactionOpen work on the connection they are given. Names enter the text through
 * quoteIdentifier; expressions are inserted as they come. Column types and checks belong together:
 * SQLite does not enforce a declared size, so columnCheck adds the limits that columnType merely
 * declares. The class has no fields of its own, so whatever a connection needs must be set on that
 * connection by prepareConnection.
 */
#include "data/sqlite_dialect.h"

#include <limits>

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#ifdef ORVEK_HAVE_SQLITE3
#include <sqlite3.h>
#endif

#include "data/sqlite_functions.h"

namespace orvek::data {

namespace {

// Success is a default QSqlError, whose type is NoError, so callers test the result with
// isValid().
QSqlError runOn(QSqlDatabase& db, const QString& statement) {
  QSqlQuery q(db);
  return q.exec(statement) ? QSqlError() : q.lastError();
}

}  // namespace

void SqliteDialect::prepareConnection(QSqlDatabase& db) const {
  // Settings of the connection: a failure leaves SQLite's defaults, which work.
  runOn(db, QStringLiteral("PRAGMA journal_mode=WAL"));
  // In WAL mode a commit is then written to the log without waiting for the
  // disk; the log is flushed at each checkpoint. A power cut can lose the last
  // commits, never leave the file corrupt.
  runOn(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
  runOn(db, QStringLiteral("PRAGMA busy_timeout = 10000"));
  // SQLite keeps functions and collations per connection, so they are installed again for every
  // connection prepared. The result is not looked at: on failure the built-in ASCII forms stay.
  installSqliteFunctions(db);
}

QSqlError SqliteDialect::beginOn(QSqlDatabase& db) const { return runOn(db, beginTransaction()); }

QSqlError SqliteDialect::commitOn(QSqlDatabase& db) const { return runOn(db, commitTransaction()); }

QSqlError SqliteDialect::rollbackOn(QSqlDatabase& db) const { return runOn(db, rollbackTransaction()); }

QString SqliteDialect::quoteIdentifier(const QString& name) const {
  QString n = name;
  // A quote inside the name is doubled, or it would end the identifier early: a"b becomes "a""b".
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

QString SqliteDialect::tableName(const QString&, const QString& label) const {
  return quoteIdentifier(label);
}

// SQLite derives only an affinity from these words. VARCHAR gives text; DATE and TIME give
// numeric, under which a text such as 2024-01-31 is still kept as text.
QString SqliteDialect::columnType(const FieldDef& f) const {
  switch (f.type) {
    case FieldType::UInt8:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Int32:
    case FieldType::UInt32:
      return QStringLiteral("INTEGER");
    case FieldType::Float32:
    case FieldType::Float64:
      return QStringLiteral("REAL");
    case FieldType::Decimal:
      return QStringLiteral("NUMERIC(%1,%2)").arg(f.size).arg(f.places);
    case FieldType::Char:
    case FieldType::Text:
      return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(f.size);
    case FieldType::Date:
      return QStringLiteral("DATE");
    case FieldType::Time:
      return QStringLiteral("TIME");
  }
  // Reached only by a value outside the cases above; the switch has no default, so a compiler can
  // warn when a new FieldType is not handled.
  return QStringLiteral("TEXT");
}

QString SqliteDialect::columnCheck(const FieldDef& f) const {
  const QString col = column(f);
  switch (f.type) {
    case FieldType::UInt8:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Int32:
    case FieldType::UInt32:
      // The range passed is that of the storage, not of the field: a SQLite integer holds 64 bits
      // whatever the declared type.
      return integerCheck(
          f, IntegerRange{std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()});
    case FieldType::Decimal:
      if (f.size <= 0) return {};
      // Limits the digits before the decimal point: size 10 with 2 places gives abs(col) < 1e8.
      // Negative places count as 0, and the exponent never drops below 0. A null passes, since a
      // CHECK fails only when its result is false.
      return QStringLiteral("CHECK (abs(%1) < 1e%2)").arg(col).arg(qMax(0, f.size - qMax(0, f.places)));
    case FieldType::Char:
    case FieldType::Text:
      if (f.size <= 0) return {};
      return QStringLiteral("CHECK (length(%1) <= %2)").arg(col).arg(f.size);
    default:
      return {};
  }
}

QString SqliteDialect::dropConstraint(const QString&, const QString&, const QString&) const { return {}; }

// sqlite_master keeps a name as it was written at creation, while SQLite matches names without
// regard to case; hence lower() on both sides.
QString SqliteDialect::indexExistsStatement() const {
  return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(:name)");
}

// The schema condition is true for any value, null included. It keeps :schema in the text, so the
// same two values can be bound here as in the SQL Server statement.
QString SqliteDialect::tableExistsStatement() const {
  return QStringLiteral(
      "SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(:name) AND coalesce(:schema, "
      "'') = coalesce(:schema, '')");
}

QString SqliteDialect::reindex(const QString&, const QString& index) const {
  return QStringLiteral("REINDEX ") + quoteIdentifier(index);
}

QString SqliteDialect::length(const QString& expr) const {
  // Trailing blanks are not counted, as with SQL Server's Len: 'ab  ' has length 2.
  return QStringLiteral("length(rtrim(%1))").arg(expr);
}

QString SqliteDialect::castToText(const QString& expr) const {
  return QStringLiteral("CAST(%1 AS TEXT)").arg(expr);
}

QString SqliteDialect::caseInsensitiveEquals(const QString& a, const QString& b) const {
  // lower() of the layer's connections folds every letter, not only ASCII ones.
  return QStringLiteral("lower(%1) = lower(%2)").arg(a, b);
}

QString SqliteDialect::caseInsensitiveLike(const QString& expr, const QString& pattern) const {
  return QStringLiteral("(%1) LIKE (%2)").arg(expr, pattern);
}

// The rest comes without its SELECT and may end in ORDER BY, because LIMIT has to follow it: 5 and
// "a FROM t ORDER BY a" give "SELECT a FROM t ORDER BY a LIMIT 5".
QString SqliteDialect::selectTop(int n, const QString& rest) const {
  return QStringLiteral("SELECT %1 LIMIT %2").arg(rest).arg(n);
}

QString SqliteDialect::nullSafeEquals(const QString& a, const QString& b) const {
  // IS yields true for two nulls and false for one, never null.
  return QStringLiteral("(%1) IS (%2)").arg(a, b);
}

QString SqliteDialect::savepoint(const QString& name) const {
  return QStringLiteral("SAVEPOINT ") + quoteIdentifier(name);
}

QString SqliteDialect::releaseSavepoint(const QString& name) const {
  return QStringLiteral("RELEASE SAVEPOINT ") + quoteIdentifier(name);
}

// SQLite keeps the savepoint open after rolling back to it; releaseSavepoint is what removes it.
QString SqliteDialect::rollbackToSavepoint(const QString& name) const {
  return QStringLiteral("ROLLBACK TO SAVEPOINT ") + quoteIdentifier(name);
}

// END is in the list because SQLite accepts it as another word for COMMIT.
QStringList SqliteDialect::sessionControlStatements() const {
  // ATTACH also creates a database file wherever its name says; PRAGMA changes the connection.
  return {QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),    QStringLiteral("END"),
          QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
          QStringLiteral("ATTACH"),   QStringLiteral("DETACH"),    QStringLiteral("VACUUM"),
          QStringLiteral("PRAGMA")};
}

// Three answers: true, false, or nullopt when the state cannot be read, as in a build without
// ORVEK_HAVE_SQLITE3. Callers must not take nullopt for "no transaction".
std::optional<bool> SqliteDialect::transactionOpen(QSqlDatabase& db) const {
#ifdef ORVEK_HAVE_SQLITE3
  if (!db.isOpen() || !db.driver()) return std::nullopt;
  const QVariant handle = db.driver()->handle();
  // The type name is checked before the cast below, which would misread the handle of another
  // driver.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return std::nullopt;
  sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
  if (!h) return std::nullopt;
  // Autocommit is off exactly while a transaction is open, including one begun by a SAVEPOINT
  // outside any transaction.
  return sqlite3_get_autocommit(h) == 0;
#else
  Q_UNUSED(db);
  return std::nullopt;
#endif
}

}  // namespace orvek::data
