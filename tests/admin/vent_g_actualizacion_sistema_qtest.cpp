/*
 * Drives the update window through its numbered pages and checks what each step leaves in the
 * database, the INI files, the work folders and the recorded messages. init() builds a fresh
 * database, context and two temporary folders; a test then fills queues_ and files_, calls open()
 * and steps the window with continuar() and actualizar(). The window gets its packages from
 * StandInPass or from the real pass, interprets the data files they deliver, and reports back
 * through callbacks that write to messages_ and updated_. Tests that open the window twice release
 * the first one before the second open(), and cleanup() releases the window before the context and
 * database it works on.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "admin/package_verifier.h"
#include "admin/ui/vent_g_actualizacion_sistema.h"
#include "admin/update_interpreter.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "platform/windows1252.h"
#include "support/loopback_servers.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/update_packages.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::admin;
using test::Backend;

namespace {

// Dates are day counts, so neighbouring days are plain sums: kDay + 1 goes with the packages named
// 20240616, kDay + 2 with 20240617, and kDay - 1 is shown as "14 Jun 24".
constexpr int kDay = 81619;  // 15 June 2024
// The noRightNoRun test relies on this being upper case: its second row names the computer 'caja1'
// and must still match.
const QString kHost = QStringLiteral("CAJA1");

// Stands in for the package pass: each queued package "arrives" as the data
// file its fixture names, is registered for interpretation and leaves the
// download queue, as the real pass leaves them; then the pass has finished.
class StandInPass : public UpdatePackagePass {
 public:
  // The file map is taken by value, so a pass keeps the contents it was created with, while `seen`
  // points at the test's own list, which has to outlive the pass.
  StandInPass(data::DataContext& context, PackagePassSettings settings, PackagePassCallbacks callbacks,
              QHash<QString, QByteArray> files, QStringList* seen)
      : context_(context),
        settings_(std::move(settings)),
        callbacks_(std::move(callbacks)),
        files_(std::move(files)),
        seen_(seen) {}

  // Runs the whole pass synchronously: reads the queue, then for each package reports the start,
  // writes the data file, registers it and hands it to the window, and at last empties the queue
  // and reports the end. The callbacks therefore reach the window while this call is still on the
  // stack.
  void ActualizarPaquetes() override {
    QSqlQuery q(context_.database());
    q.exec(QStringLiteral(
        "SELECT archivo, fecha, consecutivo FROM sArchivosDescargados ORDER BY nivel, archivo"));
    // The rows are copied out first, so the loop below can write to the same database without a
    // query still being stepped through. The size is also needed up front as the total for
    // counts().
    std::vector<ProcessedFile> queued;
    while (q.next()) {
      ProcessedFile f;
      f.archivo = q.value(0).toString();
      f.fecha = q.value(1).toInt();
      f.consecutivo = q.value(2).toInt();
      queued.push_back(f);
    }
    int done = 0;
    // Taken by value because the name is changed inside the loop; `queued` keeps the .zip names.
    for (ProcessedFile f : queued) {
      *seen_ << f.archivo;
      // Reported with the package name, so this has to come before the extension is replaced.
      callbacks_.packageStarted(QStringLiteral("DESCARGANDO INFORMACION"), f.archivo, 0);
      const QString folder =
          UpdateInterpreter::dataFolderFor(settings_.programFolder, settings_.source.tipoActualizacion);
      const QString package = QDir(folder).filePath(f.archivo);
      // From here on the record names the data file, not the package: "20240616-001kavel_log.zip"
      // becomes "20240616-001kavel_log.log". That is also the key under which tests put contents
      // in files_.
      f.archivo.replace(QStringLiteral(".zip"), QStringLiteral(".log"));
      const QString unpacked = QDir(folder).filePath(f.archivo);
      // A name missing from files_ gives an empty data file, since QHash::value() returns a
      // default QByteArray.
      test::writeAll(unpacked, files_.value(f.archivo));
      // A failure here returns from this function at once, so finished() is not called and the
      // waiting test fails on its page check as well.
      QVERIFY(registerProcessedFile(context_, f).ok());
      // The package path is only a name here: no .zip is written, just the data file listed as
      // unpacked from it.
      callbacks_.dataFileQueued(f, PackageFiles{package, {unpacked}});
      // Counts upwards from one: with two packages the window gets (1, 2) and then (2, 2).
      callbacks_.counts(++done, static_cast<int>(queued.size()));
    }
    // Must come before finished(), so that the window finds the queue already empty when it reacts
    // to the end of the pass.
    QSqlQuery(context_.database()).exec(QStringLiteral("DELETE FROM sArchivosDescargados"));
    callbacks_.finished();
  }
  // The pass does its work inside ActualizarPaquetes(), so between calls there is nothing running
  // that could keep the window from closing.
  bool running() const override { return false; }
  // No program package is ever taken over here; the test about a kept program package uses the
  // real pass instead.
  bool programHandedOver() const override { return false; }

 private:
  data::DataContext& context_;
  PackagePassSettings settings_;
  PackagePassCallbacks callbacks_;
  QHash<QString, QByteArray> files_;
  QStringList* seen_;
};

// Data files are Windows-1252 text ending in CR LF, so the fixture text is converted rather than
// written as UTF-8.
QByteArray dataFile(const QString& text) { return platform::toWindows1252(text + QStringLiteral("\r\n")); }

}  // namespace

// The update window offscreen, on SQLite and PostgreSQL.
class VentGActualizacionSistemaTest : public QObject {
  Q_OBJECT

 private slots:
  // These are global rows: QTestLib runs each test function once per row, and init() picks the row
  // up with QFETCH_GLOBAL.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  // The key file is redirected into a temporary folder before a test can protect or reveal a
  // password, so the run doesn't depend on a key of the user's account. The proxy variables are
  // cleared because libcurl honours them and could send the loopback requests elsewhere.
  void initTestCase() {
    QVERIFY(keys_.isValid());
    qputenv("ORVEK_KEY_FILE", keys_.filePath(QStringLiteral("user.key")).toUtf8());
    test::clearProxyEnvironment();
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    // QSKIP in init() skips the test function too, so a backend that isn't available is reported
    // as skipped, not failed.
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    context_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    for (const char* label :
         {"sConfiguracion", "sComputadoras", "gAccesos", "sArchivosDescargados", "sArchivosProcesados"})
      QVERIFY(context_->table(QString::fromLatin1(label)).open());
    // The UPDATE statements in this class carry no WHERE and would silently change nothing if
    // sConfiguracion had no row.
    QVERIFY(ensureConfigurationRow(*context_).ok());
    // Replacing the pointers deletes the previous test's folders, so files from one test can't
    // satisfy the checks of the next.
    folder_ = std::make_unique<QTemporaryDir>();
    server_ = std::make_unique<QTemporaryDir>();
    // The default set-up is a MANUAL source whose last update is kDay, number 5. Both %1 markers
    // take the same value, so the server folder is also the manual path until a test changes it.
    exec(QStringLiteral("UPDATE sConfiguracion SET rutaservidor = '%1', tipoactualizacion = 'MANUAL', "
                        "pathmanual = '%1', fechaultimaact = %2, consecutivoact = 5")
             .arg(server_->path())
             .arg(kDay));
    queues_ = UpdateQueues{};
    messages_.clear();
    updated_.clear();
    seen_.clear();
    files_.clear();
  }

  // The order matters: the window holds the context and a pointer to queues_, and the context
  // works on the database, so each is released before what it depends on.
  void cleanup() {
    window_.reset();
    pass_.reset();
    context_.reset();
    database_.reset();
  }

  // Page 1 says whether anything is pending; "Continuar" needs the server folder.
  void statusTextsAndTheServerFolder() {
    // Opened with empty queues, which is what makes the window claim the latest update and hide
    // "Continuar".
    VentGActualizacionSistema* w = open();
    QCOMPARE(w->page(), 1);
    QCOMPARE(w->statusLabel()->text(), QStringLiteral("USTED TIENE LA ULTIMA ACTUALIZACION DEL SISTEMA"));
    QVERIFY(w->skippedTablesLabel()->isHidden());
    QVERIFY(w->continuarButton()->isHidden());
    QVERIFY(QDir(folder_->filePath(QStringLiteral("Actualizaciones"))).exists());
    QVERIFY(QFile::exists(folder_->filePath(QStringLiteral("temp.txt"))));
    // The first window goes before the queues and the configuration are changed, so the second one
    // starts from the new state.
    window_.reset();

    pending();
    exec(QStringLiteral("UPDATE sConfiguracion SET rutaservidor = ''"));
    w = open();
    QCOMPARE(w->statusLabel()->text(), QStringLiteral("TIENE ACTUALIZACIONES PENDIENTES"));
    QVERIFY(!w->continuarButton()->isHidden());
    QCOMPARE(w->packageList()->topLevelItemCount(), 2);
    QVERIFY2(orvek::test::cutColumns(w->packageList()).isEmpty(),
             qPrintable(orvek::test::cutColumns(w->packageList())));
    // The first package comes first in the list; its name is in column 1.
    QCOMPARE(w->packageList()->topLevelItem(0)->text(1), QStringLiteral("20240616-001kavel_log.zip"));
    // The empty server folder stops the step: one message is recorded and the page stays at 1,
    // even though packages are pending.
    w->continuar();
    QCOMPARE(messages_,
             QStringList{QString::fromUtf8(
                 "Sistema|Favor de configurar la ruta del servidor en Configuración del Sistema.")});
    QCOMPARE(w->page(), 1);
  }

  // A method without its place is not "the last update": the window says where
  // to set it, and "Verificar" says so again and fetches nothing.
  void aMethodWithoutItsPlaceAsksForIt() {
    const QString ask = QString::fromUtf8(
        "Favor de configurar el origen de las actualizaciones en Configuración del Sistema.");
    // Each statement sets the method together with its own empty place. pathmanual still holds the
    // server folder in the HTTP and FTP rounds, so these also show that another method's place
    // doesn't count.
    for (const char* setting :
         {"tipoactualizacion = 'MANUAL', pathmanual = ''", "tipoactualizacion = 'HTTP', paginahttp = ''",
          "tipoactualizacion = 'FTP', servidorftp = ''"}) {
      exec(QStringLiteral("UPDATE sConfiguracion SET ") + QString::fromLatin1(setting));
      messages_.clear();
      VentGActualizacionSistema* w = open();
      QCOMPARE(w->page(), 1);
      QCOMPARE(w->statusLabel()->text(), ask);
      QVERIFY(w->continuarButton()->isHidden());
      QVERIFY(!w->client().busy());
      // Opening shows the request only in the label; the message box appears when the user asks
      // with verificar().
      QCOMPARE(messages_, QStringList());
      w->verificar();
      QVERIFY(!w->client().busy());
      QCOMPARE(messages_, QStringList{QStringLiteral("Sistema|") + ask});
      window_.reset();
    }
  }

  // Page 2 lists the other computers' open sessions, unless the row says to go on.
  void otherSessionsHoldTheRunUnlessTheRowSaysNot() {
    pending();
    // Session 1 belongs to another computer and is still open, which is what holds the run on page
    // 2.
    exec(QStringLiteral("INSERT INTO gAccesos (consecutivo, fechainicial, horainicial, maquina, ip, estado) "
                        "VALUES (1, %1, %2, 'OTRA', '10.0.0.2', 'ABIERTO')")
             .arg(kDay - 1)
             .arg(18 * 360000 + 1));
    // Session 2 is the window's own, because open() passes 2 as accessNumber. Its machine name
    // 'ESTA' differs from kHost, so leaving it out of the list can't rest on the name.
    exec(QStringLiteral("INSERT INTO gAccesos (consecutivo, fechainicial, horainicial, maquina, ip, estado) "
                        "VALUES (2, %1, %2, 'ESTA', '10.0.0.1', 'ABIERTO')")
             .arg(kDay)
             .arg(9 * 360000 + 1));
    VentGActualizacionSistema* w = open();
    w->continuar();
    QCOMPARE(w->page(), 2);
    // Two sessions are open but one is listed: the window's own must not block its own update.
    QCOMPARE(w->sessionList()->topLevelItemCount(), 1);
    QCOMPARE(w->sessionList()->topLevelItem(0)->text(0), QStringLiteral("OTRA"));
    QCOMPARE(w->sessionList()->topLevelItem(0)->text(2), QStringLiteral("14 Jun 24"));
    QCOMPARE(w->notesText()->toPlainText(), QStringLiteral("15 Jun 24    - Datos\n\n"));

    exec(QStringLiteral("UPDATE gAccesos SET estado = 'CERRADO' WHERE consecutivo = 1"));
    // Pressing the button again looks at the sessions afresh: with session 1 closed the same
    // window moves from page 2 to page 3.
    w->continuar();
    QCOMPARE(w->page(), 3);
    window_.reset();

    exec(QStringLiteral("UPDATE gAccesos SET estado = 'ABIERTO' WHERE consecutivo = 1"));
    // The session is open again, so reaching page 3 in one step is due to this flag alone.
    exec(QStringLiteral("UPDATE sConfiguracion SET actualizacion_sin_cerrar = 1"));
    w = open();
    w->continuar();
    QCOMPARE(w->page(), 3);
  }

  // "&Actualizar" writes the INI files, queues the packages and the download
  // list; the pass leaves data files that are applied: page 6, counters moved.
  void aRunAppliesTheUnpackedFilesAndEndsOnTheSuccessPage() {
    pending();
    // Fills the FTP, HTTP and manual settings together although the method stays MANUAL, because
    // the INI file is expected to carry the settings of all three.
    exec(
        QStringLiteral("UPDATE sConfiguracion SET servidorftp = 'ftp.orvek.mx', usuarioftp = 'juan', "
                       "passwordftp = 'secreto', transfeerencia_binaria = 1, paginahttp = 'http://x/', "
                       "pathmanual = '/srv/manual'"));
    files_.insert(QStringLiteral("20240616-001kavel_log.log"),
                  dataFile(QStringLiteral("<\\insert><sfracciones><1><FRACCION><01012101><insert/>")));
    files_.insert(QStringLiteral("20240617-002kavel_log.log"),
                  dataFile(QStringLiteral("<\\insert><sfracciones><2><FRACCION><01012901><insert/>")));
    VentGActualizacionSistema* w = open();
    QSignalSpy shown(w, &VentGActualizacionSistema::pageShown);
    w->continuar();
    QCOMPARE(w->page(), 3);
    w->actualizar();
    // The end is waited for with the event loop running, since page 6 need not be reached by the
    // time actualizar() returns.
    QTRY_COMPARE(w->page(), 6);
    QVERIFY(!w->interpreting());
    QCOMPARE(seen_, (QStringList{"20240616-001kavel_log.zip", "20240617-002kavel_log.zip"}));
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    // The configuration row ends at the date and number of the last applied package: 81619 and 5
    // become 81621 and 2. The number belongs to the day, so it may go down.
    QCOMPARE(column("SELECT fechaultimaact FROM sConfiguracion"), QString::number(kDay + 2));
    QCOMPARE(column("SELECT consecutivoact FROM sConfiguracion"), QStringLiteral("2"));
    QCOMPARE(column("SELECT fraccion FROM sFracciones ORDER BY sysid"), QStringLiteral("01012101 01012901"));
    QCOMPARE(column("SELECT count(*) FROM sArchivosProcesados"), QStringLiteral("0"));
    QVERIFY(!w->salirButton()->isHidden());
    // queues_ is shared with the window by pointer, so the applied packages are gone from the
    // test's copy too.
    QCOMPARE(queues_.packages.size(), size_t(0));
    QCOMPARE(w->statusLabel()->text(), QStringLiteral("USTED TIENE LA ULTIMA ACTUALIZACION DEL SISTEMA"));

    // The program's "Actualizar.ini": the source, the start and the end of the run.
    platform::IniFile ini(folder_->filePath(QStringLiteral("Actualizar.ini")));
    QVERIFY(ini.load().ok());
    // The stored password is checked by revealing it and then read back into the expected bytes,
    // because its protected form isn't known beforehand. The start time is handled the same way.
    const QString password = ini.value(QStringLiteral("ACTUALIZACION"), QStringLiteral("password_ftp"), {});
    QVERIFY(platform::SecretStore::isProtected(password));
    QCOMPARE(*platform::SecretStore().reveal(password), QStringLiteral("secreto"));
    const QString start = ini.value(QStringLiteral("ACTUALIZACION"), QStringLiteral("InicioAct"), {});
    // Compared byte for byte, so key order, CR LF and the blanks after MANUAL count.
    // fecha_actualizacion is 81619, the date before the run, although the row has moved on to
    // 81621 by now.
    const QByteArray expected =
        "[ACTUALIZACION]\r\n"
        "servidor_ftp=ftp.orvek.mx\r\n"
        "directorio_ftp=\r\n"
        "usuario_ftp=juan\r\n"
        "password_ftp=" +
        password.toLatin1() +
        "\r\n"
        "transferencia_binaria=1\r\n"
        "sitio_http=http://x/\r\n"
        "tipo_conexion=MANUAL              \r\n"
        "directorio_manual=/srv/manual\r\n"
        "fecha_actualizacion=81619\r\n"
        "InicioAct=" +
        start.toLatin1() +
        "\r\n"
        "actualizando=NO\r\n";
    QCOMPARE(test::readAll(folder_->filePath(QStringLiteral("Actualizar.ini"))), expected);
    // The server's copy has just the end mark after a success; an "estatus" key appears there when
    // a run fails.
    QCOMPARE(test::readAll(server_->filePath(QStringLiteral("Actualizar.ini"))),
             QByteArray("[ACTUALIZACION]\r\nactualizando=NO\r\n"));
    QCOMPARE(test::readAll(folder_->filePath(QStringLiteral("Actualizaciones/ArchivosBajados.txt"))),
             QByteArray("LISTA DE ARCHIVOS BAJADOS: 15 Jun 24\r\n\r\n"));

    // Closing empties the work folder and hands the last update to the frame.
    QVERIFY(w->close());
    QVERIFY(QDir(folder_->filePath(QStringLiteral("Manual"))).isEmpty());
    QVERIFY(QDir(folder_->filePath(QStringLiteral("Actualizaciones"))).isEmpty());
    QCOMPARE(updated_, (QList<int>{kDay + 2, 2}));
  }

  // Records of tables the program does not know are skipped and the run succeeds; the success page
  // lists every such table with its count.
  void theSuccessPageListsSkippedTables() {
    pending();
    // Four records, three of them for tables the dictionary doesn't have: two inserts into
    // ssinonimosfraccion and one delete from tabla_nueva. They give the counts 2 and 1 on the
    // success page.
    files_.insert(QStringLiteral("20240616-001kavel_log.log"),
                  dataFile(QStringLiteral("<\\insert><sfracciones><1><FRACCION><01012101><insert/>"
                                          "<\\insert><ssinonimosfraccion><1><FRACCION><01012101><insert/>"
                                          "<\\insert><ssinonimosfraccion><2><FRACCION><01012101><insert/>"
                                          "<\\delete><tabla_nueva><7><delete/>")));
    files_.insert(QStringLiteral("20240617-002kavel_log.log"),
                  dataFile(QStringLiteral("<\\insert><sfracciones><2><FRACCION><01012901><insert/>")));
    VentGActualizacionSistema* w = open();
    w->continuar();
    w->actualizar();
    QTRY_COMPARE(w->page(), 6);
    // The known records around the skipped ones are still applied, one from each file.
    QCOMPARE(column("SELECT count(*) FROM sFracciones"), QStringLiteral("2"));
    QVERIFY(!w->skippedTablesLabel()->isHidden());
    QCOMPARE(
        w->skippedTablesLabel()->text(),
        QStringLiteral("Registros omitidos (TABLA NO DEFINIDA):\nssinonimosfraccion: 2\ntabla_nueva: 1"));
    QCOMPARE(messages_.size(), 3);
  }

  // A failing data file: page 8 lists it, the server's INI says so, nothing of
  // the run is kept; "Continuar" shows page 9, "Regresar" page 8 again.
  void aFailingFileEndsOnTheErrorPages() {
    VentGActualizacionSistema* w = runWhoseLastFileFails();
    QCOMPARE(w->page(), 8);
    QVERIFY(w->errorList()->topLevelItemCount() >= 1);
    QVERIFY2(
        w->errorList()->topLevelItem(0)->text(1).startsWith(QStringLiteral("Error al interpretar UPDATE")),
        qPrintable(w->errorList()->topLevelItem(0)->text(1)));
    // The first file's work stays: the date moves from 81619 to 81620 and its one row is in
    // sFracciones. The second file, which fails, doesn't move the date to 81621.
    QCOMPARE(column("SELECT fechaultimaact FROM sConfiguracion"), QString::number(kDay + 1));
    QCOMPARE(column("SELECT count(*) FROM sFracciones"), QStringLiteral("1"));
    platform::IniFile server(server_->filePath(QStringLiteral("Actualizar.ini")));
    QVERIFY(server.load().ok());
    QCOMPARE(server.value(QStringLiteral("ACTUALIZACION"), QStringLiteral("estatus"), {}),
             QStringLiteral("0"));
    // Page 8 offers no way out, so the user has to pass through page 9 to find the exit button.
    QVERIFY(w->salirButton()->isHidden());
    w->errorsContinuarButton()->click();
    QCOMPARE(w->page(), 9);
    QVERIFY(!w->salirButton()->isHidden());
    w->regresarButton()->click();
    QCOMPARE(w->page(), 8);
  }

  // A computer without the update right runs nothing; MANUAL with a version
  // file seen leaves the data packages for a later run.
  void noRightNoRunAndTheManualVersionRule() {
    pending();
    // Other tests run with sComputadoras empty and aren't held back. Once a row grants the right
    // to a different computer, CAJA1 is refused.
    exec(QStringLiteral(
        "INSERT INTO sComputadoras (nombrecomputadora, ip, derechoact) VALUES ('OTRA', '', 1)"));
    VentGActualizacionSistema* w = open();
    w->continuar();
    w->actualizar();
    QCOMPARE(
        messages_,
        QStringList{QStringLiteral("Sistema|Esta computadora no tiene derecho a actualizar el sistema.")});
    QCOMPARE(w->page(), 3);
    // The refusal comes before any trace of a run: nothing is queued and no INI file is written.
    QCOMPARE(column("SELECT count(*) FROM sArchivosDescargados"), QStringLiteral("0"));
    QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("Actualizar.ini"))));
    window_.reset();
    messages_.clear();

    // Lower case on purpose: it has to match the host name CAJA1.
    exec(QStringLiteral(
        "INSERT INTO sComputadoras (nombrecomputadora, ip, derechoact) VALUES ('caja1', '', 1)"));
    queues_.versionSeen = true;
    w = open();
    w->continuar();
    w->actualizar();
    // The data packages were dropped: nothing was left to download.
    QTRY_COMPARE(w->page(), 6);
    QCOMPARE(column("SELECT count(*) FROM sArchivosDescargados"), QStringLiteral("0"));
    QVERIFY(seen_.isEmpty());
  }

  // "Verificar" over HTTP fetches the index and keeps nothing; a source that
  // cannot be reached is reported with libcurl's code and text.
  void verificarOverHttp() {
    QTemporaryDir site;
    QVERIFY(test::writeAll(site.filePath(QStringLiteral("indice.log")), "a.zip|1\r\n"));
    test::LoopbackServer http;
    if (!http.startHttp(site.path())) QSKIP(qPrintable(http.reason()));
    exec(QStringLiteral("UPDATE sConfiguracion SET tipoactualizacion = 'HTTP', paginahttp = "
                        "'http://127.0.0.1:%1/'")
             .arg(http.port()));
    VentGActualizacionSistema* w = open();
    w->verificar();
    // The fetch is asynchronous, so the messages and the folder are checked once the client is
    // idle.
    QTRY_VERIFY(!w->client().busy());
    QVERIFY(messages_.isEmpty());
    QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("Actualizaciones/indice.log"))));

    // The same window is used again, so the new address takes effect only because verificar()
    // reads the configuration each time.
    exec(QStringLiteral("UPDATE sConfiguracion SET paginahttp = 'http://127.0.0.1:%1/'")
             .arg(test::LoopbackServer::closedPort()));
    w->verificar();
    QTRY_COMPARE(messages_.size(), 1);
    // Code 7 is libcurl's "could not connect", which a closed loopback port gives without waiting
    // for a timeout.
    QVERIFY2(messages_.first().startsWith(
                 QStringLiteral("Sistema|Este sitio web no pudo ser cargado. Error 7 = ")),
             qPrintable(messages_.first()));
  }

  // After a failed run closing deletes its data files; opened again, the window drops their rows
  // instead of resuming them as failures: page 1 with the way to "&Actualizar", the server's INI
  // untouched, and a new run that succeeds.
  void reopeningAfterAFailedRunOffersANewRun() {
    VentGActualizacionSistema* w = runWhoseLastFileFails();
    QCOMPARE(w->page(), 8);
    QVERIFY(w->close());
    window_.reset();
    // The first file was applied and its row removed; the failed one keeps its row after closing,
    // although its data file is gone. That leftover row is what the next opening has to deal with.
    QCOMPARE(column("SELECT archivo FROM sArchivosProcesados"), QStringLiteral("20240617-002kavel_log.log"));
    // Removed so that its absence after reopening shows the window wrote no new failure state to
    // the server.
    QVERIFY(QFile::remove(server_->filePath(QStringLiteral("Actualizar.ini"))));
    messages_.clear();

    w = open();
    QCOMPARE(w->page(), 1);
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    QVERIFY(!QFile::exists(server_->filePath(QStringLiteral("Actualizar.ini"))));
    QCOMPARE(column("SELECT count(*) FROM sArchivosProcesados"), QStringLiteral("0"));
    // The failed run left the packages in queues_, which lives outside the window, so they are
    // pending again.
    QCOMPARE(w->statusLabel()->text(), QStringLiteral("TIENE ACTUALIZACIONES PENDIENTES"));
    QVERIFY(!w->continuarButton()->isHidden());
    w->continuar();
    QCOMPARE(w->page(), 3);
    QCOMPARE(w->actualizarButton()->text(), QStringLiteral("&Actualizar"));
    // The first run already inserted row 1, so this package now brings a statement that changes
    // nothing. The second replaces the failing contents under the same key, and both rows are then
    // expected.
    files_.insert(QStringLiteral("20240616-001kavel_log.log"),
                  dataFile(QStringLiteral("<\\sentenciasql>UPDATE sFracciones SET fraccion = fraccion"
                                          "<sentenciasql/>")));
    files_.insert(QStringLiteral("20240617-002kavel_log.log"),
                  dataFile(QStringLiteral("<\\insert><sfracciones><2><FRACCION><01012901><insert/>")));
    w->actualizar();
    QTRY_COMPARE(w->page(), 6);
    QCOMPARE(column("SELECT fraccion FROM sFracciones ORDER BY sysid"), QStringLiteral("01012101 01012901"));
    QCOMPARE(column("SELECT fechaultimaact FROM sConfiguracion"), QString::number(kDay + 2));
  }

  // MANUAL with the real pass: opening and closing the window leaves the user's files in "Manual";
  // after a run closing deletes what the run unpacked there and the packages it applied (with their
  // signatures), never a package it did not apply or another file of the user.
  void manualClosingDeletesOnlyWhatTheProgramUsed() {
    const QString manual = folder_->filePath(QStringLiteral("Manual"));
    QVERIFY(QDir().mkpath(manual));
    // Must precede manualPackage(), which signs with the secret key created here.
    keyInOrvekIni();
    manualPackage(QStringLiteral("20240616-001kavel_archivos.zip"),
                  {{"Documentos/nota.rtf", "{\\rtf1 nota}"}});
    manualPackage(QStringLiteral("20240616-002kavel_log.zip"),
                  {{"20240616-002kavel_log.log",
                    dataFile(QStringLiteral("<\\insert><sfracciones><1><FRACCION><01012101><insert/>"))}});
    // Placed in the folder and signed but not put in queues_, so it stands for a package that this
    // run doesn't apply.
    manualPackage(QStringLiteral("20240620-001kavel_log.zip"), {{"20240620-001kavel_log.log", "x"}});
    QVERIFY(test::writeAll(QDir(manual).filePath(QStringLiteral("leeme.txt")), "del usuario"));
    queues_.packages = {queued(QStringLiteral("20240616-001kavel_archivos.zip"), "ARCHIVOS", 1, 1),
                        queued(QStringLiteral("20240616-002kavel_log.zip"), "INFORMACION", 4, 2)};
    // The state before the window exists: three packages, their three signatures and leeme.txt,
    // seven files in name order.
    const QStringList placed = QDir(manual).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    // Opened and closed without a run, which must leave the folder exactly as the user filled it.
    VentGActualizacionSistema* w = open(false);
    QVERIFY(w->close());
    window_.reset();
    QCOMPARE(QDir(manual).entryList(QDir::Files | QDir::Hidden, QDir::Name), placed);

    w = open(false);
    w->continuar();
    w->actualizar();
    QTRY_COMPARE(w->page(), 6);
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    QCOMPARE(column("SELECT fraccion FROM sFracciones"), QStringLiteral("01012101"));
    QVERIFY(QFile::exists(folder_->filePath(QStringLiteral("Documentos/nota.rtf"))));
    // Page 4 as the last package left it: its size, both unzip bars full, the message and bytes.
    const QString data = QDir(manual).filePath(QStringLiteral("20240616-002kavel_log.log"));
    // Read before closing: the package and the data file whose sizes are compared are deleted by
    // close().
    QCOMPARE(
        w->expectedSizeLabel()->text(),
        QString::number(QFile(QDir(manual).filePath(QStringLiteral("20240616-002kavel_log.zip"))).size()));
    QCOMPARE(w->unzipEntryBar()->value(), 100);
    QCOMPARE(w->unzipTotalBar()->value(), 100);
    QCOMPARE(w->unzipMessageLabel()->text(), QStringLiteral("Archivos descomprimidos: 1"));
    QCOMPARE(w->unzipBytesLabel()->text(), QString::number(QFile(data).size()));
    QCOMPARE(w->unzipFileList()->count(), 1);
    QCOMPARE(w->unzipFileList()->item(0)->text(), data);
    QVERIFY(w->close());
    // Of seven files three remain. The two applied packages, their signatures and the unpacked
    // data file are gone; the unapplied package keeps its signature beside it.
    QCOMPARE(QDir(manual).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"20240620-001kavel_log.zip", "20240620-001kavel_log.zip.sig", "leeme.txt"}));
    QVERIFY(QFile::exists(folder_->filePath(QStringLiteral("Documentos/nota.rtf"))));
  }

  // A run that keeps a program package leaves its data file uninterpreted: the window reopens on
  // page 1 (not on the error page), the kept package and its name in "Actualizar.ini" stay for the
  // next start, and the data package stays in "Manual" for a later run.
  void aKeptProgramPackageLeavesItsDataForTheNextStart() {
    const QString manual = folder_->filePath(QStringLiteral("Manual"));
    QVERIFY(QDir().mkpath(manual));
    keyInOrvekIni();
    manualPackage(QStringLiteral("-24.9.0.0-orvek.ver"), {{"orvek", "programa nuevo"}});
    manualPackage(QStringLiteral("20240616-001kavel_log.zip"),
                  {{"20240616-001kavel_log.log",
                    dataFile(QStringLiteral("<\\insert><sfracciones><1><FRACCION><01012101><insert/>"))}});
    // queued() assumes a zip, so the extension and version are set afterwards. Level 3 puts the
    // program ahead of the data package at level 4.
    PendingPackage program = queued(QStringLiteral("-24.9.0.0-orvek.ver"), "ORVEK", 3, 0);
    program.extension = QStringLiteral("ver");
    program.versionCompleta = QStringLiteral("24.9.0.0");
    queues_.packages = {program, queued(QStringLiteral("20240616-001kavel_log.zip"), "INFORMACION", 4, 1)};
    const QStringList placed = QDir(manual).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    VentGActualizacionSistema* w = open(false);
    w->continuar();
    w->actualizar();
    QTRY_COMPARE(w->page(), 6);
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith(QString::fromUtf8("Sistema|La nueva versión 24.9.0.0 del sistema")),
             qPrintable(messages_[0]));
    // The data file is registered but not interpreted, so its row is still there and the date
    // stays at kDay.
    QCOMPARE(column("SELECT count(*) FROM sArchivosProcesados"), QStringLiteral("1"));
    QCOMPARE(column("SELECT fechaultimaact FROM sConfiguracion"), QString::number(kDay));
    QVERIFY(w->close());
    window_.reset();
    // Neither package counts as applied, so closing removes what was unpacked and leaves both
    // packages and their signatures.
    QCOMPARE(QDir(manual).entryList(QDir::Files | QDir::Hidden, QDir::Name), placed);

    messages_.clear();
    w = open(false);
    QCOMPARE(w->page(), 1);
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
    // Opening drops the row whose data file was deleted at closing, instead of reporting it as a
    // failure.
    QCOMPARE(column("SELECT count(*) FROM sArchivosProcesados"), QStringLiteral("0"));
    // Either no server INI exists or it holds no "estatus", the key a failed run writes.
    QVERIFY(!QFile::exists(server_->filePath(QStringLiteral("Actualizar.ini"))) ||
            !test::readAll(server_->filePath(QStringLiteral("Actualizar.ini"))).contains("estatus"));
    // The kept package is stored under a .zip name although it arrived as .ver, and the INI entry
    // below uses that new name.
    QVERIFY(QFile::exists(folder_->filePath(QStringLiteral("Versiones/-24.9.0.0-orvek.zip"))));
    QCOMPARE(platform::readIniValue(folder_->filePath(QStringLiteral("Actualizar.ini")),
                                    QStringLiteral("ACTUALIZACION"), QStringLiteral("archivo_Orvek")),
             QStringLiteral("-24.9.0.0-orvek.zip"));
  }

  // Files left to interpret are applied when the window opens.
  void filesLeftAreAppliedAtOpening() {
    // Both halves are needed for a resume: the file in the work folder and its row in
    // sArchivosProcesados. A row without its file is dropped at opening.
    QVERIFY(
        test::writeAll(folder_->filePath(QStringLiteral("Manual/20240616-001kavel_log.log")),
                       dataFile(QStringLiteral("<\\insert><sfracciones><1><FRACCION><01012101><insert/>"))));
    ProcessedFile f;
    f.archivo = QStringLiteral("20240616-001kavel_log.log");
    f.fecha = kDay + 1;
    f.consecutivo = 1;
    QVERIFY(registerProcessedFile(*context_, f).ok());
    VentGActualizacionSistema* w = open();
    // Reached without pressing a button and with queues_ empty; the new date, 81620, is that of
    // the registered row.
    QTRY_COMPARE(w->page(), 6);
    QCOMPARE(column("SELECT fechaultimaact FROM sConfiguracion"), QString::number(kDay + 1));
  }

 private:
  // The two pending data packages, the second failing, run through the stand-in pass until the
  // window shows the error page (or the wait ends).
  VentGActualizacionSistema* runWhoseLastFileFails() {
    pending();
    files_.insert(QStringLiteral("20240616-001kavel_log.log"),
                  dataFile(QStringLiteral("<\\insert><sfracciones><1><FRACCION><01012101><insert/>")));
    files_.insert(QStringLiteral("20240617-002kavel_log.log"),
                  dataFile(QStringLiteral("<\\sentenciasql>UPDATE NoSuchTable SET a = 1<sentenciasql/>")));
    VentGActualizacionSistema* w = open();
    w->continuar();
    w->actualizar();
    if (!QTest::qWaitFor([w] { return w->page() == 8; }, 5000))
      qWarning("the run did not reach the error page");
    return w;
  }

  // The publisher's key pair; the public key in "Orvek.ini" of the program folder.
  void keyInOrvekIni() {
    const auto [publicKey, secretKey] = PackageVerifier::newKeyPair();
    // Kept for manualPackage(), which signs the fixtures with it.
    secretKey_ = secretKey;
    QVERIFY(platform::writeIniValue(folder_->filePath(QStringLiteral("Orvek.ini")),
                                    QStringLiteral("PAQUETES"), QStringLiteral("ClavePublica"),
                                    QString::fromLatin1(publicKey))
                .ok());
  }

  // A signed package the user put in "Manual".
  void manualPackage(const QString& name, const std::vector<test::PackageEntry>& entries) {
    const QString path = QDir(folder_->filePath(QStringLiteral("Manual"))).filePath(name);
    QCOMPARE(test::makeZip(path, entries), QString());
    QCOMPARE(test::signPackage(path, secretKey_), QString());
  }

  // The pending package of a file in "Manual", with the size the folder gives.
  PendingPackage queued(const QString& name, const char* tipo, int nivel, int consecutivo) {
    PendingPackage p;
    p.tipo = QString::fromLatin1(tipo);
    p.nivel = nivel;
    p.fecha = kDay + 1;
    p.extension = QStringLiteral("zip");
    p.archivoRemoto = name;
    p.medida = QFile(QDir(folder_->filePath(QStringLiteral("Manual"))).filePath(name)).size();
    p.consecutivoAct = consecutivo;
    return p;
  }

  // The window; with `standIn` the package pass is the stand-in, else the real one.
  VentGActualizacionSistema* open(bool standIn = true) {
    UpdateWindowContext c;
    c.data = context_;
    c.programFolder = folder_->path();
    c.queues = &queues_;
    // The number of this window's own session in gAccesos, which the session test gives to its
    // second row.
    c.accessNumber = 2;
    c.hostName = kHost;
    c.now = [] { return QDateTime(QDate(2024, 6, 15), QTime(9, 0)); };
    c.updated = [this](int fecha, int consecutivo) { updated_ = {fecha, consecutivo}; };
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      // Stored as "title|text", the form in which the tests compare messages.
      messages_ << title + QLatin1Char('|') + text;
    };
    // Released first, because a plain assignment would build the new factory while the old one
    // still exists and destroy the old one afterwards. With `standIn` false nothing replaces it
    // and the real pass is used.
    pass_.reset();
    if (standIn)
      pass_ = std::make_unique<ScopedUpdatePackagePassFactory>(
          [this](data::DataContext& context, const PackagePassSettings& settings, UpdateErrorQueue&,
                 PackagePassCallbacks callbacks) -> std::unique_ptr<UpdatePackagePass> {
            // files_ is read when the window asks for a pass, not when open() runs, so a test may
            // still change the contents between open() and actualizar().
            return std::make_unique<StandInPass>(context, settings, std::move(callbacks), files_, &seen_);
          });
    window_ = std::make_unique<VentGActualizacionSistema>(c);
    window_->show();
    return window_.get();
  }

  void pending() {
    UpdateNote note;
    note.tipo = QStringLiteral("Informacion");
    note.fecha = kDay;
    note.texto = QStringLiteral("Datos");
    note.nivel = 3;
    queues_.notes = {note};
    PendingPackage p;
    p.tipo = QStringLiteral("INFORMACION");
    p.nivel = 4;
    p.fecha = kDay + 1;
    p.extension = QStringLiteral("zip");
    p.archivoRemoto = QStringLiteral("20240616-001kavel_log.zip");
    p.consecutivoAct = 1;
    // A copy, so both packages share type, level and extension and differ in date, name and
    // number.
    PendingPackage q = p;
    q.fecha = kDay + 2;
    q.archivoRemoto = QStringLiteral("20240617-002kavel_log.zip");
    q.consecutivoAct = 2;
    queues_.packages = {p, q};
  }

  void exec(const QString& statement) { test::execOrFail(database_->db(), statement); }
  QString column(const char* statement) {
    return test::joinedColumn(database_->db(), QString::fromLatin1(statement));
  }

  // One folder for the whole program run, unlike folder_ and server_, because the key file path is
  // set once in initTestCase().
  QTemporaryDir keys_;
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> context_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<QTemporaryDir> server_;
  std::unique_ptr<VentGActualizacionSistema> window_;
  // The window works on this object through a pointer, so tests can see what a run leaves in it;
  // it must outlive window_.
  UpdateQueues queues_;
  QStringList messages_;
  // The date and number the window hands over when it closes, in that order; empty while nothing
  // was handed over.
  QList<int> updated_;
  QStringList seen_;
  // Contents by data file name, with the .log ending, not the name of the package.
  QHash<QString, QByteArray> files_;
  QByteArray secretKey_;
  std::unique_ptr<ScopedUpdatePackagePassFactory> pass_;
};

// The test class has Q_OBJECT but is declared in a .cpp, so its generated moc code has to be
// included after the class, as done below.
QTEST_MAIN(VentGActualizacionSistemaTest)
#include "vent_g_actualizacion_sistema_qtest.moc"
