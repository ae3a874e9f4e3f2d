#pragma once

#include <QSqlDatabase>
#include <QString>

#include "platform/result.h"

// Opening a database connection from the settings of the connection dialog.
namespace orvek::data {

struct ConnectionSettings {
  QString driver = QStringLiteral("sqlite");  // "sqlite", "postgresql" or "odbc" (SQL Server)
  QString server;    // host name or address; ODBC: the SQL Server instance ("host\\instance")
  int port = 0;      // 0 = the driver's default
  QString database;  // SQLite: the database file; otherwise the database name
  QString user;
  QString password;  // secret: never logged
  QString schema;    // blank = the backend's default schema
  QString odbcDriver = QStringLiteral("ODBC Driver 17 for SQL Server");
  bool trustedConnection = false;  // ODBC: Windows authentication instead of user and password
  // Seconds a connection to a server may take (reaching it and logging on)
  // before it fails; 0 = the driver's own. An embedded database has none.
  int connectTimeoutSeconds = 15;
};

// True when `schema` is blank or a plain identifier of at most 49 characters
// (letters, digits and underscores, not starting with a digit).
bool isValidSchemaName(const QString& schema);

// The ODBC connection string for SQL Server: every value brace-quoted (a "}"
// inside doubled), user and password not included (they are handed over
// separately).
QString odbcConnectionString(const ConnectionSettings& settings);

// Opens a new named connection `connectionName` on the calling thread, which
// then owns it. Host, port, database, user and password are handed to the
// driver as separate parameters. The schema is validated and made the
// connection's default (PostgreSQL search_path). On failure the connection is
// removed again and the error carries the driver's text (never the password).
Result<QSqlDatabase> openConnection(const ConnectionSettings& settings, const QString& connectionName);

// Runs the dialect's set-up of a connection (SQLite's settings and letter-folding
// functions, the default schema) on an open connection. Every connection of the
// program and its tools passes here (openConnection, DataContext).
Status applySessionSetup(QSqlDatabase db, const QString& schema);

// Runs the dialect's set-up of a background reader's connection (see
// SqlDialect::readerSessionSetup) on an open connection, after
// applySessionSetup. False when a statement failed; the connection then reads
// as before, with the server's default settings.
bool applyReaderSetup(QSqlDatabase db);

}  // namespace orvek::data
