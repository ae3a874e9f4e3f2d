/*
 * Checks, without a window, the functions that turn connection settings into a working database or
 * a readable refusal. toDataSettings() decides which settings are acceptable and in what form they
 * reach the driver; testConnection() then opens the database and makes the test table if it is not
 * there. For SQLite the file must exist first, which is the work of createSqliteDatabase(), or of
 * prepareSqliteDatabaseFolder() when the file still lies in the working folder. The tests that
 * touch files use temporary folders of their own and share no state. Failures are mostly checked
 * by the text the user would read.
 */
#include "shell/connection_probe.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/connection.h"
#include "platform/program_paths.h"
#include "support/test_database.h"
#include "support/test_files.h"

using namespace orvek::shell;

namespace {

// One settings object goes through three conversions, and a field not set again keeps its earlier
// value. That is the point of the later steps: the user name, password and instance are still
// filled in when they have to be ignored.
TEST(ConnectionProbe, SettingsGoToTheDriverAsSeparateValues) {
  ConnectionSettings s;
  s.driver = QStringLiteral("odbc");
  // The trailing blank has to go before the instance is attached: "SRV01 " and "SQLEXPRESS" become
  // SRV01\SQLEXPRESS, and "orvek " becomes the schema orvek.
  s.server = QStringLiteral("SRV01 ");
  s.remoteMachineName = QStringLiteral("SQLEXPRESS");
  s.port = 1433;
  s.databaseName = QStringLiteral("TARIFA");
  s.userName = QStringLiteral("sa");
  // The semicolon and the closing brace have a meaning in an ODBC connection string. The password
  // must reach the driver unchanged as a value of its own and must not be pasted into that string.
  s.password = QStringLiteral("a;b}c");
  s.schemaName = QStringLiteral("orvek ");
  auto d = toDataSettings(s, QStringLiteral("/w"));
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->driver, QStringLiteral("odbc"));
  EXPECT_EQ(d->server, QStringLiteral("SRV01\\SQLEXPRESS"));
  EXPECT_EQ(d->port, 1433);
  EXPECT_EQ(d->database, QStringLiteral("TARIFA"));
  EXPECT_EQ(d->user, QStringLiteral("sa"));
  EXPECT_EQ(d->password, QStringLiteral("a;b}c"));
  EXPECT_EQ(d->schema, QStringLiteral("orvek"));
  EXPECT_FALSE(orvek::data::odbcConnectionString(*d).contains(QStringLiteral("a;b")))
      << "password in the string";

  // With Windows authentication the stored user and password are dropped, so the driver is not
  // given two ways to log in.
  s.useWindowsAuthentication = 1;
  d = toDataSettings(s, QStringLiteral("/w"));
  ASSERT_TRUE(d.ok());
  EXPECT_TRUE(d->trustedConnection);
  EXPECT_TRUE(d->user.isEmpty() && d->password.isEmpty());

  s.driver = QStringLiteral("postgresql");
  s.useWindowsAuthentication = 0;
  d = toDataSettings(s, QStringLiteral("/w"));
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->server, QStringLiteral("SRV01")) << "the instance belongs to SQL Server only";
}

TEST(ConnectionProbe, RefusesWhatCannotBeUsed) {
  struct Case {
    const char* name;
    QString driver;
    QString database;
    QString schema;
    bool ok;
    // Just the file name. The folder is added in the check, so "datos.db" is expected as
    // /w/BaseDatos/datos.db. Refused cases leave it empty.
    QString expectedFile;
  };
  // An empty name stands for orvek.db. A name that carries a path is refused in each form listed,
  // the backslash included, even where the system takes a backslash for an ordinary character. The
  // schema "ignored" has to vanish, because the accepted SQLite cases expect an empty one.
  const Case cases[] = {
      {"sqlite default file", QStringLiteral("sqlite"), QString(), QStringLiteral("ignored"), true,
       QStringLiteral("orvek.db")},
      {"sqlite named file", QStringLiteral("sqlite"), QStringLiteral("datos.db"), QString(), true,
       QStringLiteral("datos.db")},
      {"sqlite file outside the folder",
       QStringLiteral("sqlite"),
       QStringLiteral("../x.db"),
       QString(),
       false,
       {}},
      {"sqlite absolute path", QStringLiteral("sqlite"), QStringLiteral("/etc/x.db"), QString(), false, {}},
      {"sqlite backslash path", QStringLiteral("sqlite"), QStringLiteral("..\\x.db"), QString(), false, {}},
      {"unknown driver", QStringLiteral("mssql"), QStringLiteral("x"), QString(), false, {}},
      {"schema that is not an identifier",
       QStringLiteral("postgresql"),
       QStringLiteral("x"),
       QStringLiteral("a\"b"),
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionSettings s;
    s.driver = c.driver;
    s.databaseName = c.database;
    s.schemaName = c.schema;
    const auto d = toDataSettings(s, QStringLiteral("/w"));
    // An ASSERT and not an EXPECT, because the lines below read either the value or the error, and
    // only one of them is there.
    ASSERT_EQ(d.ok(), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(d.error().message == QLatin1String("Err202: "));
      continue;
    }
    EXPECT_EQ(d->database, QStringLiteral("/w/BaseDatos/") + c.expectedFile);
    EXPECT_TRUE(d->schema.isEmpty());
  }
}

TEST(ConnectionProbe, ErrorDetailJoinsRuntimeAndBackendTexts) {
  // The layout is number, runtime text, "::", native code and driver text, with the trailing
  // blanks of both texts cut off.
  EXPECT_EQ(
      connectionErrorDetail(90, QStringLiteral("Error del sistema de archivos  "), QStringLiteral("28P01"),
                            QStringLiteral("FATAL: password authentication failed  ")),
      QStringLiteral("90 Error del sistema de archivos :: 28P01 FATAL: password authentication failed"));
  // The driver text alone has 400 characters, so the whole has to be cut to 255.
  EXPECT_EQ(connectionErrorDetail(2, QStringLiteral("x"), QString(), QString(400, QLatin1Char('m'))).size(),
            255);
}

TEST(ConnectionProbe, SqliteTestCreatesTheTableOnceAndFindsItAfterwards) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ConnectionSettings s;
  // The test refuses a missing file, so the database is made first. The default settings are
  // enough for this: they stand for SQLite with its default file name.
  ASSERT_TRUE(createSqliteDatabase(s, dir.path()).ok());
  ASSERT_TRUE(testConnection(s, dir.path()).ok());
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("SQLTrace.log"))))
      << "traced without DriverTraceLog";
  // Tracing is switched on for the second run only. The first run made the table, so the log
  // covers just the run that finds it and must show no CREATE TABLE.
  s.driverTraceLog = 1;
  ASSERT_TRUE(testConnection(s, dir.path()).ok()) << "an existing test table is simply opened";
  EXPECT_TRUE(QFile::exists(orvek::test::sqliteDatabaseFile(dir.path())));
  QFile trace(dir.filePath(QStringLiteral("SQLTrace.log")));
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  const QByteArray log = trace.readAll();
  EXPECT_TRUE(log.contains("[Logging workfile]")) << log.toStdString();
  EXPECT_FALSE(log.contains("CREATE TABLE")) << "the table existed already";
}

// A missing or misspelt database file is refused, never made in passing; it is
// made new and empty only on request.
TEST(ConnectionProbe, AMissingSqliteFileIsRefusedNamingFileAndFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ConnectionSettings s;
  s.databaseName = QStringLiteral("orvke.db");
  const orvek::Status refused = testConnection(s, dir.path());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text().toStdString(),
            QStringLiteral("Err202: 2 Archivo no encontrado :: La base de datos \"orvke.db\" no existe en la "
                           "carpeta \"%1\".")
                .arg(QDir::toNativeSeparators(orvek::platform::databaseFolder(dir.path())))
                .toStdString());
  const QString file = orvek::test::sqliteDatabaseFile(dir.path(), QStringLiteral("orvke.db"));
  // The refused test must not have left an empty file behind. SQLite creates a missing file on
  // opening by default, so the check has to come before the open.
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(missingSqliteDatabase(s, dir.path()), file);

  ASSERT_TRUE(createSqliteDatabase(s, dir.path()).ok());
  // No value means that nothing is missing. The dialog's question depends on this result, so it is
  // asked only while the file is absent.
  EXPECT_FALSE(missingSqliteDatabase(s, dir.path()).has_value());
  EXPECT_FALSE(createSqliteDatabase(s, dir.path()).ok()) << "an existing file is never made again";
  EXPECT_TRUE(testConnection(s, dir.path()).ok());
  // For a server the database name is not a file, so there is nothing to look for and nothing to
  // offer.
  s.driver = QStringLiteral("postgresql");
  s.databaseName = QStringLiteral("no_es_un_archivo");
  EXPECT_FALSE(missingSqliteDatabase(s, dir.path()).has_value());
}

// The working folder of an older version: `name` with a row that is only in its
// write-ahead log, as a program that was stopped leaves it (the files are copied
// while the writing connection is still open).
void writeOldLayoutDatabase(const QString& workingFolder, const QString& name) {
  QTemporaryDir live;
  ASSERT_TRUE(live.isValid());
  const QString connection = QStringLiteral("old_layout");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(live.filePath(name));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    // Without this SQLite could copy the log into the main file once it grows long enough. Turned
    // off, the row stays in the -wal file, which is what the move has to bring along.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (v TEXT)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES ('en el registro')")));
    // Has to happen before close(): when the last connection closes, SQLite merges the log into
    // the main file and deletes the -wal and -shm files, and there would be nothing left to test.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
      ASSERT_TRUE(QFile::copy(live.filePath(name + suffix), QDir(workingFolder).filePath(name + suffix)));
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

// Returns the v column of table t. An empty list may mean no file, no table or no rows, so callers
// compare with the exact row they expect.
QStringList rowsOf(const QString& file) {
  QStringList rows;
  const QString connection = QStringLiteral("moved_layout");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(file);
    // Read-only, so looking at the database neither creates a missing file nor changes the one
    // under test.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(QStringLiteral("SELECT v FROM t")))
        while (q.next()) rows << q.value(0).toString();
    }
  }
  // The handles went out of scope with the block above, which Qt requires before a connection is
  // removed; the name can then be used again by the next call.
  QSqlDatabase::removeDatabase(connection);
  return rows;
}

// An older version kept the database in the working folder: the first start
// moves it with its write-ahead log into the database folder; later starts leave
// a file of that name in the working folder alone.
TEST(ConnectionProbe, AnOldDatabaseMovesIntoItsFolderOnceWithItsLog) {
  struct Case {
    const char* name;
    QString databaseName;
  };
  const Case cases[] = {{"default name", QString()}, {"named file", QStringLiteral("datos.db")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ConnectionSettings s;
    s.databaseName = c.databaseName;
    // The same default the settings use for a blank name, so both cases put their old file under
    // the name the move looks for.
    const QString name = c.databaseName.isEmpty() ? QStringLiteral("orvek.db") : c.databaseName;
    writeOldLayoutDatabase(dir.path(), name);
    // A failed ASSERT inside the helper has only ended the helper. Without this line the test
    // would go on with files that are missing.
    ASSERT_FALSE(testing::Test::HasFatalFailure());

    ASSERT_TRUE(prepareSqliteDatabaseFolder(s, dir.path()).ok());
    const QString moved = orvek::test::sqliteDatabaseFile(dir.path(), name);
    // The three files have to move together and keep their suffixes, because SQLite finds the log
    // by adding "-wal" to the name of the database.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
      EXPECT_FALSE(QFile::exists(dir.filePath(name + suffix))) << (name + suffix).toStdString();
      EXPECT_TRUE(QFile::exists(moved + suffix)) << (name + suffix).toStdString();
    }
    // The row exists only in the log, so reading it from the new place proves that the log was
    // moved and still belongs to the database.
    EXPECT_EQ(rowsOf(moved), QStringList{QStringLiteral("en el registro")}) << "the log came along";
    EXPECT_TRUE(testConnection(s, dir.path()).ok());

    // A second start: a file of that name in the working folder is not the database any more.
    ASSERT_TRUE(orvek::test::writeAll(dir.filePath(name), "otro"));
    // Read after testConnection(), which adds its table to the database. The comparison then
    // covers just the second call of the move.
    const QByteArray before = orvek::test::readAll(moved);
    ASSERT_TRUE(prepareSqliteDatabaseFolder(s, dir.path()).ok());
    EXPECT_EQ(orvek::test::readAll(dir.filePath(name)), QByteArray("otro"));
    EXPECT_EQ(orvek::test::readAll(moved), before);
  }
}

// A move that cannot finish puts back what it moved and says where the database is.
TEST(ConnectionProbe, AFailedMoveLeavesTheDatabaseWhereItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeOldLayoutDatabase(dir.path(), QStringLiteral("orvek.db"));
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  // An old -shm file already lies in the database folder, but no database does. The move is
  // therefore attempted and cannot complete.
  const QString stale = orvek::test::sqliteDatabaseFile(dir.path(), QStringLiteral("orvek.db-shm"));
  ASSERT_TRUE(orvek::test::writeAll(stale, "viejo"));

  const orvek::Status failed = prepareSqliteDatabaseFolder(ConnectionSettings{}, dir.path());
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(
      failed.error().text().startsWith(QStringLiteral("No se pudo mover la base de datos \"orvek.db\"")))
      << failed.error().text().toStdString();
  EXPECT_TRUE(failed.error().text().contains(QStringLiteral("quedó sin cambios en la carpeta de trabajo")))
      << failed.error().text().toStdString();
  // The three files must be back together. A database without its log would open, but the row
  // would be lost.
  for (const char* file : {"orvek.db", "orvek.db-wal", "orvek.db-shm"})
    EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(file)))) << file;
  EXPECT_FALSE(QFile::exists(orvek::test::sqliteDatabaseFile(dir.path())));
  EXPECT_FALSE(QFile::exists(orvek::test::sqliteDatabaseFile(dir.path(), QStringLiteral("orvek.db-wal"))));
  // The file in the way is neither overwritten nor removed by the attempt or by its undoing.
  EXPECT_EQ(orvek::test::readAll(stale), QByteArray("viejo"));
  // Existing files alone would not prove much; reading the row shows that the database and its log
  // still fit together.
  EXPECT_EQ(rowsOf(dir.filePath(QStringLiteral("orvek.db"))), QStringList{QStringLiteral("en el registro")});

  // A file where the folder should be.
  QTemporaryDir blocked;
  // A plain file takes the path of the database folder, so the folder cannot be created. This
  // failure has a message of its own, different from that of a failed move.
  ASSERT_TRUE(orvek::test::writeAll(orvek::platform::databaseFolder(blocked.path()), "x"));
  const orvek::Status noFolder = prepareSqliteDatabaseFolder(ConnectionSettings{}, blocked.path());
  ASSERT_FALSE(noFolder.ok());
  EXPECT_TRUE(
      noFolder.error().text().startsWith(QStringLiteral("No se pudo crear la carpeta de la base de datos")));
}

// The driver's own words, not a follow-on error of a statement never prepared.
TEST(ConnectionProbe, AFileThatIsNoDatabaseShowsTheDriversWords) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir().mkpath(orvek::platform::databaseFolder(dir.path())));
  QFile file(orvek::test::sqliteDatabaseFile(dir.path()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // These bytes lack the header of an SQLite file. SQLite opens files without reading them, so the
  // error appears only with the first statement and not on opening.
  file.write(QByteArray(4096, 'x'));
  file.close();
  const orvek::Status failed = testConnection(ConnectionSettings{}, dir.path());
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().text().startsWith(QStringLiteral("Err202: 90 ")))
      << failed.error().text().toStdString();
  EXPECT_TRUE(failed.error().text().contains(QStringLiteral("file is not a database")))
      << failed.error().text().toStdString();
  // Qt reports this when values are bound to a query whose preparation failed. Seeing it would
  // mean that the first error had been overwritten by the second.
  EXPECT_FALSE(failed.error().text().contains(QStringLiteral("Parameter count mismatch")));
}

TEST(ConnectionProbe, AReadOnlyFolderShowsTheDriversWords) {
  if (geteuid() == 0) GTEST_SKIP() << "run as root: a read-only folder does not stop root from writing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The database is made while the folder is still writable, so the failure below comes from
  // writing and not from a missing file.
  ASSERT_TRUE(createSqliteDatabase(ConnectionSettings{}, dir.path()).ok());
  const QString folder = orvek::platform::databaseFolder(dir.path());
  // The execute bit stays, so the file can still be reached by its path; without the write bit
  // SQLite cannot create its journal beside it.
  ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
  ASSERT_TRUE(QFile::setPermissions(orvek::test::sqliteDatabaseFile(dir.path()), QFile::ReadOwner));
  const orvek::Status failed = testConnection(ConnectionSettings{}, dir.path());
  // Put back before the first check, because a failed ASSERT returns at once and QTemporaryDir
  // could not delete the contents of a folder without write permission.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_FALSE(failed.ok());
  // Either wording will do, since the refusal may come on opening the file or on the first write.
  EXPECT_TRUE(failed.error().text().contains(QStringLiteral("readonly")) ||
              failed.error().text().contains(QStringLiteral("unable to open")))
      << failed.error().text().toStdString();
  EXPECT_FALSE(failed.error().text().contains(QStringLiteral("Parameter count mismatch")));
}

// A server that takes the connection and never answers is given up after the
// configured time-out, with the driver's words.
TEST(ConnectionProbe, AServerThatNeverAnswersIsGivenUp) {
  QTcpServer silent;  // the system accepts connections into its queue; nothing ever answers them
  // No port is given, so the system picks a free one, and serverPort() passes it on to the
  // settings.
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  ConnectionSettings s;
  s.driver = QStringLiteral("postgresql");
  s.server = QStringLiteral("127.0.0.1");
  s.port = silent.serverPort();
  s.databaseName = QStringLiteral("tarifa");
  s.userName = QStringLiteral("orvek");
  // Kept small because the test really waits this long.
  s.connectTimeout = 2;
  // The working folder can be empty here: it serves to locate SQLite files, and this driver has
  // none.
  const orvek::Status failed = testConnection(s, QString());
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().text().startsWith(QStringLiteral("Err202: ")))
      << failed.error().text().toStdString();
  EXPECT_TRUE(failed.error().text().contains(QStringLiteral("timeout"), Qt::CaseInsensitive))
      << failed.error().text().toStdString();
}

TEST(ConnectionProbe, PostgresReportsTheServerTextWithoutThePassword) {
  const auto server = orvek::test::postgresServer();
  if (!server) GTEST_SKIP() << "no PostgreSQL test server";
  orvek::test::TestDatabase database(orvek::test::Backend::Postgres);
  ASSERT_TRUE(database.available()) << database.unavailableReason().toStdString();
  ConnectionSettings s;
  s.driver = QStringLiteral("postgresql");
  s.server = server->host;
  s.port = server->port;
  s.userName = server->user;
  s.databaseName = database.databaseName();
  // A striking text that would not appear in a server message by chance, so finding it in the
  // error could only mean that the password had leaked into it.
  s.password = QStringLiteral("no-es-la-clave");
  const orvek::Status wrong = testConnection(s, QString());
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(wrong.error().text().startsWith(QStringLiteral("Err202: 90 ")));
  EXPECT_TRUE(wrong.error().text().contains(QStringLiteral("password authentication failed")))
      << wrong.error().text().toStdString();
  EXPECT_FALSE(wrong.error().text().contains(QStringLiteral("no-es-la-clave")));

  s.password = server->password;
  // The settings name no schema, so the table goes where PostgreSQL puts unqualified names by
  // default. The query below therefore looks in public, and for the lower-case name that
  // PostgreSQL makes of an unquoted one.
  ASSERT_TRUE(testConnection(s, QString()).ok()) << "blank schema: the default one";
  QSqlQuery q(database.db());
  ASSERT_TRUE(
      q.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public' "
                            "AND table_name = 'gmssqlfile'")));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
}

}  // namespace
