// The command-line tool that applies data-update files, run as a process.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/secret_store.h"
#include "support/test_database.h"
#include "support/test_files.h"

namespace {

using orvek::test::ProcessRun;
using orvek::test::sqliteDatabaseFile;

// Runs the tool that lies two levels above the test program, in bin, and gives back its exit code
// and output. The tests then look for its SQLite database under the same folder.
ProcessRun applyUpdates(const QString& folder, const QStringList& files) {
  return orvek::test::runProcess(QDir(QCoreApplication::applicationDirPath())
                                     .absoluteFilePath(QStringLiteral("../../bin/orvek_apply_updates")),
                                 files, folder);
}

// Truncate makes a second call with the same path replace the content, which lets a test correct a
// file under its old name. The file is closed when f goes out of scope, so its text is complete
// before a process starts. ASSERT_TRUE in a helper ends only the helper: the calling test goes on
// after a failed open.
void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// Counts the rows through a connection of its own, apart from the tool's process. The result stays
// -1 when the database cannot be opened or the table cannot be read, so a comparison with 0 also
// proves that the table exists.
int processedRows(const QString& database) {
  int n = -1;
  {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("apply_updates_check"));
    db.setDatabaseName(database);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(QStringLiteral("SELECT COUNT(*) FROM sArchivosProcesados")) && q.next())
        n = q.value(0).toInt();
    }
  }
  // Qt wants no QSqlDatabase or QSqlQuery alive on a connection when it is removed; the inner
  // block above destroys both first.
  QSqlDatabase::removeDatabase(QStringLiteral("apply_updates_check"));
  return n;
}

// The first content holds a good insert followed by an UPDATE on a table that does not exist, so
// the run fails with status 1. The second run uses the same file name with the bad statement gone
// and must end with 0: the failed attempt may not block the name.
TEST(ApplyUpdatesTool, AFileThatRolledBackCanBeAppliedAgain) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = QDir(folder.path()).filePath(QStringLiteral("20240616-001kavel_log.log"));

  writeFile(file,
            "<\\insert><gpaises><MEX><DESC_E><Mexico><insert/>\r\n"
            "<\\sentenciasql>UPDATE NoSuchTable SET a = 1<sentenciasql/>\r\n");
  const ProcessRun failed = applyUpdates(folder.path(), {file});
  ASSERT_EQ(failed.exitCode, 1) << failed.output.toStdString();
  EXPECT_TRUE(failed.output.contains(QStringLiteral("Error al interpretar UPDATE NoSuchTable")))
      << failed.output.toStdString();

  writeFile(file, "<\\insert><gpaises><MEX><DESC_E><Mexico><insert/>\r\n");
  const ProcessRun fixed = applyUpdates(folder.path(), {file});
  EXPECT_EQ(fixed.exitCode, 0) << fixed.output.toStdString();
  EXPECT_TRUE(fixed.output.contains(QStringLiteral("Applied 20240616-001kavel_log.log")))
      << fixed.output.toStdString();
  // Expects no rows even after a successful run: neither attempt leaves an entry in
  // sArchivosProcesados.
  EXPECT_EQ(processedRows(sqliteDatabaseFile(folder.path())), 0);
}

// Two files with one name are refused before anything is queued: the run leaves no row behind.
TEST(ApplyUpdatesTool, ARefusedRunLeavesNothingBehind) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir dir(folder.path());
  const QString name = QStringLiteral("20240616-001kavel_log.log");
  ASSERT_TRUE(dir.mkpath(QStringLiteral("otra")));
  writeFile(dir.filePath(QStringLiteral("inicio.log")), "<\\insert><gpaises><USA><insert/>\r\n");
  writeFile(dir.filePath(name), "<\\insert><gpaises><MEX><insert/>\r\n");
  writeFile(dir.filePath(QStringLiteral("otra/") + name), "<\\insert><gpaises><CAN><insert/>\r\n");
  // This run creates the database and its tables. Without it the count at the end could find no
  // table and give -1 instead of 0.
  const ProcessRun first = applyUpdates(folder.path(), {dir.filePath(QStringLiteral("inicio.log"))});
  ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();

  const ProcessRun refused =
      applyUpdates(folder.path(), {dir.filePath(name), dir.filePath(QStringLiteral("otra/") + name)});
  // Status 2 is the one the tool also gives when started without files; a file that fails while
  // being applied gives 1.
  EXPECT_EQ(refused.exitCode, 2) << refused.output.toStdString();
  EXPECT_TRUE(refused.output.contains(QStringLiteral("Two files named ") + name))
      << refused.output.toStdString();
  EXPECT_EQ(processedRows(sqliteDatabaseFile(folder.path())), 0);
}

// Reads the country codes in sorted order, so the tests can compare them whatever order the
// records went in. Trimming drops padding around a code. A database that cannot be read gives an
// empty list, which neither caller expects.
QStringList countryCodes(const QString& database) {
  QStringList codes;
  {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("apply_updates_codes"));
    db.setDatabaseName(database);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(QStringLiteral("SELECT CLAVEM3 FROM gPaises ORDER BY CLAVEM3")))
        while (q.next()) codes << q.value(0).toString().trimmed();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("apply_updates_codes"));
  return codes;
}

// A database that an older version kept beside Orvek.ini is moved into the
// database folder before the tool opens it (so that the tool never starts a
// second, empty one), and the next run finds it there.
TEST(ApplyUpdatesTool, MovesAnOlderDatabaseIntoItsFolderFirst) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir dir(folder.path());
  writeFile(dir.filePath(QStringLiteral("mex.log")), "<\\insert><gpaises><MEX><DESC_E><Mexico><insert/>\r\n");
  writeFile(dir.filePath(QStringLiteral("can.log")), "<\\insert><gpaises><CAN><DESC_E><Canada><insert/>\r\n");
  writeFile(dir.filePath(QStringLiteral("usa.log")),
            "<\\insert><gpaises><USA><DESC_E><Estados Unidos><insert/>\r\n");
  // Lets the tool build a real database holding MEX, which the rename then puts where the older
  // layout had it.
  const ProcessRun first = applyUpdates(folder.path(), {dir.filePath(QStringLiteral("mex.log"))});
  ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
  // The layout of an older version: the database beside Orvek.ini.
  ASSERT_TRUE(QFile::rename(sqliteDatabaseFile(folder.path()), dir.filePath(QStringLiteral("orvek.db"))));

  const ProcessRun moved = applyUpdates(folder.path(), {dir.filePath(QStringLiteral("can.log"))});
  ASSERT_EQ(moved.exitCode, 0) << moved.output.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("orvek.db"))));
  // MEX proves that the old data came along: a fresh database would hold only CAN.
  EXPECT_EQ(countryCodes(sqliteDatabaseFile(folder.path())), (QStringList{"CAN", "MEX"}));

  const ProcessRun again = applyUpdates(folder.path(), {dir.filePath(QStringLiteral("usa.log"))});
  ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
  EXPECT_EQ(countryCodes(sqliteDatabaseFile(folder.path())), (QStringList{"CAN", "MEX", "USA"}));
}

// A server connection whose password the tool cannot have says why, in Spanish,
// naming the file, the section and key and the key file, before or after the
// server's own refusal; the kept value never shows.
TEST(ApplyUpdatesTool, SaysWhyThePasswordOfTheConnectionIsMissing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir dir(folder.path());
  const QString sealingKey = dir.filePath(QStringLiteral("sealing.key"));
  const QString otherKey = dir.filePath(QStringLiteral("other.key"));
  // The password is sealed under sealing.key; the cases then point the tool at this key file, at
  // another one or at one that does not exist.
  const auto sealed = orvek::platform::SecretStore(sealingKey).protect(QStringLiteral("s3creta"));
  ASSERT_TRUE(sealed.ok()) << sealed.error().text().toStdString();
  ASSERT_TRUE(
      orvek::platform::SecretStore(otherKey).protect(QStringLiteral("x")).ok());  // makes the key file
  writeFile(dir.filePath(QStringLiteral("20240616-001kavel_log.log")),
            "<\\insert><gpaises><MEX><insert/>\r\n");
  const QString ini = dir.filePath(QStringLiteral("Orvek.ini"));
  // Port 1 of loopback refuses at once: the run never gets past opening the database.
  const QByteArray server =
      "[FM3MSS]\r\nDriver=postgresql\r\nServer=127.0.0.1\r\nPort=1\r\nDatabaseName=orvek\r\n"
      "UserName=agencia\r\n";
  // One variant of the ini file with the outcome it must give. The keys are appended to the server
  // lines, keyFile goes to the tool in ORVEK_KEY_FILE, and said is text that the output must
  // contain. In the two cases with a sealed password the tool stops before connecting; in the two
  // without a kept password it tries the server first, and port 1 refuses.
  struct Case {
    const char* name;
    QByteArray keys;
    QString keyFile;
    QString said;
    bool connects;  // the server was asked, and its refusal is shown before the reason
  } const cases[] = {
      {"sealed under another key file", "RememberPassword=1\r\nPassword=" + sealed->toLatin1() + "\r\n",
       otherKey,
       QStringLiteral(
           "No se pudo abrir la contraseña de la conexión (clave Password de la sección [FM3MSS] de "
           "\"%1\") con el archivo de claves \"%2\": ")
           .arg(ini, otherKey),
       false},
      {"key file missing", "RememberPassword=1\r\nPassword=" + sealed->toLatin1() + "\r\n",
       dir.filePath(QStringLiteral("none.key")),
       QStringLiteral("Falta la llave de cifrado del usuario; escriba la contraseña de nuevo: ") +
           dir.filePath(QStringLiteral("none.key")),
       false},
      {"not kept", "RememberPassword=0\r\n", sealingKey,
       QStringLiteral(
           "\"%1\" no guarda la contraseña de la conexión: en la sección [FM3MSS], RememberPassword no "
           "es 1.")
           .arg(ini),
       true},
      {"kept empty", "RememberPassword=1\r\nPassword=\r\n", sealingKey,
       QStringLiteral(
           "\"%1\" no guarda la contraseña de la conexión: la clave Password de la sección [FM3MSS] "
           "está vacía.")
           .arg(ini),
       true},
  };
  for (const Case& c : cases) {
    // Rewritten for each case. The server lines hold a single section header, so the appended keys
    // fall under [FM3MSS].
    writeFile(ini, server + c.keys);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEK_KEY_FILE"), c.keyFile);
    const ProcessRun run =
        orvek::test::runProcess(QDir(QCoreApplication::applicationDirPath())
                                    .absoluteFilePath(QStringLiteral("../../bin/orvek_apply_updates")),
                                {QStringLiteral("20240616-001kavel_log.log")}, folder.path(), env);
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(c.said)) << c.name << ": " << run.output.toStdString();
    // Compares both ways: the message must appear when the server was tried and must be absent
    // when it was not.
    EXPECT_EQ(run.output.contains(QStringLiteral("Cannot open the database")), c.connects)
        << c.name << ": " << run.output.toStdString();
    // Even the sealed form of the password may not reach the output.
    EXPECT_FALSE(run.output.contains(*sealed)) << c.name;
  }
}

using ApplyUpdatesToolOnBackends = orvek::test::BackendTest;

// Records of tables the program does not know are skipped and the file is applied; the tool
// lists every such table with its count and ends with a status of its own.
TEST_P(ApplyUpdatesToolOnBackends, SkippedTablesAreListedWithTheirOwnExitStatus) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir dir(folder.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // On SQLite no ini file is written and the tool uses the database in the folder. On PostgreSQL
  // the ini file leads it to the test's own database, with the password sealed under the key file
  // that ORVEK_KEY_FILE names.
  if (GetParam() == orvek::test::Backend::Postgres) {
    const auto server = orvek::test::postgresServer();
    ASSERT_TRUE(server);
    const QString keyFile = dir.filePath(QStringLiteral("user.key"));
    const auto sealed = orvek::platform::SecretStore(keyFile).protect(server->password);
    ASSERT_TRUE(sealed.ok()) << sealed.error().text().toStdString();
    env.insert(QStringLiteral("ORVEK_KEY_FILE"), keyFile);
    // The last arg call fills %3, %4 and %5 in one pass, so a percent sign in the user name or the
    // sealed password is not taken for a placeholder.
    writeFile(dir.filePath(QStringLiteral("Orvek.ini")),
              QStringLiteral("[FM3MSS]\r\nDriver=postgresql\r\nServer=%1\r\nPort=%2\r\nDatabaseName=%3\r\n"
                             "UserName=%4\r\nRememberPassword=1\r\nPassword=%5\r\n")
                  .arg(server->host)
                  .arg(server->port)
                  .arg(database().databaseName(), server->user, *sealed)
                  .toUtf8());
  }
  const QString tool = QDir(QCoreApplication::applicationDirPath())
                           .absoluteFilePath(QStringLiteral("../../bin/orvek_apply_updates"));
  const QString file = dir.filePath(QStringLiteral("20240616-001kavel_log.log"));
  // Four records: one for the known table gpaises, two (an insert and an edit) for
  // ssinonimosfraccion and one for tabla_nueva. The count of 4 in the Applied line therefore
  // includes the skipped ones.
  writeFile(file,
            "<\\insert><gpaises><MEX><DESC_E><Mexico><insert/>\r\n"
            "<\\insert><ssinonimosfraccion><1><FRACCION><01012101><insert/>\r\n"
            "<\\delete><tabla_nueva><1><delete/>\r\n"
            "<\\edit><ssinonimosfraccion><2><SINONIMO><caballo><edit/>\r\n");
  const ProcessRun skipped = orvek::test::runProcess(tool, {file}, folder.path(), env);
  EXPECT_EQ(skipped.exitCode, 3) << skipped.output.toStdString();
  for (const char* said : {"Applied 20240616-001kavel_log.log (4 records)",
                           "Skipped 2 records of unknown table ssinonimosfraccion",
                           "Skipped 1 records of unknown table tabla_nueva"})
    EXPECT_TRUE(skipped.output.contains(QString::fromUtf8(said))) << said << "\n"
                                                                  << skipped.output.toStdString();

  // A second file under a new name, with a known table only, brings the status back to 0: the
  // earlier skips do not carry over.
  const QString next = dir.filePath(QStringLiteral("20240616-002kavel_log.log"));
  writeFile(next, "<\\insert><gpaises><USA><DESC_E><Estados Unidos><insert/>\r\n");
  const ProcessRun clean = orvek::test::runProcess(tool, {next}, folder.path(), env);
  EXPECT_EQ(clean.exitCode, 0) << clean.output.toStdString();
  EXPECT_FALSE(clean.output.contains(QStringLiteral("Skipped"))) << clean.output.toStdString();

  // Without files the tool prints its usage text, which must explain status 3, and ends with 2.
  const ProcessRun usage = orvek::test::runProcess(tool, {}, folder.path(), env);
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_TRUE(usage.output.contains(QStringLiteral("3 applied with records of unknown tables skipped")))
      << usage.output.toStdString();
}

// The alias gives these tests a suite name of their own; the macro must name the same suite as
// TEST_P.
ORVEK_INSTANTIATE_BACKENDS(ApplyUpdatesToolOnBackends);

}  // namespace
