/*
 * Takes FrameSession through its start and close on real databases, one run per back end. The
 * tests follow the order of a start: work folders, tables, configuration row, then access row,
 * connection type or ini files. Fixed hooks for date, clock and password protection make the
 * stored values predictable, and what the session tells the user is gathered in messages_. Results
 * are read back from the tables, from the bytes of the ini files or from standard error, rather
 * than taken from the session alone.
 */
#include "shell/frame_session.h"

#include <cstdio>
#include <functional>
#include <unistd.h>

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "admin/support_mail.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_dialect.h"
#include "data/table.h"
#include "platform/day_numbers.h"
#include "support/test_database.h"
#include "support/test_files.h"

namespace orvek::shell {
namespace {

using test::BackendTest;

class FrameSessionTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base class returns only from the base SetUp, so this one has to stop by itself
    // before it asks for a database.
    if (IsSkipped()) return;
    ASSERT_TRUE(folder_.isValid());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    ASSERT_TRUE(data::ensureTables(*context_).ok());
  }

  // The lambda for messages captures the fixture, so a session must not outlive it; the tests keep
  // theirs as local variables. The protect hook only puts a prefix before the value, which shows
  // in the ini file whether a password went through it.
  FrameSession::Hooks hooks() {
    FrameSession::Hooks h;
    h.inform = [this](const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    h.protect = [](const QString& v) -> Result<QString> { return QStringLiteral("ORVEK-SB1:") + v; };
    h.today = [] { return QDate(2024, 6, 15); };
    h.clock = [] { return 360001; };
    return h;
  }

  QTemporaryDir folder_;
  std::unique_ptr<data::DataContext> context_;
  QStringList messages_;
};

TEST_P(FrameSessionTest, FirstStartCreatesConfigurationAccessRowAndFolders) {
  FrameSession session(*context_, folder_.path(), hooks());
  session.prepareWorkFolders();
  for (const char* sub : {"Actualizaciones", "Manual", "PDFs", "Documentos/Publicaciones",
                          "Paginas Principales", "Archivos TXTs"})
    EXPECT_TRUE(QDir(folder_.filePath(QString::fromLatin1(sub))).exists()) << sub;
  EXPECT_TRUE(QFile::exists(folder_.filePath("temp.txt")));
  EXPECT_TRUE(QFile::exists(folder_.filePath("temp.csv")));

  ASSERT_TRUE(session.openTables());
  ASSERT_TRUE(session.ensureConfigurationRow().ok());
  auto first =
      session.openAccessRow(QStringLiteral("un-nombre-de-maquina-muy-largo"), QStringLiteral("10.0.0.7"));
  // Has to stop the test on failure, because the next line reads the value out of the result.
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, 1);
  EXPECT_EQ(session.settleConnectionType(), QStringLiteral("Local"));

  data::Table& conf = context_->table("sConfiguracion");
  EXPECT_EQ(*conf.records(), 1);
  conf.setValue("SYSID", 1);
  // The key field is set first and the fetch then loads the row that matches it, replacing nothing
  // if there is none.
  ASSERT_TRUE(conf.tryFetch("SCONF:PKSYSID"));
  EXPECT_EQ(conf.clipped("EMPRESA"), QStringLiteral("***** NO DEFINIDA *****"));
  EXPECT_EQ(conf.clipped("CONNECTIONTYPE"), QStringLiteral("Local"));

  // A second computer starting meanwhile gets the next number.
  data::DataContext other(data::orvekDictionary(), database().open("other"));
  FrameSession second(other, folder_.path(), hooks());
  second.prepareWorkFolders();
  ASSERT_TRUE(second.openTables());
  ASSERT_TRUE(second.ensureConfigurationRow().ok());
  auto secondNumber = second.openAccessRow(QStringLiteral("otra"), QStringLiteral("10.0.0.8"));
  ASSERT_TRUE(secondNumber.ok());
  EXPECT_EQ(*secondNumber, 2);
  EXPECT_EQ(*conf.records(), 1) << "the configuration row stays one";

  // Closes only the first session's row; the checks below find row 1 closed with the hooks' date
  // and time, and row 2 still open.
  session.closeAccessRow();
  data::Table& acc = context_->table("gAccesos");
  acc.clear();
  acc.setValue("CONSECUTIVO", 1);
  ASSERT_TRUE(acc.tryFetch("GAC:PKCONSECUTIVO"));
  EXPECT_EQ(acc.clipped("ESTADO"), QStringLiteral("CERRADO"));
  // The machine name is cut to the 19 characters the table keeps: "un-nombre-de-maquina-muy-largo"
  // becomes "un-nombre-de-maquin".
  EXPECT_EQ(acc.clipped("MAQUINA"), QStringLiteral("un-nombre-de-maqui"
                                                   "n"));
  EXPECT_EQ(acc.record().toInt("FECHAFINAL"), platform::dayNumberFromDate(QDate(2024, 6, 15)));
  EXPECT_EQ(acc.record().toInt("HORAFINAL"), 360001);
  acc.clear();
  acc.setValue("CONSECUTIVO", 2);
  ASSERT_TRUE(acc.tryFetch("GAC:PKCONSECUTIVO"));
  EXPECT_EQ(acc.clipped("ESTADO"), QStringLiteral("ABIERTO"));
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

TEST_P(FrameSessionTest, IniFilesHoldExactlyTheMirroredKeys) {
  FrameSession session(*context_, folder_.path(), hooks());
  session.prepareWorkFolders();
  ASSERT_TRUE(session.openTables());
  ASSERT_TRUE(session.ensureConfigurationRow().ok());
  data::Table& conf = context_->table("sConfiguracion");
  conf.setValue("SERVIDORFTP", "ftp.example.test");
  conf.setValue("PASSWORDFTP", "clave");
  conf.setValue("TIPOACTUALIZACION", "FTP");
  conf.setValue("RUTAFILE", "\\\\srv\\docs");
  conf.setValue("FECHAULTIMAACT", 81453);
  ASSERT_TRUE(conf.put().ok());
  // Runs again with the row already present, as on a later start, before the ini files are written
  // from the changed values.
  ASSERT_TRUE(session.ensureConfigurationRow().ok());
  ASSERT_TRUE(session.writeVersionIni(QStringLiteral("1.0.0.0")).ok());
  ASSERT_TRUE(session.writeUpdateIni().ok());

  const QByteArray orvek = test::readAll(folder_.filePath("Orvek.ini"));
  // A comparison byte by byte fixes the order of sections and keys and the CRLF line ends. The
  // password carries the prefix of the protect hook, the connection type keeps its trailing
  // blanks, and empty fields leave nothing after the equals sign.
  EXPECT_EQ(orvek,
            QByteArray("[VERSION]\r\nOrvek=1.0.0.0\r\n[ACTUALIZACION]\r\nservidor_ftp=ftp.example.test\r\n"
                       "directorio_ftp=\r\nusuario_ftp=\r\npassword_ftp=ORVEK-SB1:clave\r\n"
                       "transferencia_binaria=0\r\nsitio_http=\r\ntipo_conexion=FTP                 \r\n"
                       "directorio_manual=\r\nfecha_actualizacion=81453\r\n"));
  EXPECT_EQ(test::readAll(folder_.filePath("Actualizar.ini")),
            QByteArray("[Orvek]\r\nVersionOrvek=1.0.0.0\r\n"));
  const QByteArray vivu = test::readAll(folder_.filePath("VivuZaz.ini"));
  // NetPath is built from RUTAFILE with "\Ultima Version" added, so \\srv\docs gives
  // \\srv\docs\Ultima Version, while LocalPath is the working folder.
  EXPECT_EQ(
      vivu,
      QByteArray("[Orvek]\r\nLocalPath=") + folder_.path().toUtf8() +
          QByteArray("\r\nNetPath=\\\\srv\\docs\\Ultima Version\r\nRuta=\r\nRutaFile=\\\\srv\\docs\r\n"));
}

// "Acerca de" reads the last update from "Orvek.ini": a successful update
// moves it there at once, without a restart, and leaves the other keys.
TEST_P(FrameSessionTest, AMovedLastUpdateReachesTheAboutBoxAtOnce) {
  FrameSession session(*context_, folder_.path(), hooks());
  session.prepareWorkFolders();
  ASSERT_TRUE(session.openTables());
  data::Table& conf = context_->table("sConfiguracion");
  ASSERT_TRUE(session.ensureConfigurationRow().ok());
  conf.setValue("FECHAULTIMAACT", platform::dayNumberFromDate(QDate(2024, 6, 1)));
  ASSERT_TRUE(conf.put().ok());
  ASSERT_TRUE(session.ensureConfigurationRow().ok());
  ASSERT_TRUE(session.writeUpdateIni().ok());
  const QString ini = folder_.filePath("Orvek.ini");
  // The date is the second line of the about text; value() yields an empty string when that line
  // is missing, so the comparison fails instead of reading out of range.
  EXPECT_EQ(admin::aboutLinesFromIni(ini).value(1),
            QString::fromUtf8("Ultima actualizacion de información : 01 Jun 24"));

  const int moved = platform::dayNumberFromDate(QDate(2024, 6, 17));
  // No writeUpdateIni follows, so the new date found in the file below must have been written by
  // this call.
  ASSERT_TRUE(session.setLastUpdate(moved, 7).ok());
  EXPECT_EQ(session.lastUpdateDay(), moved);
  EXPECT_EQ(session.lastConsecutive(), 7);
  EXPECT_EQ(admin::aboutLinesFromIni(ini).value(1),
            QString::fromUtf8("Ultima actualizacion de información : 17 Jun 24"));
  EXPECT_TRUE(test::readAll(ini).contains("tipo_conexion="));
}

TEST_P(FrameSessionTest, UpdateWorkTablesAreEmptiedAndTheCheckBecomesDue) {
  FrameSession session(*context_, folder_.path(), hooks());
  session.prepareWorkFolders();
  ASSERT_TRUE(session.openTables());
  data::Table& down = context_->table("sArchivosDescargados");
  down.clear();
  down.setValue("ARCHIVO", "paquete.zip");
  ASSERT_TRUE(down.add().ok());
  // The check is not due while the work table still holds its row; it is due once the two calls
  // below have run.
  EXPECT_FALSE(session.updateCheckDue());
  session.emptyUpdateWorkTables();
  session.dropOldSynonymConstraint();
  EXPECT_EQ(*down.records(), 0);
  EXPECT_TRUE(session.updateCheckDue());
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
}

// Everything written to standard error (by Qt's messages or by a library) while `run` runs.
QByteArray standardErrorOf(const std::function<void()>& run) {
  QTemporaryFile capture;
  // The text returned on failure is not empty, so a caller that expects silence fails rather than
  // passing without a capture.
  if (!capture.open()) return "cannot capture standard error";
  // Flushed before the switch and again before switching back, so that buffered text lands on the
  // side where it was written.
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(capture.handle(), STDERR_FILENO);
  run();
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  // The text arrived through the duplicated descriptor, which shares its offset with the file, so
  // reading has to go back to the start.
  capture.seek(0);
  return capture.readAll();
}

// A database made when a line had one synonym at most holds that key as a unique index: the first
// start drops it, so that a line takes several synonyms, and no start writes to standard error.
TEST_P(FrameSessionTest, TheOldOneSynonymPerLineKeyIsDroppedAtTheFirstStart) {
  const auto dialect = data::makeDialect(db().driverName());
  {
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("CREATE UNIQUE INDEX " + dialect->quoteIdentifier("sSinFracc_AKFraccion") +
                       " ON sSinonimosFraccion (FRACCION)"))
        << q.lastError().text().toStdString();
  }
  auto indexExists = [&] {
    QSqlQuery q(db());
    EXPECT_TRUE(q.prepare(dialect->indexExistsStatement()));
    // Only some dialects have a :schema placeholder in their statement, so it is bound only where
    // it occurs.
    if (dialect->indexExistsStatement().contains(":schema")) q.bindValue(":schema", QString(""));
    q.bindValue(":name", dialect->catalogName("sSinFracc_AKFraccion"));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    return q.next();
  };
  // Proves that the lookup can see the index; without this, the later checks for its absence could
  // pass for the wrong reason.
  ASSERT_TRUE(indexExists());
  FrameSession session(*context_, folder_.path(), hooks());
  session.prepareWorkFolders();
  ASSERT_TRUE(session.openTables());
  // The first round drops the index and the second finds none, and both have to stay silent.
  for (int start = 1; start <= 2; ++start) {
    EXPECT_EQ(standardErrorOf([&] { session.dropOldSynonymConstraint(); }), QByteArray()) << start;
    EXPECT_FALSE(indexExists()) << start;
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
  // Both rows carry the same FRACCION, so a unique index still in place would refuse the second
  // one.
  for (int sysid = 1; sysid <= 2; ++sysid) {
    QSqlQuery q(db());
    q.prepare("INSERT INTO sSinonimosFraccion (SYSID, FRACCION, SINONIMO) VALUES (:s, '01012101', :n)");
    q.bindValue(":s", sysid);
    q.bindValue(":n", QStringLiteral("caballo %1").arg(sysid));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
}

// A configuration row that cannot be written is reported, never passed over.
TEST_P(FrameSessionTest, AConnectionTypeThatCannotBeSavedIsReported) {
  FrameSession session(*context_, folder_.path(), hooks());
  session.prepareWorkFolders();
  ASSERT_TRUE(session.openTables());
  ASSERT_TRUE(session.ensureConfigurationRow().ok());
  const bool sqlite = GetParam() == test::Backend::Sqlite;
  // Makes the database refuse every update of the table while reads still work. SQLite can raise
  // the error in the trigger body, whereas PostgreSQL needs a function for the trigger to call.
  // The row is created before this, so the session has something to update.
  const QStringList refuse =
      sqlite ? QStringList{"CREATE TRIGGER orvek_bloqueo BEFORE UPDATE ON sConfiguracion "
                           "BEGIN SELECT RAISE(ABORT, 'configuracion bloqueada'); END"}
             : QStringList{"CREATE OR REPLACE FUNCTION orvek_bloqueo() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'configuracion bloqueada'; END $$",
                           "CREATE TRIGGER orvek_bloqueo BEFORE UPDATE ON sConfiguracion "
                           "FOR EACH ROW EXECUTE FUNCTION orvek_bloqueo()"};
  for (const QString& statement : refuse) {
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
  }
  // The session still answers "Local" when saving fails; the failure shows only in the message.
  EXPECT_EQ(session.settleConnectionType(), QStringLiteral("Local"));
  ASSERT_EQ(messages_.size(), 1);
  // Messages are gathered as title, bar and text, so a leading bar means an empty title.
  EXPECT_TRUE(messages_.front().startsWith(QStringLiteral("|Error al guardar el tipo de conexión: ")));
  EXPECT_TRUE(messages_.front().contains(QStringLiteral("configuracion bloqueada")))
      << messages_.front().toStdString();
}

// GoogleTest runs TEST_P bodies only for the parameters instantiated here.
ORVEK_INSTANTIATE_BACKENDS(FrameSessionTest);

}  // namespace
}  // namespace orvek::shell
