#include "data/postgres_dialect.h"

#include <libpq-fe.h>
#include <limits>

#include <QSqlDriver>
#include <QVariant>

namespace orvek::data {

bool PostgresDialect::connectionLost(const QSqlDatabase& db) const {
  if (!db.isOpen()) return true;
  // libpq marks its connection bad once a statement found the server gone.
  const QVariant handle = db.driver()->handle();
  // The driver's handle is its PGconn* (named after the struct behind the typedef).
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return false;
  auto* conn = *static_cast<PGconn* const*>(handle.constData());
  return conn && PQstatus(conn) == CONNECTION_BAD;
}

QString PostgresDialect::quoteIdentifier(const QString& name) const {
  QString n = name.toLower();
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

QString PostgresDialect::columnType(const FieldDef& f) const {
  switch (f.type) {
    case FieldType::UInt8:
    case FieldType::Int16:
      return QStringLiteral("smallint");
    case FieldType::UInt16:
    case FieldType::Int32:
      return QStringLiteral("integer");
    case FieldType::UInt32:
      return QStringLiteral("bigint");
    case FieldType::Float32:
      return QStringLiteral("real");
    case FieldType::Float64:
      return QStringLiteral("double precision");
    case FieldType::Decimal:
      return QStringLiteral("numeric(%1,%2)").arg(f.size).arg(f.places);
    case FieldType::Char:
      return QStringLiteral("char(%1)").arg(qMax(1, f.size));
    case FieldType::Text:
      return QStringLiteral("varchar(%1)").arg(qMax(1, f.size));
    case FieldType::Date:
      return QStringLiteral("date");
    case FieldType::Time:
      return QStringLiteral("time");
  }
  return QStringLiteral("text");
}

QString PostgresDialect::columnCheck(const FieldDef& f) const {
  switch (f.type) {
    case FieldType::UInt8:
      return integerCheck(f, IntegerRange{-32768, 32767});
    case FieldType::UInt16:
      return integerCheck(f, IntegerRange{-2147483648LL, 2147483647LL});
    case FieldType::UInt32:
      return integerCheck(
          f, IntegerRange{std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()});
    default:
      return {};
  }
}

QString PostgresDialect::alterColumnType(const TableDef& table, const FieldDef& field,
                                         const QString& schema) const {
  return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
      .arg(tableName(schema, table.label), column(field), columnType(field));
}

QString PostgresDialect::dropConstraint(const QString& schema, const QString& label,
                                        const QString& constraint) const {
  return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2")
      .arg(tableName(schema, label), quoteIdentifier(constraint));
}

QString PostgresDialect::indexExistsStatement() const {
  return QStringLiteral(
      "SELECT 1 FROM pg_indexes WHERE schemaname = COALESCE(NULLIF(CAST(:schema AS text), ''), "
      "current_schema()) AND indexname = CAST(:name AS text)");
}

QString PostgresDialect::dropIndex(const QString& schema, const QString&, const QString& index) const {
  // An index lives in its table's schema.
  const QString s = schema.trimmed();
  return QStringLiteral("DROP INDEX %1")
      .arg(s.isEmpty() ? quoteIdentifier(index)
                       : quoteIdentifier(s) + QLatin1Char('.') + quoteIdentifier(index));
}

QString PostgresDialect::tableExistsStatement() const {
  return QStringLiteral(
      "SELECT 1 FROM information_schema.tables WHERE table_schema = COALESCE(NULLIF(CAST(:schema AS text), "
      "''), "
      "current_schema()) AND table_name = CAST(:name AS text)");
}

QStringList PostgresDialect::createSchema(const QString& schema) const {
  if (schema.trimmed().isEmpty()) return {};
  return {QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + quoteIdentifier(schema.trimmed())};
}

QStringList PostgresDialect::sessionSetup(const QString& schema) const {
  if (schema.trimmed().isEmpty()) return {};
  return {QStringLiteral("SET search_path TO ") + quoteIdentifier(schema.trimmed())};
}

QStringList PostgresDialect::readerSessionSetup() const {
  // A prepared statement keeps one plan for every value (PostgreSQL 12 and
  // later; older servers keep their default). Otherwise the server plans the
  // first runs of each statement again for their values; for the browse's
  // joined refresh (dozens of sub-queries) that costs more than running it
  // and leaves the server process slower on later runs. The statements' code
  // ranges beside their LIKE patterns let one plan use the keys for every value.
  return {
      QStringLiteral("SELECT set_config('plan_cache_mode', 'force_generic_plan', false) "
                     "WHERE CAST(current_setting('server_version_num') AS integer) >= 120000")};
}

QString PostgresDialect::keyForm(const FieldDef& field, const QString& expr) const {
  if (field.type != FieldType::Char && field.type != FieldType::Text) return expr;
  // Compared and ordered by character code, as SQLite orders its keys, whatever
  // the database's collation.
  return foldedText(expr) + QStringLiteral(" COLLATE \"C\"");
}

QString PostgresDialect::foldedText(const QString& expr) const {
  return QStringLiteral("lower(CAST(%1 AS text))").arg(expr);
}

QString PostgresDialect::length(const QString& expr) const {
  return QStringLiteral("length(rtrim(CAST(%1 AS text)))").arg(expr);
}

QString PostgresDialect::castToText(const QString& expr) const {
  return QStringLiteral("CAST(%1 AS text)").arg(expr);
}

QString PostgresDialect::caseInsensitiveEquals(const QString& a, const QString& b) const {
  return QStringLiteral("lower(CAST(%1 AS text)) = lower(CAST(%2 AS text))").arg(a, b);
}

QString PostgresDialect::caseInsensitiveLike(const QString& expr, const QString& pattern) const {
  return QStringLiteral("CAST(%1 AS text) ILIKE CAST(%2 AS text)").arg(expr, pattern);
}

QString PostgresDialect::selectTop(int n, const QString& rest) const {
  return QStringLiteral("SELECT %1 LIMIT %2").arg(rest).arg(n);
}

QString PostgresDialect::nullSafeEquals(const QString& a, const QString& b) const {
  return QStringLiteral("(%1) IS NOT DISTINCT FROM (%2)").arg(a, b);
}

QString PostgresDialect::serverPrepare(const QString& name, const QString& statement) const {
  // "?" placeholders become $1, $2, ...; quoted names and texts are copied as they stand.
  QString text;
  text.reserve(statement.size() + 16);
  int number = 0;
  QChar quote;
  for (const QChar c : statement) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'?') {
      text += QLatin1Char('$') + QString::number(++number);
      continue;
    }
    text += c;
  }
  return QStringLiteral("PREPARE %1 AS %2").arg(quoteIdentifier(name), text);
}

QString PostgresDialect::serverExecute(const QString& name, const QStringList& literals) const {
  if (literals.isEmpty()) return QStringLiteral("EXECUTE ") + quoteIdentifier(name);
  return QStringLiteral("EXECUTE %1 (%2)").arg(quoteIdentifier(name), literals.join(QStringLiteral(", ")));
}

QString PostgresDialect::serverDeallocate(const QString& name) const {
  return QStringLiteral("DEALLOCATE ") + quoteIdentifier(name);
}

QString PostgresDialect::savepoint(const QString& name) const {
  return QStringLiteral("SAVEPOINT ") + quoteIdentifier(name);
}

QString PostgresDialect::releaseSavepoint(const QString& name) const {
  return QStringLiteral("RELEASE SAVEPOINT ") + quoteIdentifier(name);
}

QString PostgresDialect::rollbackToSavepoint(const QString& name) const {
  return QStringLiteral("ROLLBACK TO SAVEPOINT ") + quoteIdentifier(name);
}

QStringList PostgresDialect::sessionControlStatements() const {
  // SET and RESET change the session (search path, role, transaction modes); PREPARE covers
  // PREPARE TRANSACTION; LOAD loads a library into the server process.
  return {QStringLiteral("BEGIN"),     QStringLiteral("START"),    QStringLiteral("COMMIT"),
          QStringLiteral("END"),       QStringLiteral("ROLLBACK"), QStringLiteral("ABORT"),
          QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),  QStringLiteral("PREPARE"),
          QStringLiteral("VACUUM"),    QStringLiteral("SET"),      QStringLiteral("RESET"),
          QStringLiteral("DISCARD"),   QStringLiteral("LOAD")};
}

pg_conn* postgresConnection(const QSqlDatabase& db) {
  if (!db.isOpen() || !db.driver()) return nullptr;
  const QVariant handle = db.driver()->handle();
  // The driver's handle is its PGconn* (named after the struct behind the typedef).
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

QSqlError PostgresDialect::runSingleStatement(QSqlDatabase& db, const QString& statement) const {
  PGconn* conn = postgresConnection(db);
  if (!conn)
    return QSqlError(QStringLiteral("La conexión no es de PostgreSQL"), {}, QSqlError::ConnectionError);
  // Parameters of none: PQexecParams sends the text as one prepared statement, which the server
  // refuses when it holds more than one.
  PGresult* r = PQexecParams(conn, statement.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(r);
  QSqlError error;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    error = QSqlError(QStringLiteral("No se pudo ejecutar la sentencia"),
                      QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed(),
                      QSqlError::StatementError, state ? QString::fromLatin1(state) : QString());
  }
  PQclear(r);
  return error;
}

std::optional<bool> PostgresDialect::transactionOpen(QSqlDatabase& db) const {
  PGconn* conn = postgresConnection(db);
  if (!conn) return std::nullopt;
  switch (PQtransactionStatus(conn)) {
    case PQTRANS_INTRANS:
    case PQTRANS_INERROR:
      return true;
    case PQTRANS_IDLE:
      return false;
    default:
      return std::nullopt;
  }
}

}  // namespace orvek::data
