#include "admin/update_check_run.h"

#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/day_numbers.h"
#include "support/loopback_servers.h"

namespace orvek::admin {
namespace {

const QString kPassword = QStringLiteral("Clave-Secreta-9");

struct Shown {
  QString title;
  QString text;
};

class UpdateCheckRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::clearProxyEnvironment();
    ASSERT_TRUE(source.isValid() && program.isValid());
    write(source.filePath(QStringLiteral("Actualizaciones.log")),
          "<\\Actualizacion><Tipo><Orvek><Version><24.8.0.0><Texto><Mejoras><Actualizacion/>\r\n"
          "<\\Actualizacion><Tipo><Orvek><Version><24.1.0.0><Texto><Vieja><Actualizacion/>\r\n");
    write(source.filePath(QStringLiteral("indice.log")),
          "-24.8.0.0-orvek.ver|3\r\n20240615-001kavel_log.zip|4\r\n20240101-001kavel_log.zip|4\r\n");
    for (const char* name : {"-24.8.0.0-orvek.ver", "20240615-001kavel_log.zip", "20240101-001kavel_log.zip"})
      write(source.filePath(QString::fromLatin1(name)), "x");
    installed.versionOrvek = updateVersionNumber(u"24.6.0.1");
    installed.fechaUltimaAct = platform::dayNumberFromDate(QDate(2024, 6, 1));
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Runs the check to its end and returns what it showed.
  std::vector<Shown> check(const UpdateSourceSettings& s, bool processedPending = false) {
    std::vector<Shown> shown;
    UpdateCheckRun run(queues, program.path());
    run.setProcessedFilesPending([processedPending] { return processedPending; });
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&run, &UpdateCheckRun::message, [&](const QString& t, const QString& x) {
      shown.push_back({t, x});
    });
    QObject::connect(&run, &UpdateCheckRun::finished, &loop, [&] {
      finished = true;
      loop.quit();
    });
    run.start(s, installed);
    if (!finished && run.running()) {
      QTimer::singleShot(60000, &loop, &QEventLoop::quit);
      loop.exec();
    }
    EXPECT_TRUE(finished);
    return shown;
  }
  void expectFullResult(const std::vector<Shown>& shown) {
    ASSERT_EQ(queues.notes.size(), 1u);
    EXPECT_EQ(queues.notes[0].texto, "Mejoras");
    ASSERT_EQ(queues.packages.size(), 2u);
    EXPECT_EQ(queues.packages[0].archivoRemoto, "-24.8.0.0-orvek.ver");
    EXPECT_EQ(queues.packages[1].archivoRemoto, "20240615-001kavel_log.zip");
    EXPECT_TRUE(queues.versionSeen);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Nueva Versión del Sistema Orvek"));
    EXPECT_TRUE(QDir(UpdateCheckRun::workFolder(program.path())).entryList(QDir::Files).isEmpty());
  }

  QTemporaryDir source;
  QTemporaryDir program;
  UpdateQueues queues;
  InstalledState installed;
};

TEST_F(UpdateCheckRunTest, HttpSourceFillsTheQueuesAndShowsOneMessage) {
  test::LoopbackServer http;
  if (!http.startHttp(source.path())) GTEST_SKIP() << http.reason().toStdString();
  UpdateSourceSettings s;
  s.tipoActualizacion = QStringLiteral("HTTP");
  s.paginaHttp = QStringLiteral("http://127.0.0.1:%1/").arg(http.port());
  expectFullResult(check(s));

  // With data files waiting to be applied the file list is not asked for.
  queues = {};
  const std::vector<Shown> none = check(s, true);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(queues.notes.size(), 1u);
  EXPECT_TRUE(queues.packages.empty());
}

TEST_F(UpdateCheckRunTest, HttpThroughProxyAndFailuresEndWithTheirMessage) {
  test::LoopbackServer http;
  test::LoopbackServer proxy;
  if (!http.startHttp(source.path())) GTEST_SKIP() << http.reason().toStdString();
  if (!proxy.startProxy(QStringLiteral("juan"), kPassword)) GTEST_SKIP() << proxy.reason().toStdString();
  UpdateSourceSettings s;
  s.tipoActualizacion = QStringLiteral("HTTP");
  s.paginaHttp = QStringLiteral("http://127.0.0.1:%1/").arg(http.port());
  s.http.useProxy = true;
  s.http.proxyServer = QStringLiteral("127.0.0.1");
  s.http.proxyPort = proxy.port();
  s.http.useProxyAuth = true;
  s.http.proxyUser = QStringLiteral("juan");
  s.http.proxyPassword = kPassword;
  expectFullResult(check(s));

  s.http.proxyPassword = QStringLiteral("mala");
  std::vector<Shown> shown = check(s);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("This WebSite could not be downloaded. Error 22 = ")));

  s.http.useProxy = false;
  QFile::remove(source.filePath(QStringLiteral("indice.log")));
  shown = check(s);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(
      shown[0].text,
      QStringLiteral("Este sitio web no pudo ser cargado. Error 22 = The requested URL returned error: 404"));

  s.paginaHttp = QStringLiteral("http://127.0.0.1:%1/").arg(test::LoopbackServer::closedPort());
  shown = check(s);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("This WebSite could not be downloaded. Error 7 = ")));
  for (const Shown& m : shown) EXPECT_FALSE(m.text.contains(kPassword));
}

TEST_F(UpdateCheckRunTest, FtpSourceListsTheFolder) {
  QDir(source.path()).mkpath(QStringLiteral("a_carpeta"));
  test::LoopbackServer ftp;
  if (!ftp.startFtp(source.path(), QStringLiteral("juan"), kPassword))
    GTEST_SKIP() << ftp.reason().toStdString();
  UpdateSourceSettings s;
  s.tipoActualizacion = QStringLiteral("FTP");
  s.ftp.server = QStringLiteral("127.0.0.1:%1").arg(ftp.port());
  s.ftp.user = QStringLiteral("juan");
  s.ftp.password = kPassword;
  expectFullResult(check(s));

  s.ftp.password = QStringLiteral("mala");
  const std::vector<Shown> shown = check(s);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Error de FTP 67 = "))) << shown[0].text.toStdString();
  EXPECT_FALSE(shown[0].text.contains(kPassword));
}

TEST_F(UpdateCheckRunTest, ManualSourceListsTheFolder) {
  QDir(program.path()).mkpath(QStringLiteral("Manual"));
  QFile::copy(source.filePath(QStringLiteral("Actualizaciones.log")),
              program.filePath(QStringLiteral("Manual/Actualizaciones.log")));
  QFile::remove(source.filePath(QStringLiteral("Actualizaciones.log")));
  QFile::remove(source.filePath(QStringLiteral("indice.log")));
  UpdateSourceSettings s;
  s.tipoActualizacion = QStringLiteral("MANUAL");
  s.pathManual = source.path();
  expectFullResult(check(s));
  EXPECT_FALSE(QFile::exists(program.filePath(QStringLiteral("Manual/Actualizaciones.log"))));
}

// A method without its place fetches nothing and says only where to set it;
// without a method there is no check and nothing is said.
TEST_F(UpdateCheckRunTest, AMethodWithoutItsPlaceAsksForItBeforeAnyFetch) {
  const QString ask =
      QString::fromUtf8("Favor de configurar el origen de las actualizaciones en Configuración del Sistema.");
  const struct {
    const char* tipo;
    const char* place;
    bool asked;
  } cases[] = {{"HTTP", "", true}, {"http ", "   ", true}, {"MANUAL", "", true}, {"manual", "  ", true},
               {"FTP", "", true},  {"", "", false},        {"OTRO", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tipo);
    UpdateSourceSettings s;
    s.tipoActualizacion = QString::fromLatin1(c.tipo);
    s.paginaHttp = s.pathManual = s.ftp.server = QString::fromLatin1(c.place);
    EXPECT_FALSE(updateSourceConfigured(s));
    queues = {};
    std::vector<Shown> shown;
    UpdateCheckRun run(queues, program.path());
    bool finished = false;
    QObject::connect(&run, &UpdateCheckRun::message, [&](const QString& t, const QString& x) {
      shown.push_back({t, x});
    });
    QObject::connect(&run, &UpdateCheckRun::finished, [&] { finished = true; });
    run.start(s, installed);
    // Ended inside start(): nothing was asked of any server.
    EXPECT_FALSE(run.running());
    if (c.asked) {
      EXPECT_TRUE(finished);
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].title, QStringLiteral("Sistema"));
      EXPECT_EQ(shown[0].text, ask);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    EXPECT_TRUE(queues.notes.empty());
    EXPECT_TRUE(queues.packages.empty());
  }
}

}  // namespace
}  // namespace orvek::admin
