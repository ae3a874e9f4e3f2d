/*
 * Exercises how connection settings move between an ini section and the settings struct, and the
 * values derived from them: owner string, command line switches, network banner and schema name
 * check. The fixture points ORVEK_KEY_FILE into a temporary folder, so a password protected by a
 * save can be opened by a later load in the same test. Its tests build an IniFile in memory or
 * from bytes, load from it, give it a path, save, and then inspect the object or read it back. The
 * remaining tests work on plain values and need no file or key.
 */
#include "shell/connection_settings.h"

#include <utility>

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "shell/command_line.h"
#include "shell/db_owner.h"
#include "shell/schema_name.h"

using orvek::platform::IniFile;
using namespace orvek::shell;

namespace {

const QString kSection = QStringLiteral("FM3MSS");

// Every test protects passwords under a key file of its own.
class ConnectionSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a key
    // path in a folder that could not be created.
    ASSERT_TRUE(dir_.isValid());
    qputenv("ORVEK_KEY_FILE", dir_.filePath(QStringLiteral("secret.key")).toLocal8Bit());
  }
  // The variable belongs to the whole process, so it is cleared here, before dir_ is destroyed and
  // the path it names disappears.
  void TearDown() override { qunsetenv("ORVEK_KEY_FILE"); }

  // Uses values that differ from the defaults where a loss must show, such as port 1433 against 0
  // and driver postgresql against sqlite. rememberPassword has to stay 1, because with 0 a save
  // writes no password and the round trip could not return it.
  static ConnectionSettings everyValueSet() {
    ConnectionSettings s;
    s.server = QStringLiteral("SRV01");
    s.databaseName = QStringLiteral("TARIFA");
    s.userName = QStringLiteral("sa");
    s.rememberPassword = 1;
    // The semicolon, brace, equals sign and quote would expose a reader or writer that cuts the
    // value at one of them.
    s.password = QStringLiteral("p;a}ss=w\"ord");
    s.autoLogon = 1;
    s.port = 1433;
    s.remoteMachineName = QStringLiteral("SQLEXPRESS");
    s.serverName = QStringLiteral("KITSRV");
    s.debugLogging = 1;
    s.goInDeep = 1;
    s.driverTraceLog = 1;
    s.schemaName = QStringLiteral("orvek");
    s.useWindowsAuthentication = 0;
    s.driver = QStringLiteral("postgresql");
    return s;
  }

  QTemporaryDir dir_;
};

TEST_F(ConnectionSettingsTest, EmptyFileGivesDefaultsAndSaveWritesEveryKeyInOrder) {
  IniFile ini;
  const ConnectionSettings s = loadConnectionSettings(ini);
  EXPECT_EQ(s.driver, QStringLiteral("sqlite"));
  EXPECT_EQ(s.databaseName, QStringLiteral("orvek.db"));
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.rememberPassword, 0);
  EXPECT_TRUE(s.server.isEmpty() && s.userName.isEmpty() && s.password.isEmpty() && s.schemaName.isEmpty());

  // Loading needed no path, but saving does: the file written here is the one opened again below
  // through ini.path().
  ini.setPath(dir_.filePath(QStringLiteral("Orvek.ini")));
  ASSERT_TRUE(saveConnectionSettings(ini, s).ok());
  // The lists are compared as a whole, so a key in the wrong place fails just as a missing one
  // does.
  QStringList expected = connectionSettingKeys();
  expected.removeAll(QStringLiteral("Password"));  // RememberPassword 0 writes no password
  EXPECT_EQ(ini.keys(kSection), expected);
  // Opening the file again shows that the save reached the disk and did not merely change the
  // object in memory.
  auto reread = IniFile::open(ini.path());
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread->keys(kSection), expected);
  EXPECT_EQ(reread->value(kSection, QStringLiteral("Driver")), QStringLiteral("sqlite"));
  EXPECT_EQ(reread->value(kSection, QStringLiteral("Port")), QStringLiteral("0"));
}

TEST_F(ConnectionSettingsTest, RoundTripKeepsEveryValueAndStoresThePasswordOnlyProtected) {
  const ConnectionSettings s = everyValueSet();
  IniFile ini;
  ini.setPath(dir_.filePath(QStringLiteral("Orvek.ini")));
  ASSERT_TRUE(saveConnectionSettings(ini, s).ok());
  // With rememberPassword at 1 the Password key is written too, so nothing is removed from the
  // expected list here.
  EXPECT_EQ(ini.keys(kSection), connectionSettingKeys());

  const QByteArray bytes = ini.toBytes();
  EXPECT_FALSE(bytes.contains("p;a}ss")) << "password written in clear";
  const QString stored = ini.value(kSection, QStringLiteral("Password"), QString());
  EXPECT_TRUE(orvek::platform::SecretStore::isProtected(stored)) << stored.toStdString();

  // Loads from the serialized bytes instead of the object just saved, so the password has to be
  // opened from its protected form with the fixture's key file.
  const ConnectionSettings back = loadConnectionSettings(IniFile::fromBytes(bytes));
  EXPECT_EQ(back, s);
}

TEST_F(ConnectionSettingsTest, PasswordRules) {
  struct Case {
    const char* name;
    QByteArray file;
    QString expectedPassword;
    // Tells only whether the key exists after the save. Its value may be empty, as the check in
    // the loop allows.
    bool passwordKeyAfterSave;
  };
  const Case cases[] = {
      {"plain text accepted while remembered", "[FM3MSS]\r\nRememberPassword=1\r\nPassword=clave123\r\n",
       QStringLiteral("clave123"), true},
      {"not read while not remembered", "[FM3MSS]\r\nRememberPassword=0\r\nPassword=clave123\r\n", QString(),
       false},
      {"missing flag means not remembered", "[FM3MSS]\r\nPassword=clave123\r\n", QString(), false},
      {"protected under another key cannot be opened",
       "[FM3MSS]\r\nRememberPassword=1\r\nPassword=ORVEK-SB1:"
       "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n",
       QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh IniFile per case keeps a password stored by an earlier case from showing up in the
    // next, although they all save to the same path.
    IniFile ini = IniFile::fromBytes(c.file);
    const ConnectionSettings s = loadConnectionSettings(ini);
    EXPECT_EQ(s.password, c.expectedPassword);
    ini.setPath(dir_.filePath(QStringLiteral("Orvek.ini")));
    ASSERT_TRUE(saveConnectionSettings(ini, s).ok());
    const auto stored = ini.value(kSection, QStringLiteral("Password"));
    EXPECT_EQ(stored.has_value(), c.passwordKeyAfterSave);
    // An empty value passes on the key's presence alone. Otherwise, as with clave123, plain text
    // that was loaded must now be stored in protected form and load back as clave123.
    if (stored && !stored->isEmpty()) {
      EXPECT_TRUE(orvek::platform::SecretStore::isProtected(*stored));
      EXPECT_EQ(loadConnectionSettings(ini).password, c.expectedPassword);
    }
  }
}

TEST_F(ConnectionSettingsTest, SaveKeepsOtherSectionsAndReadsTheVersion) {
  IniFile ini = IniFile::fromBytes(
      "[VERSION]\r\nOrvek=2.5.0.14\r\n[EMAIL]\r\nServidor=smtp\r\n[FM3MSS]\r\nServer=old\r\nDriver="
      "PostgreSQL\r\n");
  ini.setPath(dir_.filePath(QStringLiteral("Orvek.ini")));
  ConnectionSettings s = loadConnectionSettings(ini);
  // The file says PostgreSQL in mixed case, while the loaded driver name is in lower case.
  EXPECT_EQ(s.driver, QStringLiteral("postgresql"));
  EXPECT_TRUE(s.databaseName.isEmpty()) << "the SQLite file name is only the default of the sqlite driver";
  EXPECT_EQ(versionBanner(ini), QStringLiteral("VERSION [2.5.0.14]"));
  s.server = QStringLiteral("new");
  ASSERT_TRUE(saveConnectionSettings(ini, s).ok());
  // The save goes into an ini that already holds other sections; it replaces Server in its own
  // section and must leave EMAIL as it was.
  EXPECT_EQ(ini.value(QStringLiteral("EMAIL"), QStringLiteral("Servidor")), QStringLiteral("smtp"));
  EXPECT_EQ(ini.value(kSection, QStringLiteral("Server")), QStringLiteral("new"));
  // Without a VERSION section the banner falls back to four zeros.
  EXPECT_EQ(versionBanner(IniFile()), QStringLiteral("VERSION [0.0.0.0]"));
}

// The owner string depends on three inputs: Windows authentication reduces it to server and
// database, a port puts server and port in quotes, and an instance follows after a backslash. Port
// 1433 with INST gives "SRV01,1433"\INST and then database, user and password; port 0 counts as no
// port.
TEST(DbOwner, HasTheThreeForms) {
  struct Case {
    const char* name;
    int windowsAuth;
    int port;
    QString remote;
    QString expected;
  };
  const Case cases[] = {
      {"windows authentication ignores the rest", 1, 1433, QStringLiteral("INST"),
       QStringLiteral("SRV01,TARIFA")},
      {"port without instance", 0, 1433, QString(), QStringLiteral("\"SRV01,1433\",TARIFA,sa,secreto")},
      {"port with instance", 0, 1433, QStringLiteral("INST"),
       QStringLiteral("\"SRV01,1433\"\\INST,TARIFA,sa,secreto")},
      {"instance without port", 0, 0, QStringLiteral("INST "),
       QStringLiteral("SRV01\\INST,TARIFA,sa,secreto")},
      {"neither", 0, 0, QString(), QStringLiteral("SRV01,TARIFA,sa,secreto")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionSettings s;
    // The trailing blanks here, in the database name, the password and one of the instances, must
    // be gone from the result.
    s.server = QStringLiteral("SRV01  ");
    s.databaseName = QStringLiteral("TARIFA ");
    s.userName = QStringLiteral("sa");
    s.password = QStringLiteral("secreto ");
    s.useWindowsAuthentication = c.windowsAuth;
    s.port = c.port;
    s.remoteMachineName = c.remote;
    EXPECT_EQ(buildDbOwner(s), c.expected);
  }
  ConnectionSettings longOne;
  longOne.server = QString(150, QLatin1Char('S'));
  // The 150 characters of the server are followed by three commas around empty database, user and
  // password, which makes 153.
  EXPECT_EQ(buildDbOwner(longOne).size(), 153) << "no longer cut to 100 characters";
}

TEST(ConnectionDiagnostics, AppendsEachMissingSwitchOnce) {
  struct Case {
    QStringList args;
    int debug;
    int deep;
    QString expected;
  };
  // A switch is appended with a blank before it, so an empty line ends up starting with a blank.
  // The last case shows that a setting of 0 does not remove a switch already given.
  const Case cases[] = {
      {{}, 1, 1, QStringLiteral(" /debugfmall /goindeep")},
      {{QStringLiteral("/debugfmall")}, 1, 1, QStringLiteral("/debugfmall /goindeep")},
      {{QStringLiteral("/x")}, 1, 0, QStringLiteral("/x /debugfmall")},
      {{QStringLiteral("/x")}, 0, 1, QStringLiteral("/x /goindeep")},
      {{QStringLiteral("/goindeep")}, 0, 0, QStringLiteral("/goindeep")},
  };
  for (const Case& c : cases) {
    CommandLine line(c.args);
    ConnectionSettings s;
    s.debugLogging = c.debug;
    s.goInDeep = c.deep;
    applyConnectionDiagnostics(line, s);
    EXPECT_EQ(line.text(), c.expected);
    applyConnectionDiagnostics(line, s);  // a second attempt appends nothing new
    EXPECT_EQ(line.text(), c.expected);
  }
}

TEST(ConnectionDiagnostics, NetworkBannerFollowsTheSwitches) {
  const QString path = QStringLiteral("C:\\ORVEK\\Orvek.EXE");
  EXPECT_TRUE(networkBannerLines(CommandLine(), path, true).isEmpty());
  // The switch /netnolog wins over /netall and keeps the banner empty.
  EXPECT_TRUE(
      networkBannerLines(CommandLine({QStringLiteral("/netall"), QStringLiteral("/netnolog")}), path, true)
          .isEmpty());
  const QStringList start = networkBannerLines(CommandLine({QStringLiteral("/neterrors")}), path, true);
  // The size is asserted first because the lines below index into the list.
  ASSERT_EQ(start.size(), 3);
  EXPECT_EQ(start[0], QStringLiteral("[Nettalk Template] NetTalk Template version 3.40"));
  EXPECT_EQ(
      start[2],
      QStringLiteral("[Nettalk Template] NetTalk Object version 3.40 in application c:\\orvek\\orvek.exe"));
  // The false argument asks for the closing lines instead of the starting ones; only the beginning
  // of the last line is compared.
  const QStringList stop = networkBannerLines(CommandLine({QStringLiteral("/nettalklog")}), path, false);
  ASSERT_EQ(stop.size(), 3);
  EXPECT_TRUE(
      stop[2].startsWith(QStringLiteral("[Nettalk Template] Closing Down NetTalk (Object) version 3.40")));
}

// An empty optional from schemaNameProblem means the name is accepted. The limit lies between 49
// characters, accepted, and 50, refused; a leading digit, a dot, a quote or a letter such as ñ is
// refused as well, while trailing blanks are tolerated and removed by normalizedSchemaName.
TEST(SchemaName, AcceptsBlankAndIdentifiersOnly) {
  const std::pair<QString, bool> cases[] = {
      {QString(), true},
      {QStringLiteral("   "), true},
      {QStringLiteral("orvek"), true},
      {QStringLiteral("orvek  "), true},
      {QStringLiteral("_Mi_Esquema9"), true},
      {QString(49, QLatin1Char('a')), true},
      {QString(50, QLatin1Char('a')), false},
      {QStringLiteral("9abc"), false},
      {QStringLiteral("a.b"), false},
      {QStringLiteral("x\"; DROP TABLE t; --"), false},
      {QStringLiteral("año"), false},
  };
  for (const auto& [name, ok] : cases)
    EXPECT_EQ(!schemaNameProblem(name).has_value(), ok) << name.toStdString();
  EXPECT_EQ(normalizedSchemaName(QStringLiteral("orvek  ")), QStringLiteral("orvek"));
}

}  // namespace
