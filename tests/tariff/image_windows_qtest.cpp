/*
 * Drives the picture windows through their real widgets, once for each database backend, against a
 * fixture rebuilt before each test function. The windows get the context built by context(), whose
 * callbacks write to messages_, countryPicks_ and older_ and whose selection points at selected_,
 * so a test clicks a button and then compares those records. Rows enter the table through the
 * insert form (addPicture) or directly (insertRow). The browse loads, counts and exports in the
 * background, so a test must wait until busy() is false before it relies on the list or on a
 * result.
 */
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "platform/day_numbers.h"
#include "platform/ui/shell_open.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/open_tariff_browses.h"
#include "tariff/parts_export.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_imagenes.h"
#include "tariff/ui/select_imagenes.h"
#include "tariff/ui/update_imagenes.h"

using namespace orvek;
using namespace orvek::tariff;
using test::Backend;

// The image browse, its form, the image picker and the parts report, on
// SQLite and PostgreSQL, offscreen.
class ImageWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // Adds global data rows: QtTest repeats the test functions for each row, and init() picks the
  // current backend with QFETCH_GLOBAL.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    // Skipping inside init() keeps the test function from running, so a machine without this
    // backend shows skips and not failures.
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    data_ = std::make_unique<data::DataContext>(data::orvekDictionary(), database_->db());
    reporter_ = std::make_unique<data::ScopedRecordingReporter>();
    QString error;
    // error keeps the first failure. Every later step runs only while it is empty, so the QVERIFY2
    // below names the first cause and not a follow-up error.
    for (const char* t : {"sFracciones", "sImagenes", "sEmpresas", "gPaises"})
      if (error.isEmpty()) error = fixture::createTable(*data_, t);
    if (error.isEmpty())
      error = fixture::insert(database_->db(), "sFracciones",
                              fixture::fraccion(1, "01012101", "0101.21.01", "00", "Caballos", 5));
    if (error.isEmpty())
      error = fixture::insert(database_->db(), "sEmpresas",
                              {{"CLAVE_EMPRESA", QString("ACME")}, {"NOMBRE", QString("Acme SA")}});
    // The stubbed country picker answers JPN and the lookup test types USA, so both must exist. XX
    // is left out because that test needs an unknown code.
    for (const char* c : {"JPN", "USA"})
      if (error.isEmpty()) error = fixture::insert(database_->db(), "gPaises", {{"CLAVEM3", QString(c)}});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // QtTest uses one object for the whole run, so records left by the previous test would show up
    // in the next. selected_ is not reset here; the test that compares it clears it first.
    messages_.clear();
    countryPicks_.clear();
    chosen_.clear();
    older_ = 0;
  }

  void cleanup() {
    // The data context works on the connection of database_, so it has to go before the database
    // does.
    data_.reset();
    reporter_.reset();
    database_.reset();
  }

  // Accepting a blank form must show the notice, keep the response at cancelled and store nothing.
  void aPictureNeedsAnExistingLine() {
    data_->table("sImagenes").clear();
    UpdateImagenes form(context(), *data_, forms::RequestInsert, nullptr);
    QCOMPARE(form.windowTitle(), QString("Agregar Imagen"));
    form.acceptButton()->click();
    QCOMPARE(messages_,
             QStringList{QString::fromUtf8("Sistema|En una oportunidad favor de capturar la fracción.")});
    QCOMPARE(form.response(), int(forms::ResponseCancelled));
    QCOMPARE(count(), 0);
  }

  void newPicturesFollowTheLargestNumberAndKeepTheirCompany() {
    QVERIFY(addPicture("ACME", "01012101") == 1);
    // Written past the form to leave a gap after number 1. The next picture gets 8, the largest
    // number plus one; counting the two rows would have given 3.
    QVERIFY(insertRow(7, "", "01012101", "", ""));
    QCOMPARE(addPicture("", "01012101"), 8);
    // The company key is stored and shown again on a change.
    data::Table& images = data_->table("sImagenes");
    // The form is given no key, only the data context it shares with this test. The picture to
    // change must therefore be fetched into the table before the form is built.
    images.setValue("CONSECUTIVO", 1);
    QVERIFY(images.open() && images.tryFetch("SIM:PKCONSECUTIVO"));
    UpdateImagenes form(context(), *data_, forms::RequestChange, nullptr);
    QCOMPARE(form.windowTitle(), QString("Editar Imagen"));
    QCOMPARE(form.empresa()->text(), QString("ACME"));
    images.close();
  }

  void lookupsOpenTheirPickers() {
    data_->table("sImagenes").clear();
    UpdateImagenes form(context(), *data_, forms::RequestInsert, nullptr);
    // A line that does not exist opens the tariff picker; leaving it keeps the text.
    form.fraccion()->setText("99999999");
    // The picker is modal, so lineAccepted() returns only after it closes. The timer has to be
    // queued beforehand: it fires in the picker's own event loop, and without it the test would
    // hang.
    QTimer::singleShot(0, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    QVERIFY(!form.lineAccepted());
    QCOMPARE(form.fraccion()->text(), QString("99999999"));
    // A country that does not exist opens the country picker, which gives its code.
    form.pais()->setText("XX");
    QVERIFY(form.countryAccepted());
    QCOMPARE(form.pais()->text(), QString("JPN"));
    QCOMPARE(countryPicks_, QStringList{"XX"});
    // USA is in the table, so the code is accepted without asking: the number of picks stays at
    // the one made for XX.
    form.pais()->setText("USA");
    QVERIFY(form.countryAccepted());
    QCOMPARE(countryPicks_.size(), 1);
  }

  void viewHandsTheLineOver() {
    QVERIFY(insertRow(1, "", "01012101", "P-1", ""));
    for (const bool browseOpen : {false, true}) {
      // An OpenTariffBrowse object counts as an open tariff browse for as long as it lives. With
      // it the line is only stored in selected_; without it openOlderBrowse must run once as well.
      std::unique_ptr<OpenTariffBrowse> token = browseOpen ? std::make_unique<OpenTariffBrowse>() : nullptr;
      selected_.clear();
      older_ = 0;
      auto* browse = new BrowseImagenes(context());
      browse->setAttribute(Qt::WA_DeleteOnClose);
      QSignalSpy gone(browse, &QObject::destroyed);
      browse->show();
      QVERIFY(test::eventually([&] { return !browse->busy(); }));  // the list is read in the background
      browse->viewButton()->click();
      QCOMPARE(selected_.value(), QString("01012101"));
      QCOMPARE(older_, browseOpen ? 0 : 1);
      QVERIFY(!browse->isVisible());
      // Closing a WA_DeleteOnClose window only posts its deletion, which is why isVisible() can
      // still be read above. No event loop runs here, so the deferred delete is delivered by hand
      // before the spy is checked.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCOMPARE(gone.count(), 1);
    }
  }

  void pickerListsPartNumbersByPartThenCompany() {
    QVERIFY(insertRow(1, "BETA", "01012101", "B-2", ""));
    // A part number of blanks only is left out of the picker, so five stored rows give four in the
    // list: A-1, B-2 of ACME, B-2 of BETA and C-3.
    QVERIFY(insertRow(2, "", "01012101", "   ", ""));
    QVERIFY(insertRow(3, "ACME", "01012101", "A-1", "/img/a.jpg"));
    QVERIFY(insertRow(4, "ACME", "01012101", "B-2", ""));
    QVERIFY(insertRow(5, "", "01012101", "C-3", ""));
    data::Table& images = data_->table("sImagenes");
    images.clear();
    // The picker reads its starting point from this field. Lower case "b" still lands on B-2, at
    // row 1.
    images.setValue("NUMPARTE", "b");
    SelectImagenes picker(context(), *data_, forms::RequestSelect);
    QCOMPARE(picker.windowTitle(), QString("Seleccione una Imagen"));
    QCOMPARE(picker.list()->rowCount(), 4);
    QCOMPARE(QStringList({picker.partAt(0), picker.partAt(1), picker.partAt(2)}),
             QStringList({"A-1", "B-2", "B-2"}));
    QCOMPARE(picker.list()->item(1, 1)->text(), QString("ACME"));
    QCOMPARE(picker.list()->currentRow(), 1);  // at or after the primed "B"
    QTest::keyClick(picker.list(), Qt::Key_C);
    QCOMPARE(picker.list()->currentRow(), 3);
    // Starts a new search. Were the letter joined to the C before it, "CA" could not lead to A-1
    // at row 0.
    QTest::keyClick(picker.list(), Qt::Key_A);
    QCOMPARE(picker.list()->currentRow(), 0);
    picker.chooseButton()->click();
    QCOMPARE(picker.response(), int(forms::ResponseCompleted));
    // The picker leaves the chosen record in the shared table, where its caller reads the other
    // fields. A-1 is picture 3, the one with this path.
    QCOMPARE(images.clipped("RUTA"), QString("/img/a.jpg"));
  }

  void partsReportIsWrittenAndOpened() {
    QVERIFY(insertRow(1, "", "01012101", "ABC-1", "/img/a.jpg", "Caballo", "USA"));
    QVERIFY(insertRow(2, "", "01012101", "ABC-2", "", "Desc, con \"comillas\"", "USA"));
    QTemporaryDir dir;
    // Chosen without an extension; the export appends .csv, while the next test shows that an
    // existing .CSV is kept as typed.
    chosen_ = dir.filePath("partes");
    QStringList opened;
    const PartsExportOutcome outcome = runExport(opened);
    QVERIFY(outcome.written);
    QCOMPARE(opened, QStringList{dir.filePath("partes.csv")});
    const QByteArray bytes = read(dir.filePath("partes.csv"));
    QVERIFY(bytes.startsWith(partsExportBytes(partsExportHeading(platform::todayDayNumber()))));
    QVERIFY(bytes.contains(",01012101,ABC-1,Caballo,USA,/img/a.jpg\r\n"));
    // A field with a comma or quotes is enclosed in quotes and its inner quotes are doubled. The
    // empty RUTA leaves the line ending in a comma. Both matches begin at a comma, so they do not
    // check what stands before it.
    QVERIFY(bytes.contains(",01012101,ABC-2,\"Desc, con \"\"comillas\"\"\",USA,\r\n"));
    QVERIFY(messages_.isEmpty());
  }

  void aFailingListLeavesTheHeadingAndStillOpens() {
    QVERIFY(insertRow(1, "", "01012101", "ABC-1", "", "Caballo", "USA"));
    QSqlQuery q(database_->db());
    // Without this column the list of parts cannot be read, although the file itself can be
    // written. The outcome therefore still counts as written, and one message reports the failure.
    QVERIFY(q.exec(QStringLiteral("alter table %1 drop column pais").arg(data_->sqlTableName("sImagenes"))));
    QTemporaryDir dir;
    chosen_ = dir.filePath("PARTES.CSV");
    QStringList opened;
    QVERIFY2(runExport(opened).written, qPrintable(messages_.join('\n')));
    QCOMPARE(opened, QStringList{dir.filePath("PARTES.CSV")});
    QCOMPARE(read(dir.filePath("PARTES.CSV")).count("\r\n"), 5);
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith("|Error al listar partes: "), qPrintable(messages_[0]));
  }

  void aReportThatCannotBeWrittenOpensNothing() {
    QVERIFY(insertRow(1, "", "01012101", "ABC-1", "", "Caballo", "USA"));
    QTemporaryDir dir;
    // The folder does not exist, so the file cannot be created there and the shell must not be
    // asked to open it.
    chosen_ = dir.filePath("no-existe/partes.csv");
    QStringList opened;
    QVERIFY(!runExport(opened).written);
    QVERIFY(opened.isEmpty());
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith("Sistema|No se pudo escribir el archivo: " + chosen_),
             qPrintable(messages_[0]));
  }

  void aListReadAgainStandsOnTheRowChosenMeanwhile() {
    // In SQLite a writer holds readers back only with a rollback journal. Under write-ahead
    // logging the list would be read at once and busy() could not be observed.
    QVERIFY(database_->useRollbackJournal());
    QVERIFY(insertRow(1, "", "01012101", "P-1", ""));
    QVERIFY(insertRow(2, "", "01012101", "P-2", ""));
    BrowseImagenes browse(context());
    QVERIFY(test::eventually([&] { return !browse.busy(); }));
    QCOMPARE(browse.numberAt(browse.list()->currentRow()), 1);
    {
      // Another station holds the catalogue: the list waits for it, the window does not.
      test::ReadBlocker blocker(*database_, "sImagenes");
      QVERIFY2(blocker.holding(), qPrintable(blocker.error()));
      browse.reload();
      QVERIFY(browse.busy());
      QCOMPARE(browse.list()->rowCount(), 2);  // the rows shown stay until the new ones come
      // Row 1 shows picture 2, chosen while the reading still waits. Going back to the row current
      // when reload() began would end on picture 1. The closing brace then releases the table.
      browse.list()->selectRow(1);
    }
    QVERIFY(test::eventually([&] { return !browse.busy(); }));
    QCOMPARE(browse.list()->rowCount(), 2);
    QCOMPARE(browse.numberAt(browse.list()->currentRow()), 2);
    QVERIFY(messages_.isEmpty());
  }

  void anEmptyCatalogueExportsNothing() {
    BrowseImagenes browse(context());
    browse.exportButton()->click();
    QVERIFY(test::eventually([&] { return !browse.busy(); }));  // the catalogue is counted in the background
    QCOMPARE(messages_, QStringList{"Sistema|No existen datos a exportar"});
    QVERIFY(!browse.exporting());
  }

 private:
  // The callbacks capture this and selected points to a field, so windows built from separate
  // calls still share one set of records.
  TariffWindowContext context() {
    TariffWindowContext c;
    c.db = database_->db();
    c.selected = &selected_;
    c.showNotice = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    c.chooseFile = [this](QWidget*, const QString&, const QString&, const QString&, bool) { return chosen_; };
    c.pickCountry = [this](data::DataContext& data, QWidget*) {
      // The searched code is recorded before JPN overwrites the same field; the form reads its
      // answer from there.
      countryPicks_ << data.table("gPaises").clipped("CLAVEM3");
      data.table("gPaises").setValue("CLAVEM3", "JPN");
      return int(forms::ResponseCompleted);
    };
    c.openOlderBrowse = [this](QWidget*) { ++older_; };
    return c;
  }

  // Bypasses the checks of the form, which lets a test store blank part numbers or chosen keys.
  // Returns false after printing the error, so callers wrap it in QVERIFY.
  bool insertRow(int n, const char* empresa, const char* fraccion, const char* parte, const char* ruta,
                 const char* descripcion = "", const char* pais = "") {
    const QString e = fixture::insert(database_->db(), "sImagenes",
                                      {{"CONSECUTIVO", n},
                                       {"EMPRESA", QString(empresa)},
                                       {"FRACCION", QString(fraccion)},
                                       {"NUMPARTE", QString(parte)},
                                       {"DESCRIPCION", QString(descripcion)},
                                       {"PAIS", QString(pais)},
                                       {"RUTA", QString(ruta)}});
    if (!e.isEmpty()) qWarning() << e;
    return e.isEmpty();
  }

  // Returns the number shown by the form after saving, or -1 when the form did not complete.
  int addPicture(const char* empresa, const char* fraccion) {
    data_->table("sImagenes").clear();
    UpdateImagenes form(context(), *data_, forms::RequestInsert, nullptr);
    form.fraccion()->setText(fraccion);
    form.empresa()->setText(empresa);
    form.acceptButton()->click();
    if (form.response() != forms::ResponseCompleted) return -1;
    return form.consecutivo()->text().toInt();
  }

  int count() {
    QSqlQuery q(database_->db());
    q.exec(QStringLiteral("select count(*) from %1").arg(data_->sqlTableName("sImagenes")));
    // -1 marks a failed query, so it cannot pass for an empty table.
    return q.next() ? q.value(0).toInt() : -1;
  }

  // Exports through a real browse, with the shell replaced by hooks that record the path in opened
  // and report success. The hooks are installed before the browse exists and last until the
  // function returns.
  PartsExportOutcome runExport(QStringList& opened) {
    platform::ShellOpenHooks shell;
    shell.open = [&opened](const QUrl& url) {
      opened << url.toLocalFile();
      return true;
    };
    shell.hasAssociation = [](const QString&) { return std::optional<bool>(true); };
    shell.report = [this](QWidget*, const QString& text) { messages_ << "shell|" + text; };
    platform::ScopedShellOpenHooks scoped(shell);
    BrowseImagenes browse(context());
    // Connected before the click, because exported may already arrive while the wait below
    // processes events. Waiting again is only needed if the export is still running, and an empty
    // spy gives a default outcome.
    QSignalSpy done(&browse, &BrowseImagenes::exported);
    browse.exportButton()->click();
    (void)test::eventually([&] { return !browse.busy(); });  // the catalogue is counted in the background
    if (browse.exporting()) done.wait(20000);
    return done.isEmpty() ? PartsExportOutcome{} : done.takeFirst().at(0).value<PartsExportOutcome>();
  }

  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  std::unique_ptr<test::TestDatabase> database_;
  // Declared after database_, so that it is destroyed first even without cleanup().
  std::unique_ptr<data::DataContext> data_;
  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  FraccionSeleccionada selected_;
  QStringList messages_;
  QStringList countryPicks_;
  QString chosen_;
  int older_ = 0;
};

QTEST_MAIN(ImageWindowsTest)
#include "image_windows_qtest.moc"
