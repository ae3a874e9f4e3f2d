#pragma once

#include <optional>

#include <QString>

#include "data/connection.h"
#include "data/table_def.h"
#include "platform/result.h"
#include "shell/connection_settings.h"

namespace orvek::shell {

// The connection-test table `gMSSQLFile`: 40 text fields and the primary key
// PK_gMSSQLFile on DS_FIELD2. Not part of the data dictionary; opening it proves
// that the database can be reached and written.
const data::TableDef& connectionTestTable();

// The data layer's settings for the dialog's settings. SQLite: the database is
// the file DatabaseName (blank: "orvek.db") in the database folder below the
// working folder (platform::databaseFolder), which must be a plain file name;
// server, port, user and schema are not used. SQL Server (ODBC):
// RemoteMachineName is the instance after the server; Windows authentication
// replaces user and password. Fails for an unknown Driver, an invalid SchemaName
// or a database file name that leaves the database folder. Every program and
// tool finds the SQLite file through this function.
Result<data::ConnectionSettings> toDataSettings(const ConnectionSettings& settings,
                                                const QString& workingFolder);

// The database file the settings name when it is an SQLite file that does not
// exist in the database folder; nullopt otherwise (another backend, the file is
// there, or the name is refused).
std::optional<QString> missingSqliteDatabase(const ConnectionSettings& settings,
                                             const QString& workingFolder);

// Before SQLite opens the file the settings name: makes the database folder and,
// while it holds no such file, moves the one of the working folder (the place of
// older versions) there with its "-wal", "-shm" and "-journal" files, the
// database last. Nothing for another backend, a refused name, or when there is
// nothing to move. A failed move puts back what was moved and says in Spanish
// which file could not be moved and where the database is. Call it at each
// start, before the first connection.
Status prepareSqliteDatabaseFolder(const ConnectionSettings& settings, const QString& workingFolder);

// Makes the new, empty SQLite database file the settings name; fails when it
// exists already or cannot be written, with the reason in Spanish.
Status createSqliteDatabase(const ConnectionSettings& settings, const QString& workingFolder);

// Error detail as the dialog shows it: the runtime's number and text, " :: ",
// the backend's code and message; trailing blanks removed, cut to 255 characters.
QString connectionErrorDetail(int runtimeCode, const QString& runtimeText, const QString& backendCode,
                              const QString& backendMessage);

// Proves the settings: connects, makes sure `gMSSQLFile` exists (creating it,
// and the schema when SchemaName is set and the first creation fails) and can be
// opened. An SQLite database file that does not exist is refused (never made
// here), naming the file and the folder. Errors come back as "Err202: " (the
// connection or the open failed) or "Err101: " (the table could not be created)
// with the detail and the driver's own words; the message never holds the
// password. A server that does not answer fails after ConnectTimeout seconds. Runs on the calling thread with
// a connection of its own, removed before it returns. While DriverTraceLog is 1 its statements go to
// "SQLTrace.log" of the working folder under the name "workfile".
Status testConnection(const ConnectionSettings& settings, const QString& workingFolder);

}  // namespace orvek::shell
