/*
 * Tests the pass that fetches, verifies and applies queued update packages, against each database
 * backend. The fixture builds signed packages in a temporary source folder, queues them in
 * sArchivosDescargados and gives the pass a second temporary folder as its program folder. run
 * drives the pass to its end while callbacks record what it reports, and the tests compare those
 * records with the files, tables and Actualizar.ini it leaves. Packages come from a loopback HTTP
 * or FTP server, or directly from the "Manual" folder.
 */
#include "admin/actualizar_paquetes.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "admin/package_verifier.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "platform/ini_file.h"
#include "support/loopback_servers.h"
#include "support/test_database.h"
#include "support/update_packages.h"

namespace orvek::admin {
namespace {

const QString kPassword = QStringLiteral("Clave-Secreta-9");

// A package as the source offers it and as the window queues it in sArchivosDescargados.
struct Offered {
  QString archivo;
  QString tipo;
  // Decides the order of handling: lower levels come first, so ARCHIVOS at 1 is applied before
  // INFORMACION at 4 whatever the order of queueing.
  int nivel = 4;
  QString extension = "zip";
  QString version;
  std::vector<test::PackageEntry> entries;
  int medida = -1;  // -1: the file's size
};

// Each test gets a new fixture, with its own folders, key pair and empty records, so only runs
// within one test share state.
class PackagePassTest : public test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip raised in the base SetUp returns only from that function, so it has to be checked
    // again before the database is used.
    if (IsSkipped()) return;
    // Keeps proxy variables of the machine from diverting requests meant for the loopback server.
    test::clearProxyEnvironment();
    ASSERT_TRUE(source_.isValid() && program_.isValid());
    QDir(program_.path()).mkpath("Manual");
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    for (const char* t : {"sArchivosDescargados", "sArchivosProcesados"})
      ASSERT_TRUE(context_->ensureTable(*data::orvekDictionary().table(QString::fromLatin1(t))).ok());
    // A fresh pair for each test: packages are signed with the secret half, and the pass receives
    // only the public one through its settings.
    const auto [publicKey, secretKey] = PackageVerifier::newKeyPair();
    publicKey_ = publicKey;
    secretKey_ = secretKey;
  }
  void TearDown() override {
    // The context works on the base fixture's database, so it has to go before that is torn down.
    context_.reset();
    BackendTest::TearDown();
  }

  QString programFile(const QString& relative) const { return QDir(program_.path()).filePath(relative); }

  // Writes the package (and its signature unless `sign` is false) into `folder` and queues it.
  void offer(const QString& folder, const Offered& o, const QString& localFolder, bool sign = true) {
    const QString path = QDir(folder).filePath(o.archivo);
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // a package missing.
    ASSERT_EQ(test::makeZip(path, o.entries), QString());
    if (sign) {
      ASSERT_EQ(test::signPackage(path, secretKey_), QString());
    }
    QSqlQuery q(db());
    q.prepare(
        "INSERT INTO sArchivosDescargados (ARCHIVO, ARCHIVOLOCAL, FECHA, HORA, EXTENSION, MEDIDA, NIVEL, "
        "TIPO, "
        "VERSION, CONSECUTIVO) VALUES (?, ?, 81619, 1, ?, ?, ?, ?, ?, 1)");
    // The binds follow the question marks, not the column list: FECHA, HORA and CONSECUTIVO are
    // literals in the statement, so EXTENSION comes directly after ARCHIVOLOCAL.
    q.addBindValue(o.archivo);
    q.addBindValue(localFolder + "\\" + o.archivo);
    q.addBindValue(o.extension);
    // The size is read after the zip was written. A medida of 0 is kept as 0 and means a listing
    // without a size; only a negative one is replaced.
    q.addBindValue(o.medida >= 0 ? o.medida : int(QFile(path).size()));
    q.addBindValue(o.nivel);
    q.addBindValue(o.tipo);
    q.addBindValue(o.version);
    ASSERT_TRUE(q.exec());
  }
  // One package of each kind, offered in the reverse of their order.
  void offerEachKind(const QString& folder, const QString& localFolder) {
    // Queued with levels 4, 3, 2, 1, so a pass that simply followed the order of insertion would
    // fail the check of the headings.
    offer(folder,
          {"20240615-001kavel_log.zip",
           "INFORMACION",
           4,
           "zip",
           "",
           {{"20240615-001kavel_log.log", "<\\x><x/>"}}},
          localFolder);
    offer(folder, {"-24.9.0.0-orvek.ver", "ORVEK", 3, "ver", "24.9.0.0", {{"orvek", "programa nuevo"}}},
          localFolder);
    offer(folder,
          {"-24.8.0.0-actualizador_orvek.ver",
           "ACTUALIZADOR",
           2,
           "ver",
           "24.8.0.0",
           {{"ActualizadorOrvek.bin", "actualizador"}}},
          localFolder);
    offer(folder,
          {"20240615-001kavel_archivos.zip",
           "ARCHIVOS",
           1,
           "zip",
           "",
           {{"Documentos\\Actualizacion\\57.rtf", "{\\rtf1 nota}"}}},
          localFolder);
  }

  // Both the HTTP and the FTP source are filled in with the same port, and tipoActualizacion
  // selects the one used. Port 0 serves MANUAL, which needs no server.
  PackagePassSettings settings(const QString& tipo, int port = 0) {
    PackagePassSettings s;
    s.programFolder = program_.path();
    s.publicKeyBase64 = QString::fromLatin1(publicKey_);
    s.source.tipoActualizacion = tipo;
    s.source.paginaHttp = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    s.source.ftp.server = QStringLiteral("127.0.0.1:%1").arg(port);
    s.source.ftp.user = "juan";
    s.source.ftp.password = kPassword;
    return s;
  }

  // Runs the pass to its end; true when it finished, false when it stopped.
  bool run(const PackagePassSettings& s) {
    PackagePassCallbacks c;
    c.packageStarted = [this](const QString& heading, const QString& archivo, qint64 medida) {
      headings_ << heading;
      started_ << archivo;
      medidas_ << medida;
    };
    c.transferProgress = [this](int percent) { percents_ << percent; };
    c.counts = [this](int done, int total) { counts_ = {done, total}; };
    // Packages reach used_ on two ways: data packages when their unpacked file is queued, here,
    // and the others when they are applied, below.
    c.dataFileQueued = [this](const ProcessedFile& f, const PackageFiles& from) {
      queued_ << f.archivo;
      used_ << from.package;
    };
    c.packageApplied = [this](const PackageFiles& applied) { used_ << applied.package; };
    c.message = [this](const QString& title, const QString& text) { messages_ << title + ": " + text; };
    c.programHandedOver = [this] { handedOver_ = true; };
    bool finished = false, stopped = false;
    QEventLoop loop;
    // The end callbacks capture locals by reference, which holds because pass is destroyed before
    // run returns.
    c.finished = [&] {
      finished = true;
      loop.quit();
    };
    c.stopped = [&] {
      stopped = true;
      loop.quit();
    };
    ActualizarPaquetes pass(*context_, s, errors_, c);
    pass.run();
    // The pass can end inside pass.run, before the loop is running. A quit at that moment has no
    // effect, so entering the loop anyway would wait for the timeout.
    if (!finished && !stopped) {
      // Bounds a pass that never reports its end: after 60 seconds the loop quits and the
      // expectation below fails instead of the test hanging.
      QTimer::singleShot(60000, &loop, &QEventLoop::quit);
      loop.exec();
    }
    EXPECT_TRUE(finished || stopped);
    // The getter and the callback must agree, also in runs without a program package.
    EXPECT_EQ(pass.programHandedOver(), handedOver_);
    return finished;
  }
  int count(const QString& table) {
    QSqlQuery q(db());
    // A failing query gives -1, so it cannot pass for an empty table in the checks for 0.
    return q.exec("SELECT COUNT(*) FROM " + table) && q.next() ? q.value(0).toInt() : -1;
  }
  QString ini(const QString& section, const QString& key) {
    // The default cannot be confused with a written value, so a test can tell a missing key from
    // an empty one.
    return platform::readIniValue(programFile("Actualizar.ini"), section, key, "<ninguno>");
  }
  QString errorsText() const {
    QStringList l;
    for (const auto& e : errors_.entries()) l << e.error;
    return l.join('\n');
  }
  // Shared by the three sources. They differ only in dataFolder, the place where the INFORMACION
  // package is unpacked: "Actualizaciones" for downloads, "Manual" for the user's own files.
  void expectEachKindHandled(const QString& dataFolder) {
    // The order of the levels, the reverse of the one in offerEachKind.
    EXPECT_EQ(headings_, (QStringList{"ACTUALIZANDO ARCHIVOS", "DESCARGANDO ACTUALIZADOR ORVEK",
                                      "DESCARGANDO ORVEK", "DESCARGANDO INFORMACION"}));
    EXPECT_TRUE(errors_.isEmpty()) << errorsText().toStdString();
    EXPECT_EQ(counts_, (std::pair{4, 4}));
    // ARCHIVOS: unpacked into the program folder.
    EXPECT_TRUE(QFile::exists(programFile("Documentos/Actualizacion/57.rtf")));
    // ACTUALIZADOR: renamed, unpacked into the program folder, its version noted.
    EXPECT_TRUE(QFile::exists(programFile("ActualizadorOrvek.bin")));
    EXPECT_EQ(ini("Orvek", "VersionActualizador"), "24.8.0.0");
    // ORVEK: kept in "Versiones", named in "archivo_Orvek", announced; nothing of it unpacked.
    EXPECT_TRUE(QFile::exists(programFile("Versiones/-24.9.0.0-orvek.zip")));
    // The package holds an entry of this name, so its absence shows that the program package was
    // stored without being unpacked.
    EXPECT_FALSE(QFile::exists(programFile("orvek")));
    EXPECT_EQ(ini("ACTUALIZACION", "archivo_Orvek"), "-24.9.0.0-orvek.zip");
    EXPECT_TRUE(handedOver_);
    // Must be an ASSERT, because the next check indexes the list.
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0], "Sistema: La nueva versión 24.9.0.0 del sistema se guardó en " +
                                QDir::toNativeSeparators(programFile("Versiones/-24.9.0.0-orvek.zip")) +
                                ".|Cierre el sistema, instálela y vuelva a abrirlo.");
    // INFORMACION: unpacked beside the data files and queued under its ".log" name.
    EXPECT_TRUE(QFile::exists(QDir(dataFolder).filePath("20240615-001kavel_log.log")));
    EXPECT_EQ(queued_, QStringList{"20240615-001kavel_log.log"});
    // Of the four packages only INFORMACION leaves a row for later interpreting, while the
    // download queue ends empty.
    EXPECT_EQ(count("sArchivosProcesados"), 1);
    EXPECT_EQ(count("sArchivosDescargados"), 0);
  }

  QTemporaryDir source_;
  QTemporaryDir program_;
  std::unique_ptr<data::DataContext> context_;
  QByteArray publicKey_;
  QByteArray secretKey_;
  UpdateErrorQueue errors_;
  QStringList headings_;
  QStringList started_;
  QList<qint64> medidas_;
  QStringList used_;  // the packages applied or queued for interpreting
  // Holds -1 for a package whose size is not known.
  QList<int> percents_;
  // Starts at a pair no run reports, so a callback that was never called shows up.
  std::pair<int, int> counts_{-1, -1};
  QStringList queued_;
  QStringList messages_;
  bool handedOver_ = false;
};

TEST_P(PackagePassTest, HttpHandlesEachKindInItsOrder) {
  test::LoopbackServer http;
  // Where the server cannot start, the test is skipped with its reason instead of failing.
  if (!http.startHttp(source_.path())) GTEST_SKIP() << http.reason().toStdString();
  offerEachKind(source_.path(), "Actualizaciones");
  EXPECT_TRUE(run(settings("HTTP", http.port())));
  expectEachKindHandled(programFile("Actualizaciones"));
  // The FECHA that offer writes for each queued package, carried over into the ini file by the
  // pass.
  EXPECT_EQ(ini("ACTUALIZACION", "fecha_actualizacion"), "81619");
  EXPECT_EQ(percents_.last(), 100);
  // Over HTTP the download list gets no lines.
  EXPECT_FALSE(QFile::exists(programFile("Actualizaciones/ArchivosBajados.txt")));
}

TEST_P(PackagePassTest, FtpListsEachDownload) {
  test::LoopbackServer ftp;
  if (!ftp.startFtp(source_.path(), "juan", kPassword)) GTEST_SKIP() << ftp.reason().toStdString();
  offerEachKind(source_.path(), "Actualizaciones");
  EXPECT_TRUE(run(settings("FTP", ftp.port())));
  expectEachKindHandled(programFile("Actualizaciones"));
  QFile list(programFile("Actualizaciones/ArchivosBajados.txt"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = list.readAll().split('\n');
  // Four downloads end in a line feed each, so the split gives four lines and an empty piece after
  // the last.
  ASSERT_EQ(lines.size(), 5);
  // The first and fourth lines are checked because they show the order: the list follows the
  // handling by level, not the queueing.
  EXPECT_TRUE(lines[0].startsWith("-- 20240615-001kavel_archivos.zip,")) << lines[0].constData();
  EXPECT_TRUE(lines[3].startsWith("-- 20240615-001kavel_log.zip,")) << lines[3].constData();
  // The split removed only the line feed, so a remaining CR proves that lines end in CR LF.
  EXPECT_TRUE(lines[0].endsWith("\r"));
}

TEST_P(PackagePassTest, ManualTakesTheFolderAndShowsNoPercentageWithoutASize) {
  const QString manual = programFile("Manual");
  offerEachKind(manual, "Manual");
  // Clears the sizes offer measured, to get the case of a listing without them.
  QSqlQuery(db()).exec("UPDATE sArchivosDescargados SET MEDIDA = 0");
  EXPECT_TRUE(run(settings("MANUAL")));
  expectEachKindHandled(manual);
  EXPECT_FALSE(QFile::exists(programFile("Actualizaciones/20240615-001kavel_log.log")));
  // A manual pass leaves the update date unwritten, unlike the HTTP pass over the same packages.
  EXPECT_EQ(ini("ACTUALIZACION", "fecha_actualizacion"), "<ninguno>");
  // One report of -1 for each package, instead of a series of percentages.
  EXPECT_EQ(percents_, (QList<int>{-1, -1, -1, -1}));
  EXPECT_EQ(medidas_, (QList<qint64>{0, 0, 0, 0}));
  // The user's packages and signatures stay in "Manual" as they were put there; the pass names
  // the ones it used.
  for (const char* name : {"20240615-001kavel_archivos.zip", "-24.8.0.0-actualizador_orvek.ver",
                           "-24.9.0.0-orvek.ver", "20240615-001kavel_log.zip"}) {
    EXPECT_TRUE(QFile::exists(QDir(manual).filePath(name))) << name;
    EXPECT_TRUE(QFile::exists(QDir(manual).filePath(QString::fromLatin1(name) + ".sig"))) << name;
  }
  // In order of handling. The ORVEK package is missing because it is only kept in "Versiones" and
  // reported through programHandedOver, which does not feed used_.
  EXPECT_EQ(used_, QStringList({QDir(manual).filePath("20240615-001kavel_archivos.zip"),
                                QDir(manual).filePath("-24.8.0.0-actualizador_orvek.ver"),
                                QDir(manual).filePath("20240615-001kavel_log.zip")}));
}

// Covers three reasons for a refusal: no signature, content changed after signing, and an entry
// that leads out of the program folder.
TEST_P(PackagePassTest, RefusedPackagesWriteNothing) {
  test::LoopbackServer http;
  if (!http.startHttp(source_.path())) GTEST_SKIP() << http.reason().toStdString();
  const std::vector<test::PackageEntry> note = {{"20240616-001kavel_log.log", "<\\x><x/>"}};
  offer(source_.path(), {"20240616-001kavel_log.zip", "INFORMACION", 4, "zip", "", note}, "Actualizaciones",
        false);
  offer(source_.path(), {"20240617-001kavel_log.zip", "INFORMACION", 4, "zip", "", note}, "Actualizaciones");
  {
    // One byte added after signing breaks the signature. The queued size is now one byte short,
    // which stays within the 10 % allowed, so the package is refused for its signature and not its
    // length.
    QFile altered(QDir(source_.path()).filePath("20240617-001kavel_log.zip"));
    ASSERT_TRUE(altered.open(QIODevice::Append));
    altered.write("x");
  }
  // Correctly signed, so the refusal comes from the entry path alone. The harmless second entry
  // shows that one bad entry keeps the whole package from being unpacked.
  offer(source_.path(),
        {"20240618-001kavel_archivos.zip",
         "ARCHIVOS",
         1,
         "zip",
         "",
         {{"..\\fuera.txt", "fuera"}, {"dentro.txt", "x"}}},
        "Actualizaciones");
  // A refused package does not stop the pass: the run finishes and the errors tell what was left
  // out.
  EXPECT_TRUE(run(settings("HTTP", http.port())));
  // The ARCHIVOS error comes first although that package was queued last, because its level is 1
  // and the others have 4.
  EXPECT_EQ(errorsText(),
            "Error al descomprimir: Actualizaciones\\20240618-001kavel_archivos.zip. Entrada no permitida: "
            "..\\fuera.txt (ruta fuera de la carpeta)\n" +
                PackageVerifier::invalidSignatureMessage("20240616-001kavel_log.zip") + "\n" +
                PackageVerifier::invalidSignatureMessage("20240617-001kavel_log.zip"));
  EXPECT_FALSE(QFile::exists(programFile("dentro.txt")));
  // Where the entry would have landed: beside the program folder, not in it.
  EXPECT_FALSE(QFile::exists(QDir(program_.path()).filePath("../fuera.txt")));
  // The refused downloads are gone with their signatures.
  EXPECT_EQ(QDir(programFile("Actualizaciones"))
                .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
  EXPECT_EQ(count("sArchivosProcesados"), 0);
  EXPECT_EQ(count("sArchivosDescargados"), 0);
  // With each package refused, the update date is not written either.
  EXPECT_EQ(ini("ACTUALIZACION", "fecha_actualizacion"), "<ninguno>");
}

// A download that passes the size the listing gives plus 10 %, or where the listing gives 0 the
// installation's limit, is stopped: nothing of it is kept, the run stops with the reason. Within
// the limit the same package is taken.
TEST_P(PackagePassTest, ADownloadPastItsLimitIsStoppedAndNothingKept) {
  test::LoopbackServer http;
  if (!http.startHttp(source_.path())) GTEST_SKIP() << http.reason().toStdString();
  test::LoopbackServer ftp;
  if (!ftp.startFtp(source_.path(), "juan", kPassword)) GTEST_SKIP() << ftp.reason().toStdString();
  QByteArray noise(40000, Qt::Uninitialized);  // bytes that do not compress
  // A fixed seed gives the same bytes on each run. They do not compress, so the zip stays close to
  // 40000 bytes and the limits below are real fractions of the transfer.
  QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
  const QString name = "20240616-001kavel_log.zip";
  const std::vector<test::PackageEntry> entries = {{"20240616-001kavel_log.log", noise}};
  // Written here only to learn its size for the table of cases; offer writes and signs it again
  // for each of them.
  ASSERT_EQ(test::makeZip(QDir(source_.path()).filePath(name), entries), QString());
  const int size = int(QFile(QDir(source_.path()).filePath(name)).size());
  // For a package of 40000 bytes, a listed 36000 allows 39600 and is stopped, while 38000 allows
  // 41800 and is taken. The unsized limits of 1 << 30 and 1 beside a listed size show that it is
  // then ignored. Without a size the limit itself is inclusive: size / 2 stops the download, size
  // lets it through.
  const struct {
    const char* tipo;
    int medida;
    qint64 unsized;
    bool taken;
  } cases[] = {
      {"HTTP", size * 90 / 100, 1 << 30, false}, {"HTTP", 0, size / 2, false},
      {"FTP", size * 90 / 100, 1 << 30, false},  {"FTP", 0, size / 2, false},
      {"HTTP", size * 95 / 100, 1, true},        {"FTP", 0, size, true},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.tipo) + " " + std::to_string(c.medida);
    // The cases share one fixture, so errors and both tables are emptied before each. The stopped
    // cases come first in the table: a taken package leaves its log in "Actualizaciones", which
    // would spoil their check for an empty folder.
    errors_.clear();
    QSqlQuery(db()).exec("DELETE FROM sArchivosDescargados");
    QSqlQuery(db()).exec("DELETE FROM sArchivosProcesados");
    offer(source_.path(), {name, "INFORMACION", 4, "zip", "", entries, c.medida}, "Actualizaciones");
    PackagePassSettings s = settings(c.tipo, QByteArray(c.tipo) == "HTTP" ? http.port() : ftp.port());
    s.unsizedLimit = c.unsized;
    if (c.taken) {
      EXPECT_TRUE(run(s)) << what;
      EXPECT_TRUE(errors_.isEmpty()) << what << errorsText().toStdString();
      EXPECT_EQ(count("sArchivosProcesados"), 1) << what;
      continue;
    }
    EXPECT_FALSE(run(s)) << what;
    // An ASSERT, since the next line reads entry 0.
    ASSERT_EQ(errors_.size(), 1) << what << errorsText().toStdString();
    EXPECT_TRUE(errors_.entries()[0].error.startsWith(
        "La descarga de " + name + " pasó del tamaño que da la lista; se detuvo. El archivo pasa de "))
        << errorsText().toStdString();
    // The flag must be back to NO after a stopped run, too.
    EXPECT_EQ(ini("ACTUALIZACION", "actualizando"), "NO");
    EXPECT_EQ(QDir(programFile("Actualizaciones")).entryList(QDir::Files | QDir::Hidden), QStringList())
        << what;
    EXPECT_EQ(count("sArchivosProcesados"), 0) << what;
  }
}

// Over MANUAL a package that is refused stays in "Manual" as the user put it there.
TEST_P(PackagePassTest, ManualNeverDeletesTheUsersPackages) {
  const QString manual = programFile("Manual");
  // Left unsigned, so no ".sig" exists for it and the listing below has three names, not four.
  offer(manual, {"20240616-001kavel_log.zip", "INFORMACION", 4, "zip", "", {{"a.log", "x"}}}, "Manual",
        false);
  // The two names differ only in case and would be one file on a file system that ignores case;
  // the pass refuses the second as repeated.
  offer(manual,
        {"20240617-001kavel_archivos.zip", "ARCHIVOS", 1, "zip", "", {{"a.txt", "1"}, {"A.TXT", "2"}}},
        "Manual");
  EXPECT_TRUE(run(settings("MANUAL")));
  EXPECT_EQ(errorsText(),
            "Error al descomprimir: Actualizaciones\\20240617-001kavel_archivos.zip. Entrada no permitida: "
            "A.TXT (nombre repetido)\n" +
                PackageVerifier::invalidSignatureMessage("20240616-001kavel_log.zip"));
  EXPECT_EQ(QDir(manual).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"20240616-001kavel_log.zip", "20240617-001kavel_archivos.zip",
                         "20240617-001kavel_archivos.zip.sig"}));
  EXPECT_FALSE(QFile::exists(programFile("a.txt")));
  // Refusal takes the packages off the queue even though their files stay in the folder.
  EXPECT_EQ(count("sArchivosDescargados"), 0);
}

TEST_P(PackagePassTest, AMissingPackageStopsTheRun) {
  test::LoopbackServer http;
  if (!http.startHttp(source_.path())) GTEST_SKIP() << http.reason().toStdString();
  offer(source_.path(), {"20240616-001kavel_log.zip", "INFORMACION", 4, "zip", "", {{"a.log", "x"}}},
        "Actualizaciones");
  offer(source_.path(), {"20240617-001kavel_log.zip", "INFORMACION", 4, "zip", "", {{"b.log", "x"}}},
        "Actualizaciones");
  // Removed after queueing, so the pass asks for a file the server no longer has; the signature is
  // still there.
  QFile::remove(QDir(source_.path()).filePath("20240616-001kavel_log.zip"));
  const PackagePassSettings s = settings("HTTP", http.port());
  EXPECT_FALSE(run(s));
  // One failed download gives two entries, first the message naming the site and then the numbered
  // error.
  ASSERT_EQ(errors_.size(), 2) << errorsText().toStdString();
  EXPECT_EQ(errors_.entries()[0].error, "El sitio web " + s.source.paginaHttp + " no pudo ser cargado.");
  EXPECT_TRUE(errors_.entries()[1].error.startsWith("Error 22 = ")) << errorsText().toStdString();
  EXPECT_EQ(ini("ACTUALIZACION", "actualizando"), "NO");
  // The pass stopped: the second package is still queued.
  EXPECT_EQ(count("sArchivosDescargados"), 1);
  EXPECT_EQ(count("sArchivosProcesados"), 0);
}

// The TEST_P bodies run only through this instantiation, once for each backend.
ORVEK_INSTANTIATE_BACKENDS(PackagePassTest);

}  // namespace
}  // namespace orvek::admin
