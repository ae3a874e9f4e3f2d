#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlError>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "admin/package_verifier.h"
#include "admin/ui/vent_email.h"
#include "admin/ui/vent_g_actualizacion_sistema.h"
#include "kits/report/ui/report_previewer.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/update_regulaciones.h"
#include "output/interfaces/interface_run.h"
#include "output/report_fixtures.h"
#include "output/tarifa_statements.h"
#include "output/ui/browses_hojas_trabajo.h"
#include "output/ui/update_ht_detalle.h"
#include "output/ui/updates_hojas_trabajo.h"
#include "output/ui/vent_generar_archivo_vastera.h"
#include "output/ui/vent_print_tarifa.h"
#include "platform/day_numbers.h"
#include "platform/ini_file.h"
#include "platform/ui/shell_open.h"
#include "quotation/ui/update_cotizacion.h"
#include "quotation/ui/update_cotizacion_partida.h"
#include "quotation/ui/update_empresas.h"
#include "quotation/ui/vent_conversiones.h"
#include "quotation/ui/vent_cotizador.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_frame_setup.h"
#include "shell/ui/program_main.h"
#include "shell/ui/user_message.h"
#include "support/demo_database.h"
#include "support/loopback_servers.h"
#include "support/smtp_sink.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/update_packages.h"
#include "support/window_test.h"
#include "support/xlsx_reader.h"
#include "tariff/tariff_sql.h"
#include "tariff/tariff_tabs.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/ui/measure_sheet.h"
#include "tariff/ui/vent_buscar_fracciones.h"
#include "tariff/ui/vent_buscar_palabra_fracc_usa.h"
#include "tariff/ui/vent_buscar_sinonimo.h"
#include "tariff/ui/vent_subir_info.h"

using namespace orvek;
using test::Backend;
using test::eventually;
using test::whenShown;
using test::whenShownThenDone;

namespace {

// A report's progress window may be the active modal window before the one a
// step waits for: look every 20 ms, for up to 20 s.
constexpr int kTries = 1000;
constexpr int kIntervalMs = 20;

// The day's own data update, applied by the interpreter as a user's update
// would be: measure rows of 8703.23.01 (a treaty rate and a regulation), the
// regulation's document entry, a legend of the line and the short description
// of 8471.30.01 that the quick search finds.
const char kDataUpdate[] =
    "<\\insert><sTLCS><9001><FRACCION><87032301><PAIS><JPN><ORDEN><1><TASATXT><Ex.><DOF><01/04/05>"
    "<NOTAS><Acuerdo de Asociacion Economica Mexico-Japon><insert/>\r\n"
    "<\\sentenciasql>INSERT INTO sRegulaciones (SYSID, FRACCION, PERMISO, ACUERDO, CONDICION, FUNDAMENTO, "
    "DOF, "
    "NICO) VALUES (9001, '87032301', 'NOM', 'ACUERDO DEL DIA', 'Vehiculos nuevos', 'Ley de Infraestructura "
    "de "
    "la Calidad', '27/12/20', '')<sentenciasql/>\r\n"
    "<\\insert><sDocRegulaciones><9001><TIPO><DIA><DOCUMENTO><ACUERDO DEL DIA><ARCHIVO><Acuerdo del dia.rtf>"
    "<insert/>\r\n"
    "<\\insert><sFraccionesCortas><9001><FRACCION><84713001><DECRIPCIONCORTA><COMPUTADORAS PORTATILES>"
    "<DESCRIPCIONLARGA><Computadoras portatiles de menos de 10 kg.><insert/>\r\n"
    "<\\insert><sInformacionGeneral><9001><FRACCION><87032301><TIPOOPERACION><1><ORDEN><1>"
    "<LEYENDA><Leyenda del dia: vehiculos con permiso previo.><insert/>\r\n";

// The document the regulation names, in the program folder's "Documentos".
const char kDocument[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
    "\\pard\\b\\f0\\fs24 ACUERDO DEL DIA DE UN AGENTE ADUANAL\\b0\\par\r\n}\r\n";

// The data package that the update source offers in step 7.
const QString kPackage = QStringLiteral("20991231-001kavel_log.zip");
const char kPackageLog[] =
    "<\\sentenciasql>INSERT INTO sInformacionGeneral (SYSID, FRACCION, TIPOOPERACION, ORDEN, LEYENDA) "
    "VALUES (9002, '84713001', 1, 1, 'Leyenda del paquete.')<sentenciasql/>\r\n";

const QString kCompany = QStringLiteral("DIA");
const QString kCompanyName = QStringLiteral("Importadora del Dia SA de CV");

// A stored amount as digits without trailing zeros ("3000.0000" -> "3000").
QString plain(QString v) {
  v = v.trimmed();
  if (v.contains(QLatin1Char('.'))) {
    while (v.endsWith(QLatin1Char('0'))) v.chop(1);
    if (v.endsWith(QLatin1Char('.'))) v.chop(1);
  }
  return v;
}

// Dark pixels (each channel below 128) of `image` in `band`.
int darkPixels(const QImage& image, const QRect& band) {
  int dark = 0;
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128) ++dark;
    }
  return dark;
}

// Types the whole path into the file dialog's name entry and accepts it, as
// the user would; the folder the dialog shows does not matter then.
void chooseFile(QFileDialog* dialog, const QString& path) {
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(name);
  name->setText(path);
  QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
}

// True when a cell of `model` shows `text`.
bool holds(const QAbstractItemModel* model, const QString& text) {
  for (int c = 0; c < model->columnCount(); ++c)
    if (orvek::test::rowWith(model, c, text) >= 0) return true;
  return false;
}

QString backendFolderName(Backend backend) {
  return backend == Backend::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

}  // namespace

// A customs broker's whole day, once per backend, through the real program:
// start-up and its connection dialog on a fresh demo database with a data
// update of the test's own, the frame's menus and launcher, the windows they
// open, a loopback SMTP server for the mail and a loopback HTTP source for the
// update, then a second start on the same folder. The files the day writes are
// kept per backend below the test's build folder and compared at the end.
class WholeDayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(keys_.isValid());
    qputenv("ORVEK_KEY_FILE", keys_.filePath(QStringLiteral("user.key")).toUtf8());
    test::clearProxyEnvironment();
    const auto [publicKey, secretKey] = admin::PackageVerifier::newKeyPair();
    publicKey_ = publicKey;
    secretKey_ = secretKey;
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
    shell::setUserQuestionSink([this](const QString&, const QString& x) {
      questions_ << x;
      return true;
    });
    // A message box that a step does not wait for is noted and closed, so that
    // the day goes on and reports it; so is a window that a step never reached
    // and that would otherwise hold the day for good.
    boxWatch_.setInterval(50);
    connect(&boxWatch_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages_ << box->windowTitle() + '|' + box->text();
        boxIcons_ << box->icon();
        box->done(0);
        return;
      }
      if (modal != stuck_) {
        stuck_ = modal;
        stuckSince_.start();
        return;
      }
      if (!modal || stuckSince_.elapsed() < 90000) return;
      messages_ << QStringLiteral("left open: %1 \"%2\"")
                       .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
      else
        modal->close();
    });
    boxWatch_.start();
  }

  void cleanupTestCase() {
    boxWatch_.stop();
    shell::setUserMessageSink({});
    shell::setUserQuestionSink({});
  }

  void theDay_data() { test::addBackendRows(); }

  void theDay() {
    QFETCH(Backend, backend);
    backend_ = backend;
    std::unique_ptr<test::TestDatabase> postgres;
    if (backend == Backend::Postgres) {
      postgres = std::make_unique<test::TestDatabase>(Backend::Postgres);
      if (!postgres->available()) QSKIP(qPrintable(postgres->unavailableReason()));
      postgresName_ = postgres->databaseName();
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    folder_ = folder.path();
    qputenv("ORVEK_PROGRAM_DIR", QFile::encodeName(folder_));
    output_ = QDir(QCoreApplication::applicationDirPath())
                  .filePath(QStringLiteral("whole_day/") + backendFolderName(backend));
    QDir(output_).removeRecursively();
    QVERIFY(QDir().mkpath(output_));

    smtp_ = std::make_unique<test::SmtpSink>();
    if (!smtp_->start({})) QSKIP(qPrintable(smtp_->reason()));
    QTemporaryDir site;
    QVERIFY(site.isValid());
    site_ = site.path();
    http_ = std::make_unique<test::LoopbackServer>();
    if (!http_->startHttp(site_)) QSKIP(qPrintable(http_->reason()));

    QElapsedTimer clock;
    clock.start();
    prepareFolder(postgres.get());
    if (QTest::currentTestFailed()) return;
    offerPackage();
    if (QTest::currentTestFailed()) return;
    qInfo("%s: demo database and data update: %lld ms", qPrintable(backendFolderName(backend)),
          clock.elapsed());

    runProgram({{"1 connect: the frame and the launcher", &WholeDayTest::stepConnect},
                {"2 tariff browse", &WholeDayTest::stepTariff},
                {"3 US tariff", &WholeDayTest::stepUsTariff},
                {"4 company and quotation", &WholeDayTest::stepQuotation},
                {"5 preview and mail", &WholeDayTest::stepReport},
                {"6 converter, printed tariff, Interfaz 1, work sheet", &WholeDayTest::stepOutputs},
                {"7 update", &WholeDayTest::stepUpdate}});
    if (QTest::currentTestFailed()) return;
    runProgram({{"8 second start", &WholeDayTest::stepSecondStart}});
    if (QTest::currentTestFailed()) return;
    finished_ << backend;
    smtp_.reset();
    http_.reset();
  }

  // The files of steps 5 and 6 are the same on both backends.
  void theFilesAreTheSameOnBothBackends() {
    if (!finished_.contains(Backend::Sqlite) || !finished_.contains(Backend::Postgres))
      QSKIP("the day did not run on both backends in this run");
    const QDir base(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("whole_day")));
    const QDir sqlite(base.filePath(backendFolderName(Backend::Sqlite)));
    const QDir postgres(base.filePath(backendFolderName(Backend::Postgres)));
    const QStringList names = sqlite.entryList(QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    QCOMPARE(postgres.entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names)
      QVERIFY2(test::readAll(sqlite.filePath(name)) == test::readAll(postgres.filePath(name)),
               qPrintable(name));
  }

 private:
  using Step = void (WholeDayTest::*)();
  struct NamedStep {
    const char* name;
    Step step;
  };

  // The demo database built on the backend, the day's data update applied by
  // the interpreter, the document it names, and the settings of the connection
  // dialog (which connects by itself) and of the update packages' key.
  void prepareFolder(const test::TestDatabase* postgres) {
    const QString built = test::buildDemoDatabase(folder_, postgres);
    QVERIFY2(built.isEmpty(), qPrintable(built));
    const QString ini = QDir(folder_).filePath(QStringLiteral("Orvek.ini"));
    QVERIFY(platform::writeIniValue(ini, QStringLiteral("FM3MSS"), QStringLiteral("AutoLogon"),
                                    QStringLiteral("1"))
                .ok());
    QVERIFY(platform::writeIniValue(ini, QStringLiteral("PAQUETES"), QStringLiteral("ClavePublica"),
                                    QString::fromLatin1(publicKey_))
                .ok());
    const QString update = QStringLiteral("Actualizaciones/20240102-001kavel_log.log");
    QVERIFY(test::writeAll(QDir(folder_).filePath(update), QByteArray(kDataUpdate)));
    const test::ProcessRun applied = test::runProcess(
        QDir(test::toolFolder()).filePath(QStringLiteral("orvek_apply_updates")), {update}, folder_);
    QVERIFY2(applied.exitCode == 0, qPrintable(applied.output));
    QVERIFY(test::writeAll(
        QDir(folder_).filePath(QStringLiteral("Documentos/Regulaciones/DIA/Acuerdo del dia.rtf")),
        QByteArray(kDocument)));
  }

  // The office's update source (HTTP, as the configuration window keeps it)
  // offers one signed data package; the frame's check at start finds it.
  void offerPackage() {
    const QString zip = QDir(site_).filePath(kPackage);
    QCOMPARE(test::makeZip(zip, {{"20991231-001kavel_log.log", QByteArray(kPackageLog)}}), QString());
    QCOMPARE(test::signPackage(zip, secretKey_), QString());
    QVERIFY(test::writeAll(QDir(site_).filePath(QStringLiteral("indice.log")),
                           (kPackage + QStringLiteral("|%1\r\n").arg(QFile(zip).size())).toLatin1()));
    QVERIFY(test::writeAll(QDir(site_).filePath(QStringLiteral("Actualizaciones.log")), QByteArray()));
    source_ = column(QStringLiteral("SELECT tipoactualizacion FROM sconfiguracion"));
    exec(QStringLiteral("UPDATE sconfiguracion SET tipoactualizacion = 'HTTP', paginahttp = "
                        "'http://127.0.0.1:%1/', rutaservidor = '%2'")
             .arg(http_->port())
             .arg(QDir(folder_).filePath(QStringLiteral("Servidor"))));
    QVERIFY(QDir().mkpath(QDir(folder_).filePath(QStringLiteral("Servidor"))));
    counters_ = column(QStringLiteral("SELECT fechaultimaact || '|' || consecutivoact FROM sconfiguracion"));
  }

  // One run of the program on the folder: start-up with its connection dialog,
  // the frame, the steps in order (each timed; the first failure ends the
  // day), and "Salir" of the frame's menu.
  void runProgram(std::vector<NamedStep> steps) {
    frame_ = nullptr;
    bool frameMade = false;
    shell::ProgramOptions options;
    options.workingFolder = folder_;
    options.arguments = {QStringLiteral("/netall")};
    options.instanceLockFolder = QDir(folder_).filePath(QStringLiteral("lock"));
    options.createFrame = [this, steps, &frameMade](shell::StartupSession& session) -> QWidget* {
      QWidget* made = shell::createMainFrame(session);
      frameMade = made != nullptr;
      frame_ = qobject_cast<shell::MainFrame*>(made);
      if (!frame_) return made;
      QTimer::singleShot(0, frame_, [this, steps] {
        for (const NamedStep& s : steps) {
          QElapsedTimer clock;
          clock.start();
          (this->*s.step)();
          qInfo("%s: step %s: %lld ms", qPrintable(backendFolderName(backend_)), s.name, clock.elapsed());
          if (!QTest::currentTestFailed() && !messages_.isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("messages in step ") + QString::fromLatin1(s.name) +
                                    ":\n" + messages_.join('\n')),
                         __FILE__, __LINE__);
          }
          if (QTest::currentTestFailed()) break;
        }
        closeProgram();
      });
      return made;
    };
    const int rc = shell::ProgramMain(options);
    QVERIFY(frameMade);
    QCOMPARE(rc, 0);
  }

  // Closes what a failed step left open, then "Salir".
  void closeProgram() {
    for (int i = 0; i < 20; ++i) {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) break;
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
      else
        modal->close();
      QCoreApplication::processEvents();
    }
    if (frame_) frame_->menuAction(QStringLiteral("Salir"))->trigger();
  }

  // Runs `action` with the program's message boxes shown as the user sees
  // them (the watch notes and closes each): their texts stay in messages_,
  // their icons are returned.
  QList<QMessageBox::Icon> withShownBoxes(const std::function<void()>& action) {
    boxIcons_.clear();
    const shell::UserMessageSink sink = shell::setUserMessageSink({});
    action();
    shell::setUserMessageSink(sink);
    return std::exchange(boxIcons_, {});
  }

  template <typename T>
  T* mdiWindow() const {
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
      if (auto* w = qobject_cast<T*>(sub->widget())) return w;
    return nullptr;
  }

  // Runs `use` on a connection of the test's own to the day's database,
  // closed again before the program goes on.
  QString onCheckConnection(const std::function<QString(const QSqlDatabase&)>& use) {
    const QString name = QStringLiteral("orvek_whole_day_check");
    QString out;
    {
      QSqlDatabase c;
      if (backend_ == Backend::Sqlite) {
        c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(test::sqliteDatabaseFile(folder_));
      } else {
        const auto server = test::postgresServer();
        c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        c.setDatabaseName(postgresName_);
        c.setHostName(server->host);
        c.setPort(server->port);
        c.setUserName(server->user);
        c.setPassword(server->password);
      }
      if (c.open())
        out = use(c);
      else
        QTest::qFail(qPrintable(QStringLiteral("check connection: ") + c.lastError().text()), __FILE__,
                     __LINE__);
      c.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
  }
  // The first column of `statement`'s rows, trimmed and joined by blanks.
  QString column(const QString& statement) {
    return onCheckConnection(
        [&statement](const QSqlDatabase& c) { return test::joinedColumn(c, statement); });
  }
  void exec(const QString& statement) {
    onCheckConnection([&statement](const QSqlDatabase& c) {
      test::execOrFail(c, statement);
      return QString();
    });
  }

  // 1. The dialog connected by its settings; the frame shows the launcher.
  void stepConnect() {
    QVERIFY(frame_->isVisible());
    QVERIFY(frame_->windowTitle().startsWith(QStringLiteral("ORVEK")));
    QVERIFY(!frame_->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(frame_->mdiArea()->subWindowList().first()->objectName(), QStringLiteral("VentMenuVertical"));
    QCOMPARE(column(QStringLiteral("SELECT estado FROM gaccesos ORDER BY consecutivo")).split(' ').last(),
             QStringLiteral("ABIERTO"));
    // The check of the update source at start found the package.
    QVERIFY(eventually([this] { return !messages_.isEmpty(); }));
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_.first().startsWith(QStringLiteral("Actualización|Existen actualizaciones pendientes")),
             qPrintable(messages_.first()));
    messages_.clear();
  }

  // 2. The tariff browse: a code, a word, a synonym added in the synonym window,
  // the data update's rows in the measure tabs and its regulation's document.
  void stepTariff() {
    frame_->menuAction(QStringLiteral("Consulta de Fracciones Arancelarias Mexicanas"))->trigger();
    auto* browse = tariff::BrowseFraccionesMexicanasNewWindow::instance();
    QVERIFY(browse);
    QVERIFY(eventually([browse] { return browse->listReady() && !browse->busy(); }));
    const auto settled = [browse](const char* code) {
      return eventually([browse, code] {
        return !browse->busy() && browse->browse().currentLine().fraccion == QLatin1String(code);
      });
    };

    test::typeAndEnter(browse->locatorEntry(), QStringLiteral("87032301"));
    QVERIFY(settled("87032301"));

    // A word: the quick search hands its line back.
    whenShown<tariff::VentBuscarFracciones>(
        [](tariff::VentBuscarFracciones* d) {
          QVERIFY(eventually([d] { return !d->busy() && d->list()->currentIndex().isValid(); }));
          QTest::keyClicks(d->searchEntry(), QStringLiteral("COMPU"));
          QTest::keyClick(d->searchEntry(), Qt::Key_Return);
          QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
          QVERIFY(eventually([d] { return !d->isVisible(); }));
        },
        kTries, kIntervalMs);
    QTest::mouseClick(browse->searchButton(), Qt::LeftButton);
    QVERIFY(settled("84713001"));

    // A synonym added in the synonym window finds its line.
    whenShownThenDone<tariff::VentBuscarSinonimo>([](tariff::VentBuscarSinonimo* d) {
      d->fraccionEntry()->setText(QStringLiteral("87032301"));
      d->sinonimoEntry()->setText(QStringLiteral("Sedan familiar"));
      d->addButton()->click();
      test::typeAndEnter(d->searchEntry(), QStringLiteral("sedan"));
      QCOMPARE(d->list()->currentIndex().siblingAtColumn(2).data().toString(),
               QStringLiteral("Sedan familiar"));
      d->selectButton()->click();
      QVERIFY(eventually([d] { return !d->isVisible(); }));
    });
    QTest::mouseClick(browse->synonymButton(), Qt::LeftButton);
    QVERIFY(settled("87032301"));
    QCOMPARE(messages_, QStringList{QString::fromUtf8("Sistema|Sinónimo agregado.")});
    messages_.clear();

    // Synonyms uploaded from a CSV file; the end is told with the information icon.
    const QString csv = QDir(folder_).filePath(QStringLiteral("sinonimos.csv"));
    QVERIFY(test::writeAll(csv, "Camioneta familiar,87032301,\r\n"));
    frame_->menuAction(QString::fromUtf8("Subir Sinónimos desde archivo CSV."))->trigger();
    auto* upload = mdiWindow<tariff::VentSubirInfo>();
    QVERIFY(upload);
    whenShown<QFileDialog>([csv](QFileDialog* dialog) { chooseFile(dialog, csv); }, kTries, kIntervalMs);
    QTest::mouseClick(upload->lookupButton(), Qt::LeftButton);
    QCOMPARE(upload->fileEntry()->text(), csv);
    QSignalSpy uploaded(upload, &tariff::VentSubirInfo::processed);
    const QList<QMessageBox::Icon> icons = withShownBoxes([&] {
      QTest::mouseClick(upload->processButton(), Qt::LeftButton);
      QVERIFY(uploaded.count() > 0 || uploaded.wait(30000));
    });
    QCOMPARE(messages_, QStringList{"Sistema|El proceso fue terminado satisfactoriamente!"});
    QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Information});
    messages_.clear();
    QCOMPARE(column(QStringLiteral("SELECT fraccion FROM ssinonimosfraccion WHERE sinonimo = 'Camioneta "
                                   "familiar'")),
             QStringLiteral("87032301"));

    // The data update's legend and measure rows.
    QVERIFY(eventually([browse] {
      return (browse->sheet()->legend()->toPlainText() + browse->informacionGeneral()->toPlainText())
          .contains(QStringLiteral("Leyenda del dia"));
    }));
    tariff::MeasureSheet* sheet = browse->sheet();
    sheet->setCurrentIndex(static_cast<int>(tariff::Tab::Tlc));
    QVERIFY(eventually([browse, sheet] {
      return !browse->busy() && holds(sheet->childModel(tariff::Tab::Tlc), QStringLiteral("JPN"));
    }));
    sheet->setCurrentIndex(static_cast<int>(tariff::Tab::Regulaciones));
    QVERIFY(eventually([browse] { return !browse->busy(); }));
    QTableView* regulations = sheet->statementView(tariff::StatementList::Regulations);
    QAbstractItemModel* model = regulations->model();
    QVERIFY(eventually([model] { return model->rowCount() == 1; }));

    // Neither the tab switch nor the focus opens a form; a click on the row
    // opens the regulation with its document.
    QVERIFY(!QApplication::activeModalWidget());
    int forms = 0;
    QString document;
    whenShown<measures::UpdateRegulaciones>(
        [&forms, &document](measures::UpdateRegulaciones* f) {
          ++forms;
          document = f->document()->view()->toPlainText();
          f->done(QDialog::Accepted);
        },
        kTries, kIntervalMs);
    regulations->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(forms, 0);
    const QModelIndex first = model->index(0, 0);
    QTest::mouseClick(regulations->viewport(), Qt::LeftButton, {}, regulations->visualRect(first).center());
    QVERIFY(eventually([&forms] { return forms == 1; }));
    QVERIFY2(document.contains(QStringLiteral("ACUERDO DEL DIA DE UN AGENTE ADUANAL")), qPrintable(document));
  }

  // 3. "  Tarifa  USA" and back; the US word search finds a known line.
  void stepUsTariff() {
    auto* browse = tariff::BrowseFraccionesMexicanasNewWindow::instance();
    QVERIFY(browse);
    // The first US line whose description holds the word, read from the table.
    const QString known = column(QStringLiteral("SELECT fraccion_sin_punto FROM sfracciones_usa WHERE "
                                                "upper(descripcion) LIKE '%HORSES%' ORDER BY consecutivo"))
                              .section(QLatin1Char(' '), 0, 0);
    QVERIFY(!known.isEmpty());
    QString found;
    QString shownFirst;
    whenShown<QDialog>(
        [&found, &shownFirst, known](QDialog* dialog) {
          auto* us = dialog->findChild<tariff::BrowseFraccionesUSA*>();
          QVERIFY(us);
          QVERIFY(eventually([us] { return us->listReady() && us->currentLine(); }));
          shownFirst = us->currentLine()->fraccionSinPunto;
          whenShown<tariff::VentBuscarPalabraFraccUSA>(
              [&found, known](tariff::VentBuscarPalabraFraccUSA* search) {
                search->wordEntry()->setText(QStringLiteral("horses"));
                search->search();
                QVERIFY(
                    eventually([search] { return !search->searching() && search->model()->rowCount() > 0; }));
                const int row = test::rowWith(search->model(),
                                              tariff::VentBuscarPalabraFraccUSA::FraccionSinPunto, known);
                QVERIFY(row >= 0);
                found = known;
                search->list()->setCurrentIndex(search->model()->index(row, 0));
                search->selectButton()->click();
                QVERIFY(eventually([search] { return !search->isVisible(); }));
              },
              kTries, kIntervalMs);
          us->wordSearchButton()->click();
          QVERIFY(eventually([us, known] {
            return !us->busy() && us->currentLine() && us->currentLine()->fraccionSinPunto == known;
          }));
          us->closeButton()->click();
        },
        kTries, kIntervalMs);
    // The US line is looked up in the background before the US browse opens.
    browse->usTariffButton()->click();
    QVERIFY(eventually([&found, &shownFirst] { return !shownFirst.isEmpty() && !found.isEmpty(); }));
    QVERIFY2(shownFirst.startsWith(QStringLiteral("870323")), qPrintable(shownFirst));
    QCOMPARE(found, known);
    QVERIFY(eventually([browse] { return !browse->busy(); }));
    QCOMPARE(browse->browse().currentLine().fraccion, QStringLiteral("87032301"));
    QVERIFY(!QApplication::activeModalWidget());
  }

  // 4. A company and a quotation of three lines in dollars through the forms.
  void stepQuotation() {
    frame_->menuAction(QStringLiteral("Cotizador de Impuestos"))->trigger();
    auto* window = mdiWindow<quotation::VentCotizador>();
    QVERIFY(window);
    QVERIFY(eventually([window] { return window->listReady(); }));

    // The company form, moved by the user before "Aceptar": its place is kept (step 8).
    whenShownThenDone<quotation::UpdateEmpresas>(
        [this](quotation::UpdateEmpresas* form) {
          form->entry(QStringLiteral("CLAVE_EMPRESA"))->setText(kCompany);
          form->entry(QStringLiteral("NOMBRE"))->setText(kCompanyName);
          // Made smaller first, so that the moved form lies wholly on the test's
          // screen and is not brought back onto it at the next opening.
          form->resize(600, 480);
          form->move(QPoint(61, 47));
          QVERIFY(eventually([form] { return form->pos() == QPoint(61, 47); }));
          QVERIFY(form->screen()->availableGeometry().contains(form->frameGeometry()));
          companyPlace_ = form->geometry();
          form->acceptButton()->click();
        },
        kTries);
    window->button(QStringLiteral("empresaNuevo"))->click();
    QVERIFY(eventually([window] { return window->currentCompany() == kCompany; }));

    // The line forms, one after the other as the quotation form opens them; the
    // fourth is cancelled.
    struct Line {
      const char* fraccion;
      const char* valor;
      const char* tasa;
      const char* dta;
    };
    static const Line typedLines[] = {{"87032301", "1000", "20", "8 AL MILLAR"},
                                      {"84713001", "1500", "5", "8 AL MILLAR"},
                                      {"01012101", "500", "10", "1.76 AL MILLAR"}};
    int lines = 0;
    std::function<void(int)> nextLine = [&nextLine, &lines](int index) {
      whenShown<quotation::UpdateCotizacionPartida>(
          [&nextLine, &lines, index](quotation::UpdateCotizacionPartida* line) {
            if (index == 3) {
              line->cancelButton()->click();
              return;
            }
            const Line& l = typedLines[index];
            // The general rate: the demo database holds no treaty rates.
            line->tipoTasa()->setEditText(QStringLiteral("General"));
            line->tipoTasa()->lineEdit()->setModified(true);
            emit line->tipoTasa()->lineEdit()->editingFinished();
            line->fraccion()->setText(QString::fromLatin1(l.fraccion));
            line->fraccion()->setModified(true);
            emit line->fraccion()->editingFinished();
            if (!line->tasaManual()->isChecked()) line->tasaManual()->click();
            line->tasaImpo()->setText(QString::fromLatin1(l.tasa));
            line->valor()->setText(QString::fromLatin1(l.valor));
            line->tasaDta()->setEditText(QString::fromLatin1(l.dta));
            line->saveButton()->click();
            if (line->isVisible()) return;
            ++lines;
            nextLine(index + 1);
          },
          kTries, kIntervalMs);
    };
    whenShownThenDone<quotation::UpdateCotizacion>(
        [&nextLine](quotation::UpdateCotizacion* form) {
          form->empresa()->setEditText(kCompany);
          form->companyChosen();
          const std::pair<const char*, const char*> typed[] = {
              {"TIPOCAMBIO", "20"}, {"FLETES", "60"},   {"INCREMENTABLES", "0"},
              {"BODEGA", "10"},     {"FLETESCA", "20"}, {"SERVICIOSCOMPLEMENTARIOS", "100"},
              {"GASTOS", "50"},     {"FLETEAA", "0"},   {"TOTALHONORARIOS", "1500"}};
          for (const auto& [field, value] : typed) {
            QLineEdit* e = form->entry(QString::fromLatin1(field));
            QVERIFY2(e, field);
            e->setText(QString::fromLatin1(value));
          }
          form->moneda()->setCurrentText(QStringLiteral("Dolares"));
          form->ivaRate()->setCurrentIndex(form->ivaRate()->findData(16));
          form->ivaAaRate()->setCurrentIndex(form->ivaAaRate()->findData(16));
          if (form->prevalidar()->isChecked()) form->prevalidar()->click();
          nextLine(0);
          form->newLineButton()->click();
          QCOMPARE(form->lines()->rowCount(), 3);
          form->acceptButton()->click();
        },
        kTries);
    window->button(QStringLiteral("cotizacionNuevo"))->click();
    QCOMPARE(lines, 3);
    QVERIFY(eventually([window] { return window->listReady() && !window->currentNumber().isEmpty(); }));
    number_ = window->currentNumber();
    QVERIFY2(number_.endsWith(QStringLiteral("-") + kCompany), qPrintable(number_));
    questions_.clear();

    // The stored totals, worked by hand: exchange rate 20, freight 60 over goods
    // of 1000 + 1500 + 500 dollars (share 0.02); lines at 20 %, 5 % and 10 %;
    // DTA 8 per thousand on the first two, 1.76 on the third.
    //   customs value in pesos: (1020 + 1530 + 510) x 20 = 61200
    //   IGIE: 20400 x 20 % + 30600 x 5 % + 10200 x 10 % = 4080 + 1530 + 1020 = 6630
    //   DTA: 20000 x 0.008 + 30000 x 0.008 + 10000 x 0.00176 = 160 + 240 + 17.6 = 417.6
    //   IVA: (6630 + 417.6 + 61200) x 16 % = 10919.616
    //   taxes: 10919.616 + 417.6 + 6630 = 17967.216
    //   foreign account: (10 + 20) dollars x 20 = 600
    //   broker's account: 1500 + 100 + 50 + IVA (1650 x 16 % = 264) = 1914
    //   total: 17967.216 + 600 + 1914 = 20481.216
    QStringList fields;
    for (const char* f : {"valormercancia", "totalmercancia", "igie", "dta", "iva", "ieps", "totalimpo",
                          "totalca", "ivaaa", "contribuiciones", "total"})
      fields << QStringLiteral("coalesce(%1, 0)").arg(QString::fromLatin1(f));
    const QString stored = column(QStringLiteral("SELECT %1 FROM scotizaciones WHERE numcotizacion = '%2'")
                                      .arg(fields.join(QStringLiteral(" || '|' || ")), number_));
    QStringList values;
    for (const QString& v : stored.split('|')) values << plain(v);
    QCOMPARE(values.join('|'),
             QStringLiteral("3000|3060|6630|417.6|10919.616|0|17967.216|30|264|1914|20481.216"));
  }

  // 5. The preview's first page shows its header whatever pen the painter
  // starts with; "Correo" writes the PDF and sends it to the loopback server.
  void stepReport() {
    auto* window = mdiWindow<quotation::VentCotizador>();
    QVERIFY(window);
    bool previewed = false;
    whenShown<report::ReportPreviewer>(
        [this, &previewed](report::ReportPreviewer* previewer) {
          auto* page = previewer->findChild<report::PageView*>();
          QVERIFY(page);
          QCOMPARE(previewer->currentPage(), 1);
          page->resize(850, 1100);
          QImage asShown(page->size(), QImage::Format_RGB32);
          page->render(&asShown);
          // Drawn by a painter that starts with a white pen, a white brush and a
          // large font, as a previewer under a dark desktop theme starts, the page
          // looks the same and its header holds dark ink.
          QCOMPARE(output::test::pageInkFault(previewer->pages(), 0), QString());
          const QRect header(0, 0, page->width(), page->height() / 5);
          const int dark = darkPixels(asShown, header);
          QVERIFY2(dark > 0, "the header area is blank");
          asShown.save(QDir(folder_).filePath(QStringLiteral("preview.png")));
          previewed = true;
          previewer->reject();
        },
        kTries, kIntervalMs);
    window->button(QStringLiteral("imprimir"))->click();
    QVERIFY(previewed);
    messages_.clear();

    // The office's mail server, as the configuration window keeps it.
    exec(QStringLiteral("UPDATE sconfiguracion SET emailsmtp = '127.0.0.1', emailpuerto = %1, "
                        "correoelectronico = 'agencia@orvek.mx'")
             .arg(smtp_->port()));
    bool mailed = false;
    whenShown<admin::VentEmail>(
        [this, &mailed](admin::VentEmail* mail) {
          mail->toEdit()->setText(QStringLiteral("cliente@importadora.mx"));
          QVERIFY(mail->send());
          QVERIFY(eventually([this] { return !messages_.isEmpty(); }));
          QCOMPARE(messages_, QStringList{"Envio de Correos.|Correo(s) Enviados correctamente."});
          messages_.clear();
          mailed = true;
        },
        kTries, kIntervalMs);
    window->button(QStringLiteral("correo"))->click();
    QVERIFY(mailed);
    QVERIFY(smtp_->waitForMessages(1));
    const QJsonArray attachments =
        smtp_->messages().at(0).toObject()[QStringLiteral("attachments")].toArray();
    QCOMPARE(attachments.size(), 1);
    const QString pdf = QDir(folder_).filePath(QStringLiteral("PDFs/%1.pdf").arg(number_));
    const QByteArray bytes = test::readAll(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(test::readAll(attachments.at(0).toObject()[QStringLiteral("file")].toString()), bytes);
    const test::ProcessRun text = test::runProcess(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, folder_);
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.output.contains(number_), qPrintable(text.output));
    QVERIFY2(text.output.contains(kCompanyName), qPrintable(text.output));
    // Kept for the comparison of the backends, without the day's date and time.
    QString kept = text.output;
    kept.replace(QRegularExpression(QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2})?\\b")),
                 QStringLiteral("hh:mm"));
    QVERIFY(test::writeAll(QDir(output_).filePath(QStringLiteral("5-quotation.txt")), kept.toUtf8()));
  }

  // 6. The unit converter; the printed tariff of chapter 87 as a workbook;
  // Interfaz 1 for the chapter; a work sheet of two lines and its CSV.
  void stepOutputs() {
    frame_->menuAction(QStringLiteral("Convertidor de Unidades (F12)"))->trigger();
    auto* converter = mdiWindow<quotation::VentConversiones>();
    QVERIFY(converter);
    QVERIFY(eventually([&] { return !converter->busy(); }));
    const auto from = converter->fromUnits()->findItems(QStringLiteral("Kilogramo"), Qt::MatchExactly);
    QVERIFY(!from.isEmpty());
    converter->fromUnits()->setCurrentItem(from.first());
    QVERIFY(eventually([&] { return !converter->busy(); }));
    const auto to = converter->toUnits()->findItems(QStringLiteral("Libra"), Qt::MatchExactly);
    QVERIFY(!to.isEmpty());
    converter->toUnits()->setCurrentItem(to.first());
    converter->quantity()->clear();
    QTest::keyClicks(converter->quantity(), QStringLiteral("10"));
    QTest::keyClick(converter->quantity(), Qt::Key_Return);
    QVERIFY(eventually([&] { return !converter->busy(); }));
    const QString converted = converter->result()->text();
    QVERIFY2(converted.startsWith(QStringLiteral("10 Kilogramo = 22.046")), qPrintable(converted));
    QVERIFY(test::writeAll(QDir(output_).filePath(QStringLiteral("6-converter.txt")), converted.toUtf8()));
    QTest::mouseClick(converter->closeButton(), Qt::LeftButton);
    QVERIFY(eventually([this] { return !frame_->isWindowOpen(QStringLiteral("VentConversiones")); }));

    const QString lines87 = column(QStringLiteral(
        "SELECT count(*) FROM sfracciones WHERE nivel = 5 AND fraccion BETWEEN '87010101' AND '87169999'"));
    QVERIFY(lines87.toInt() > 100);

    // The printed tariff of the chapter's lines to a workbook.
    frame_->menuAction(QString::fromUtf8("Impresión de Tarifa Arancelaria"))->trigger();
    auto* printed = mdiWindow<output::VentPrintTarifa>();
    QVERIFY(printed);
    QTest::mouseClick(printed->choiceButton(output::TarifaChoice::PorFraccion), Qt::LeftButton);
    printed->firstLine()->setText(QStringLiteral("87010101"));
    printed->lastLine()->setText(QStringLiteral("87169999"));
    const QString workbook = QDir(folder_).filePath(QStringLiteral("capitulo87.xlsx"));
    whenShown<QFileDialog>([workbook](QFileDialog* dialog) { chooseFile(dialog, workbook); }, kTries,
                           kIntervalMs);
    bool exported = false;
    connect(printed, &output::VentPrintTarifa::exportFinished, this, [&exported] { exported = true; });
    const QList<QMessageBox::Icon> icons = withShownBoxes([&] {
      QTest::mouseClick(printed->excelButton(), Qt::LeftButton);
      QVERIFY2(exported || printed->exportProgress(), "the export did not start");
      QVERIFY2(QTest::qWaitFor([&exported] { return exported; }, 120000), qPrintable(messages_.join('\n')));
    });
    QCOMPARE(messages_, QStringList{"ORVEK |Documento realizado existosamente. "});
    QCOMPARE(icons, QList<QMessageBox::Icon>{QMessageBox::Information});
    messages_.clear();
    const test::XlsxSheet sheet = test::readXlsx(workbook);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QCOMPARE(static_cast<int>(sheet.rows.size()), lines87.toInt() + 1);
    QCOMPARE(sheet.rows[0].value(0), QString::fromUtf8("Fracción"));
    int car = -1;
    for (int r = 0; r < static_cast<int>(sheet.rows.size()); ++r)
      if (sheet.rows[size_t(r)].value(0) == QStringLiteral("8703.23.01")) car = r;
    QVERIFY(car > 0);
    const QString carDescription =
        column(QStringLiteral("SELECT descripcion FROM sfracciones WHERE fraccion = '87032301'"));
    QCOMPARE(sheet.rows[size_t(car)].value(2), carDescription);
    QString cells;
    for (const QStringList& row : sheet.rows) cells += row.join('\t') + '\n';
    QVERIFY(test::writeAll(QDir(output_).filePath(QStringLiteral("6-tariff-cells.txt")), cells.toUtf8()));
    printed->parentWidget()->close();

    // Interfaz 1 of the chapter's lines.
    frame_->menuAction(QStringLiteral("Generar Archivo"))->trigger();
    auto* interfaces = mdiWindow<output::VentGenerarArchivoVastera>();
    QVERIFY(interfaces);
    for (const char* caption : {"Incluir TLC", "Incluir PROSEC", "Incluir ALADI"})
      interfaces->option(output::interfaces::InterfaceLayout::Interfaz1, QString::fromUtf8(caption))
          ->setChecked(false);
    interfaces->mexFrom()->setText(QStringLiteral("87010101"));
    interfaces->mexTo()->setText(QStringLiteral("87169999"));
    if (interfaces->mexAll()->isChecked()) interfaces->mexAll()->click();
    const QString interfaz = QDir(folder_).filePath(QStringLiteral("interfaz1.txt"));
    whenShown<QFileDialog>([interfaz](QFileDialog* dialog) { chooseFile(dialog, interfaz); }, kTries,
                           kIntervalMs);
    QSignalSpy generated(interfaces, &output::VentGenerarArchivoVastera::runFinished);
    interfaces->generateButton(output::interfaces::InterfaceLayout::Interfaz1)->click();
    QVERIFY(generated.count() == 1 || generated.wait(120000));
    QCOMPARE(messages_, QStringList{"Sistema|Archivo generado exitosamente."});
    messages_.clear();
    const QByteArray interfazBytes = test::readAll(interfaz);
    // Two records per line: its import and its export.
    QCOMPARE(interfazBytes.count("\r\n"), 2 * lines87.toInt());
    QVERIFY(test::writeAll(QDir(output_).filePath(QStringLiteral("6-interfaz1.txt")), interfazBytes));
    interfaces->parentWidget()->close();

    // A work sheet of the company with two lines, and its CSV.
    opened_.clear();
    platform::ScopedShellOpenHooks desktop({[this](const QUrl& url) {
                                              opened_ << url.toLocalFile();
                                              return true;
                                            },
                                            nullptr,
                                            [](const QString&) { return std::optional<bool>(true); }});
    frame_->menuAction(QStringLiteral("Hojas de Trabajo"))->trigger();
    auto* sheets = mdiWindow<output::BrowsesHojasTrabajo>();
    QVERIFY(sheets);
    QString folio;
    whenShownThenDone<output::UpdatesHojasTrabajo>(
        [&folio](output::UpdatesHojasTrabajo* form) {
          form->empresaEdit()->setText(kCompany);
          for (const char* code : {"87032301", "84713001"}) {
            whenShownThenDone<output::UpdateHTDetalle>([code](output::UpdateHTDetalle* line) {
              line->fraccionEdit()->setText(QString::fromLatin1(code));
              QVERIFY(line->save());
            });
            form->newLineButton()->click();
          }
          QCOMPARE(form->lines()->rowCount(), 2);
          folio = form->folio();
          QVERIFY(form->save());
        },
        kTries);
    sheets->newButton()->click();
    QVERIFY2(folio.endsWith(QStringLiteral("-") + kCompany), qPrintable(folio));
    QVERIFY(eventually([sheets] { return sheets->list()->rowCount() == 1; }));
    sheets->list()->selectRow(0);
    const QString csvName = QDir(folder_).filePath(QStringLiteral("hoja"));
    whenShown<QFileDialog>([csvName](QFileDialog* dialog) { chooseFile(dialog, csvName); }, kTries,
                           kIntervalMs);
    sheets->csvButton()->click();
    const QByteArray csv = test::readAll(csvName + QStringLiteral(".csv"));
    QVERIFY2(csv.startsWith("Hoja de Trabajo:" + folio.toLatin1() + "\r\n"), csv.constData());
    QVERIFY2(csv.contains(",87032301,"), csv.constData());
    QCOMPARE(opened_, QStringList{csvName + QStringLiteral(".csv")});
    QVERIFY(test::writeAll(QDir(output_).filePath(QStringLiteral("6-worksheet.csv")), csv));
    questions_.clear();
    messages_.clear();
  }

  // 7. The update source offers one signed data package. A legend typed in
  // the office under the package's number makes its first run fail: the error
  // page, counters kept. With that legend gone, the window closed and opened
  // again starts on page 1 and offers the package again, which is applied:
  // success page, counters moved; opened again, page 1.
  void stepUpdate() {
    QAction* item = frame_->menuAction(QStringLiteral("Actualizar Sistema"));
    item->trigger();
    auto* window = mdiWindow<admin::VentGActualizacionSistema>();
    QVERIFY(window);
    QCOMPARE(window->page(), 1);
    exec(
        QStringLiteral("INSERT INTO sinformaciongeneral (sysid, fraccion, tipooperacion, orden, leyenda) "
                       "VALUES (9002, '84713001', 1, 2, 'Leyenda de la oficina.')"));
    window->continuar();
    QCOMPARE(window->page(), 3);
    window->actualizar();
    QVERIFY2(QTest::qWaitFor([window] { return window->page() == admin::VentGActualizacionSistema::Errores; },
                             120000),
             qPrintable(QStringLiteral("page %1\n").arg(window->page()) + messages_.join('\n') +
                        updateErrors(window)));
    messages_.clear();
    QCOMPARE(column(QStringLiteral("SELECT fechaultimaact || '|' || consecutivoact FROM sconfiguracion")),
             counters_);
    exec(QStringLiteral("DELETE FROM sinformaciongeneral WHERE sysid = 9002"));
    window = reopenUpdateWindow(item);
    QVERIFY(window);
    QCOMPARE(window->statusLabel()->text(), QStringLiteral("TIENE ACTUALIZACIONES PENDIENTES"));
    QCOMPARE(window->packageList()->topLevelItemCount(), 1);
    QCOMPARE(window->packageList()->topLevelItem(0)->text(1), kPackage);
    window->continuar();
    QCOMPARE(window->page(), 3);
    window->actualizar();
    QVERIFY2(QTest::qWaitFor([window] { return window->page() == admin::VentGActualizacionSistema::Exito; },
                             120000),
             qPrintable(QStringLiteral("page %1\n").arg(window->page()) + messages_.join('\n') +
                        updateErrors(window)));
    messages_.clear();
    const QString after =
        column(QStringLiteral("SELECT fechaultimaact || '|' || consecutivoact FROM sconfiguracion"));
    QCOMPARE(after, QStringLiteral("%1|1").arg(platform::dayNumberFromDate(QDate(2099, 12, 31))));
    QVERIFY(after != counters_);
    QCOMPARE(column(QStringLiteral("SELECT leyenda FROM sinformaciongeneral WHERE sysid = 9002")),
             QStringLiteral("Leyenda del paquete."));
    window = reopenUpdateWindow(item);
    QVERIFY(window);
    window->parentWidget()->close();
    QVERIFY(
        eventually([this] { return !frame_->isWindowOpen(QStringLiteral("VentGActualizacionSistema")); }));
    messages_.clear();
    // Back to the source of the morning, so that the next start checks nothing.
    exec(QStringLiteral("UPDATE sconfiguracion SET tipoactualizacion = '%1'").arg(source_));
  }

  // The rows of the update window's error page, one per line.
  static QString updateErrors(admin::VentGActualizacionSistema* window) {
    QString text;
    for (int i = 0; i < window->errorList()->topLevelItemCount(); ++i)
      text += QLatin1Char('\n') + window->errorList()->topLevelItem(i)->text(0) + QLatin1Char(' ') +
              window->errorList()->topLevelItem(i)->text(1);
    return text;
  }

  // Closes the update window and opens it again through its menu item: it
  // must start on page 1, with nothing said; null when it does not.
  admin::VentGActualizacionSistema* reopenUpdateWindow(QAction* item) {
    auto* window = mdiWindow<admin::VentGActualizacionSistema>();
    window->parentWidget()->close();
    if (!eventually([this] { return !frame_->isWindowOpen(QStringLiteral("VentGActualizacionSistema")); }))
      return nullptr;
    // The closed window goes as the event loop would take it away between two
    // clicks of the user (the steps run inside one pass of that loop).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!item->isEnabled()) return nullptr;
    item->trigger();
    if (!eventually([this] { return mdiWindow<admin::VentGActualizacionSistema>() != nullptr; }))
      return nullptr;
    window = mdiWindow<admin::VentGActualizacionSistema>();
    if (window->page() != 1 || !messages_.isEmpty()) {
      qWarning("reopened on page %d: %s", window->page(), qPrintable(messages_.join('\n')));
      return nullptr;
    }
    return window;
  }

  // 8. Started again on the same folder: the quotation is listed first and the
  // company form opens where the user left it.
  void stepSecondStart() {
    frame_->menuAction(QStringLiteral("Cotizador de Impuestos"))->trigger();
    auto* window = mdiWindow<quotation::VentCotizador>();
    QVERIFY(window);
    QVERIFY(eventually([window] { return window->listReady(); }));
    int company = -1;
    for (int r = 0; r < window->companies()->rowCount(); ++r)
      for (int c = 0; c < window->companies()->columnCount(); ++c)
        if (window->companies()->item(r, c) && window->companies()->item(r, c)->text().trimmed() == kCompany)
          company = r;
    QVERIFY(company >= 0);
    window->companies()->selectRow(company);
    QVERIFY(eventually([window] { return window->listReady() && window->quotations()->rowCount() > 0; }));
    QCOMPARE(window->quotations()->item(0, 0)->text().trimmed(), number_);
    QCOMPARE(window->currentNumber(), number_);

    QRect reopened;
    whenShownThenDone<quotation::UpdateEmpresas>(
        [&reopened](quotation::UpdateEmpresas* form) {
          reopened = form->geometry();
          form->cancelButton()->click();
        },
        kTries);
    window->button(QStringLiteral("empresaEditar"))->click();
    QVERIFY(reopened.isValid());
    QCOMPARE(reopened, companyPlace_);
    messages_.clear();
    questions_.clear();
  }

  QTemporaryDir keys_;
  QByteArray publicKey_;
  QByteArray secretKey_;
  QTimer boxWatch_;
  QPointer<QWidget> stuck_;
  QElapsedTimer stuckSince_;
  QStringList messages_;
  QStringList questions_;
  QList<Backend> finished_;
  Backend backend_ = Backend::Sqlite;
  QString folder_;
  QString output_;
  QString site_;
  std::unique_ptr<test::SmtpSink> smtp_;
  QList<QMessageBox::Icon> boxIcons_;
  std::unique_ptr<test::LoopbackServer> http_;
  shell::MainFrame* frame_ = nullptr;
  QString postgresName_;
  QString number_;
  QRect companyPlace_;
  QStringList opened_;
  QString source_;
  QString counters_;
};

QTEST_MAIN(WholeDayTest)
#include "whole_day_qtest.moc"
