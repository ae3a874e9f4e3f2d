/*
 * Turns connection settings into an open, named Qt connection whose session is ready for use.
 * openConnection picks a dialect from the driver name, checks the schema before anything is
 * registered, fills in the parameters the backend expects, opens, and then runs applySessionSetup.
 * A failure in either of those last two steps removes the named connection again. applyReaderSetup
 * comes afterwards, on a connection that is already open.
 */
#include "data/connection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "data/sql_dialect.h"

namespace orvek::data {

namespace {

// Inside ODBC braces a ';' is plain text and a closing brace must be doubled: a;b}c becomes
// {a;b}}c}.
QString braced(const QString& value) {
  QString v = value;
  v.replace(QLatin1Char('}'), QStringLiteral("}}"));
  return QLatin1Char('{') + v + QLatin1Char('}');
}

}  // namespace

bool isValidSchemaName(const QString& schema) {
  const QString s = schema.trimmed();
  if (s.isEmpty()) return true;
  // One leading character plus up to 48 more gives the limit of 49. A name such as 1abc fails on
  // its first character.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,48}$"));
  return re.match(s).hasMatch();
}

QString odbcConnectionString(const ConnectionSettings& s) {
  QString server = s.server.trimmed();
  // SQL Server takes the port after a comma within the SERVER value: host db1 with port 1433 gives
  // SERVER={db1,1433}.
  if (s.port > 0) server += QLatin1Char(',') + QString::number(s.port);
  QStringList parts;
  parts << QStringLiteral("DRIVER=") + braced(s.odbcDriver);
  parts << QStringLiteral("SERVER=") + braced(server);
  if (!s.database.trimmed().isEmpty()) parts << QStringLiteral("DATABASE=") + braced(s.database.trimmed());
  if (s.trustedConnection) parts << QStringLiteral("Trusted_Connection=yes");
  return parts.join(QLatin1Char(';'));
}

// The handle is passed by value but refers to the same named connection, so the set-up acts on the
// caller's session. It stops at the first statement that fails; the ones before it stay in effect.
Status applySessionSetup(QSqlDatabase db, const QString& schema) {
  const auto dialect = makeDialect(db.driverName());
  if (!dialect) return Error{QStringLiteral("Controlador de base de datos desconocido: "), db.driverName()};
  if (!isValidSchemaName(schema))
    return Error{QStringLiteral("Nombre de esquema inválido: "), schema.trimmed()};
  dialect->prepareConnection(db);
  for (const QString& statement : dialect->sessionSetup(schema)) {
    QSqlQuery q(db);
    if (!q.exec(statement)) return Error{QStringLiteral("Error al fijar el esquema: "), q.lastError().text()};
  }
  return {};
}

bool applyReaderSetup(QSqlDatabase db) {
  const auto dialect = makeDialect(db.driverName());
  if (!dialect) return false;
  bool ok = true;
  for (const QString& statement : dialect->readerSessionSetup()) {
    QSqlQuery q(db);
    // exec stands before the && so that an earlier failure does not skip the remaining statements.
    ok = q.exec(statement) && ok;
  }
  return ok;
}

Result<QSqlDatabase> openConnection(const ConnectionSettings& settings, const QString& connectionName) {
  const auto dialect = makeDialect(settings.driver);
  if (!dialect) return Error{QStringLiteral("Controlador de base de datos desconocido: "), settings.driver};
  if (!isValidSchemaName(settings.schema))
    return Error{QStringLiteral("Nombre de esquema inválido: "), settings.schema.trimmed()};
  Error failure;
  bool ok = false;
  {
    // The handle lives in this inner block because removeDatabase below must run after the last
    // handle is gone; otherwise Qt warns that the connection is still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect->qtDriver(), connectionName);
    switch (dialect->backend()) {
      case SqlBackend::Sqlite:
        db.setDatabaseName(settings.database);
        // The value is in milliseconds: a statement waits up to ten seconds for another
        // connection's lock before it fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        break;
      case SqlBackend::Postgres:
        db.setHostName(settings.server.trimmed());
        if (settings.port > 0) db.setPort(settings.port);
        db.setDatabaseName(settings.database.trimmed());
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        if (settings.connectTimeoutSeconds > 0)
          db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(settings.connectTimeoutSeconds));
        break;
      case SqlBackend::SqlServer:
        // Qt's ODBC driver accepts a whole connection string in place of a database name.
        db.setDatabaseName(odbcConnectionString(settings));
        if (!settings.trustedConnection) {
          // This Qt appends ";UID=" and ";PWD=" with the values as given, so
          // they are brace-quoted here to keep a ';' in a password harmless.
          if (!settings.user.isEmpty()) db.setUserName(braced(settings.user));
          if (!settings.password.isEmpty()) db.setPassword(braced(settings.password));
        }
        if (settings.connectTimeoutSeconds > 0)
          db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                                   .arg(settings.connectTimeoutSeconds));
        break;
    }
    if (!db.open()) {
      failure = Error{QStringLiteral("No se pudo conectar a la base de datos: "), db.lastError().text()};
    } else {
      const Status setup = applySessionSetup(db, settings.schema);
      if (setup)
        ok = true;
      else
        failure = setup.error();
    }
    if (ok) return db;
    db.close();
  }
  QSqlDatabase::removeDatabase(connectionName);
  return failure;
}

}  // namespace orvek::data
