#include "shell/connection_probe.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/test_database.h"

using namespace orvek::shell;

namespace {

TEST(ConnectionProbe, SettingsGoToTheDriverAsSeparateValues) {
  ConnectionSettings s;
  s.driver = QStringLiteral("odbc");
  s.server = QStringLiteral("SRV01 ");
  s.remoteMachineName = QStringLiteral("SQLEXPRESS");
  s.port = 1433;
  s.databaseName = QStringLiteral("TARIFA");
  s.userName = QStringLiteral("sa");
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
    QString expectedFile;
  };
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
    ASSERT_EQ(d.ok(), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(d.error().message == QLatin1String("Err202: "));
      continue;
    }
    EXPECT_EQ(d->database, QDir(QStringLiteral("/w")).filePath(c.expectedFile));
    EXPECT_TRUE(d->schema.isEmpty());
  }
}

TEST(ConnectionProbe, ErrorDetailJoinsRuntimeAndBackendTexts) {
  EXPECT_EQ(
      connectionErrorDetail(90, QStringLiteral("Error del sistema de archivos  "), QStringLiteral("28P01"),
                            QStringLiteral("FATAL: password authentication failed  ")),
      QStringLiteral("90 Error del sistema de archivos :: 28P01 FATAL: password authentication failed"));
  EXPECT_EQ(connectionErrorDetail(2, QStringLiteral("x"), QString(), QString(400, QLatin1Char('m'))).size(),
            255);
}

TEST(ConnectionProbe, SqliteTestCreatesTheTableOnceAndFindsItAfterwards) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ConnectionSettings s;
  ASSERT_TRUE(testConnection(s, dir.path()).ok());
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("SQLTrace.log"))))
      << "traced without DriverTraceLog";
  s.driverTraceLog = 1;
  ASSERT_TRUE(testConnection(s, dir.path()).ok()) << "an existing test table is simply opened";
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("orvek.db"))));
  QFile trace(dir.filePath(QStringLiteral("SQLTrace.log")));
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  const QByteArray log = trace.readAll();
  EXPECT_TRUE(log.contains("[Logging workfile]")) << log.toStdString();
  EXPECT_FALSE(log.contains("CREATE TABLE")) << "the table existed already";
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
  s.password = QStringLiteral("no-es-la-clave");
  const orvek::Status wrong = testConnection(s, QString());
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(wrong.error().text().startsWith(QStringLiteral("Err202: 90 ")));
  EXPECT_TRUE(wrong.error().text().contains(QStringLiteral("password authentication failed")))
      << wrong.error().text().toStdString();
  EXPECT_FALSE(wrong.error().text().contains(QStringLiteral("no-es-la-clave")));

  s.password = server->password;
  ASSERT_TRUE(testConnection(s, QString()).ok()) << "blank schema: the default one";
  QSqlQuery q(database.db());
  ASSERT_TRUE(
      q.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public' "
                            "AND table_name = 'gmssqlfile'")));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
}

}  // namespace
