/*
 * Drives the older Mexican tariff browse as a user would, against a fixture database, and checks
 * its details, tabs, pictures, menus and hand-overs. The whole set runs once for each database
 * backend, and every test gets a newly built database and window context. A typical test changes
 * the fixture or the context, opens the window with openBrowse(), moves to a line with showSysId()
 * and then looks at the widgets. The window reads in the background and refreshes its details from
 * a timer, so checks wait for it to be idle. The line handed between windows travels in one shared
 * selection, which the tests set and read directly.
 */
#include <functional>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "kits/statements/text_rows_model.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/open_tariff_browses.h"
#include "tariff/recording_window_context.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_fracciones_mexicanas_window.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/ui/measure_sheet.h"

using namespace orvek::tariff;
using orvek::test::Backend;
using orvek::test::TestDatabase;

using orvek::test::eventually;
using orvek::test::whenShown;

class OlderTariffBrowseTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test treats the rows added here as global data: all test functions are repeated for each
  // row, and init() fetches the current one.
  void initTestCase_data();
  void init();
  void cleanup();

  void opensOnTheHandedLineAndTakesTheHandOver();
  void followsTheListTwoTicksAfterTheLastChange();
  void showsTheSheetOfTheLineAlone();
  void levelsDecideWhatTheDetailsShow();
  void picturesStepAndShowPictureFilesOnly();
  void agreementWithAnApostropheFillsItsList();
  void consultAndTheContextMenuOpenTheirDocuments();
  void secondOpenBringsTheFirstForward();
  void usTariffWithoutAMatchOpensUnpositioned();

 private:
  BrowseFraccionesMexicanasWindow* openBrowse();
  // Highlights the row with that SYSID and lets the timer refresh it.
  void showSysId(BrowseFraccionesMexicanasWindow* w, int sysId);
  // Returns -1 if no row has that SYSID.
  int rowOf(BrowseFraccionesMexicanasWindow* w, int sysId);

  std::unique_ptr<TestDatabase> database_;
  FraccionSeleccionada selected_;
  TariffWindowContext context_;
  QStringList messages_;
};

void OlderTariffBrowseTest::initTestCase_data() { orvek::test::addBackendRows(); }

// Each fixture step returns an error text, empty on success, and the US tariff is filled in after
// the base tables only if these were built. A backend that is not available skips the test.
void OlderTariffBrowseTest::init() {
  QFETCH_GLOBAL(Backend, backend);
  database_ = std::make_unique<TestDatabase>(backend);
  if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
  QString error = fixture::build(database_->db());
  if (error.isEmpty()) error = fixture::populateUsTariff(database_->db());
  QVERIFY2(error.isEmpty(), qPrintable(error));
  context_ = fixture::recordingWindowContext(database_->db(), selected_, messages_);
}

void OlderTariffBrowseTest::cleanup() {
  // A window's menus are top-level widgets too: they go with their window.
  QList<QPointer<QWidget>> windows;
  // Collects the windows first and deletes them afterwards, since a deletion also removes the
  // menus found in the list being walked.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<BrowseFraccionesMexicanasWindow*>(w)) windows << w;
  }
  for (const QPointer<QWidget>& w : windows) {
    w->close();
    delete w.data();
  }
  // Closing the windows must also have withdrawn their entry as the open browse, or the next test
  // would start with a browse counted as open.
  QVERIFY(!mexicanTariffBrowseOpen());
  // Checked after every test: one that causes a message has to expect it and clear it itself.
  QCOMPARE(messages_, QStringList());
  database_.reset();
}

// The test owns the window: with deletion on close off, the pointer stays valid after close() and
// cleanup() frees it. A list that is not ready within 10 seconds gives a warning here, and the
// checks that follow show the failure.
BrowseFraccionesMexicanasWindow* OlderTariffBrowseTest::openBrowse() {
  auto* w = BrowseFraccionesMexicanasWindow::open(context_);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  if (!QTest::qWaitFor([w] { return w->listReady() && !w->busy(); }, 10000)) qWarning("main list not read");
  return w;
}

int OlderTariffBrowseTest::rowOf(BrowseFraccionesMexicanasWindow* w, int sysId) {
  for (int r = 0; r < w->browse().model().size(); ++r) {
    if (w->browse().model().lineRow(r).sysId == sysId) return r;
  }
  return -1;
}

// A failed check in here leaves this helper but not the calling test, which goes on with the
// failure recorded.
void OlderTariffBrowseTest::showSysId(BrowseFraccionesMexicanasWindow* w, int sysId) {
  const int row = rowOf(w, sysId);
  QVERIFY(row >= 0);
  // The spy is created before the row changes, so a refresh that comes quickly is not missed.
  QSignalSpy shown(w, &BrowseFraccionesMexicanasWindow::detailsShown);
  w->mainList()->setCurrentIndex(w->browse().model().index(row, static_cast<int>(MainColumn::FraccionPunto)));
  QCOMPARE(w->browse().currentRow(), row);
  // A row of the same line as the one shown is not read again.
  if (!w->browse().refreshDue()) return;
  // The window's own timer starts the refresh; the signal tells that the details are shown, and
  // the wait after it covers reads still running.
  QVERIFY(shown.wait(10000));
  QVERIFY(eventually([w] { return !w->busy(); }));
}

void OlderTariffBrowseTest::opensOnTheHandedLineAndTakesTheHandOver() {
  {
    // A code that exists: the browse has to stand on exactly this line, in the list widget as well
    // as in the browse behind it.
    selected_.set(QStringLiteral("01012101"));
    auto* w = openBrowse();
    QCOMPARE(w->browse().currentLine().sysId, 5);
    QCOMPARE(w->mainList()->currentIndex().row(), w->browse().currentRow());
    QVERIFY(eventually([w] { return !w->informacionGeneral()->toPlainText().isEmpty(); }));
    QCOMPARE(w->informacionGeneral()->toPlainText().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("0101.21.01   Reproductores de raza pura."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Fracciones Arancelarias Mexicanas"));
    // Closed before the second part, because opening while a browse is open returns that window
    // instead of a new one.
    w->close();
    delete w;
  }
  // A line no row has: the browse stands on the next one, and the hand-over
  // holds the line shown, not the one handed.
  selected_.set(QStringLiteral("01012150"));
  // 01012150 falls between two codes, so the browse lands on the next one, 01012999 with SYSID 8,
  // and writes that code back to the selection once its details are shown.
  auto* w = openBrowse();
  QCOMPARE(w->browse().currentLine().sysId, 8);
  QVERIFY(eventually([w] { return w->browse().shownLine().has_value(); }));
  QCOMPARE(selected_.value(), QStringLiteral("01012999"));
  QVERIFY(mexicanTariffBrowseOpen());
}

// The refresh waits until the list has rested for two ticks, so scrolling through rows does not
// read the details of each. The test calls tick() itself, which makes the count exact and
// independent of time.
void OlderTariffBrowseTest::followsTheListTwoTicksAfterTheLastChange() {
  auto* w = openBrowse();
  // Opened without a line handed over: the timer shows the first row (chapter 01).
  QVERIFY(eventually([w] { return w->browse().shownLine().has_value() && !w->busy(); }));
  QCOMPARE(w->browse().shownLine()->sysId, 2);
  w->refreshTimer()->stop();  // the test drives the ticks
  // Counts from here on, so the refresh made on opening is not included.
  QSignalSpy shown(w, &BrowseFraccionesMexicanasWindow::detailsShown);
  const int heading = rowOf(w, 9);
  const int line = rowOf(w, 8);
  // The row changes at every tick: no refresh.
  for (int i = 0; i < 10; ++i) {
    w->tick();
    // Even passes choose the heading and odd ones the line, so the tenth pass, i = 9, leaves the
    // line with SYSID 8 current. That is the row expected once the ticks go on.
    w->mainList()->setCurrentIndex(w->browse().model().index(i % 2 ? line : heading, 2));
    QVERIFY(!w->busy());
  }
  QCOMPARE(shown.count(), 0);
  // A change at tick 0: nothing at tick 1, the refresh at tick 2.
  w->tick();
  QVERIFY(!w->busy());
  w->tick();
  // The refresh may still be reading or may already be done when tick() returns; both are
  // accepted.
  QVERIFY(w->busy() || shown.count() == 1);
  QVERIFY(eventually([&] { return shown.count() == 1 && !w->busy(); }));
  QCOMPARE(w->browse().shownLine()->sysId, 8);
  QCOMPARE(selected_.value(), QStringLiteral("01012999"));
  // The test every third tick finds the line shown: nothing is read again.
  for (int i = 0; i < 6; ++i) w->tick();
  // Six ticks cover two of the tests made at every third tick, and neither may start a read.
  QVERIFY(!w->busy());
  QCOMPARE(shown.count(), 1);
  // Another window hands a line over: the next test refreshes the row and writes its code back.
  selected_.set(QStringLiteral("0102"));
  // Three ticks are sure to include one of these tests, wherever the count stands.
  for (int i = 0; i < 3; ++i) w->tick();
  QVERIFY(eventually([&] { return shown.count() == 2 && !w->busy(); }));
  // The list did not move, so its own line wins over the 0102 handed in.
  QCOMPARE(selected_.value(), QStringLiteral("01012999"));
}

// Looks at the tabs of this variant of the sheet: which exist, what they are called, when they are
// enabled and what a double click opens.
void OlderTariffBrowseTest::showsTheSheetOfTheLineAlone() {
  std::vector<std::pair<int, int>> calls;
  // Replaces form 10 with a recorder, before openBrowse() hands the context to the window. It
  // answers as cancelled, so no form appears and the test is not held up.
  context_.dispatch.procedures[10] = [&calls](const FormCall& call) {
    calls.emplace_back(call.request, call.sysId);
    return orvek::forms::ResponseCancelled;
  };
  auto* w = openBrowse();
  showSysId(w, 7);
  MeasureSheet* sheet = w->sheet();
  const std::vector<Tab> tabs = tabsOf(BrowseVariant::Older);
  // A tab's enum value is used directly as its index in the widget, so the count and the titles
  // below also guard the order.
  QCOMPARE(sheet->count(), static_cast<int>(tabs.size()));
  QCOMPARE(sheet->tabText(static_cast<int>(Tab::NotasNacionales)), QStringLiteral("NOTAS EXP."));
  QCOMPARE(sheet->tabText(static_cast<int>(Tab::ReqPrevio)), QStringLiteral("REQ. PREVIO"));
  QCOMPARE(sheet->tabText(static_cast<int>(Tab::EmpComercial)), QStringLiteral("EMP. COMERCIAL"));
  for (Tab t : tabs) QVERIFY2(sheet->isTabEnabled(static_cast<int>(t)), qPrintable(tabTitle(t)));
  QVERIFY(!sheet->treatyGroundsSheet());  // no TIPAT list
  // The rows are still read into their model although no sheet shows them.
  QCOMPARE(sheet->statementModel(StatementList::TreatyGrounds)->rowCount(), 1);
  QVERIFY(sheet->legend()->toPlainText().endsWith(
      QStringLiteral("\n0101.21.01  Yeguas reproductoras de raza pura.")));

  // The regulations of every NICO of the line; a double click opens form 10.
  sheet->setCurrentIndex(static_cast<int>(Tab::Regulaciones));
  QVERIFY(eventually([&] { return sheet->childModel(Tab::Regulaciones)->rowCount() == 2 && !w->busy(); }));
  QTableView* regulations = sheet->childView(Tab::Regulaciones);
  // Emits the signal directly, which needs no mouse position. Row index 1 is the second
  // regulation, whose SYSID 2 must reach the form along with the request to change.
  emit regulations->doubleClicked(sheet->childModel(Tab::Regulaciones)->index(1, 0));
  QCOMPARE(calls, (std::vector<std::pair<int, int>>{{orvek::forms::RequestChange, 2}}));

  // A line without regulations switches the tab off again, even while it is the selected one.
  showSysId(w, 8);
  QVERIFY(!sheet->isTabEnabled(static_cast<int>(Tab::Regulaciones)));
}

// The number of digits in a code sets its level, and the level decides which tabs are enabled and
// what they list. The rows are visited in a chosen order, because some tabs keep their state from
// the row before.
void OlderTariffBrowseTest::levelsDecideWhatTheDetailsShow() {
  auto* w = openBrowse();
  MeasureSheet* sheet = w->sheet();
  showSysId(w, 4);  // a subheading of 6 digits with PROSEC rows of its own
  QVERIFY(sheet->isTabEnabled(static_cast<int>(Tab::Prosec)));
  // The tab is enabled although this list is empty: the two are decided separately.
  QCOMPARE(sheet->statementModel(StatementList::ProsecLines)->rowCount(), 0);
  QVERIFY(!sheet->isTabEnabled(static_cast<int>(Tab::Tlc)));
  QVERIFY(!w->nextPictureButton()->isEnabled());

  showSysId(w, 3);  // a heading of 4 digits: its 8-digit lines
  QVERIFY(sheet->isTabEnabled(static_cast<int>(Tab::NotasNacionales)));
  QCOMPARE(sheet->statementModel(StatementList::NationalNotes)->rowCount(), 4);
  QVERIFY(!sheet->isTabEnabled(static_cast<int>(Tab::Prosec)));
  QVERIFY(!sheet->isTabEnabled(static_cast<int>(Tab::Tlc)));

  // The heading before this switched PROSEC off. Going back to the subheading switches it on, so
  // the chapter that follows can show that it leaves the state alone; straight from the heading
  // the tab would be off either way.
  showSysId(w, 4);
  showSysId(w, 2);  // a chapter: PROSEC keeps its state, the measures are off
  // Code and description followed by two line breaks, with nothing after them for a chapter.
  QCOMPARE(w->informacionGeneral()->toPlainText(), QStringLiteral("01   Animales vivos.\n\n"));
  QVERIFY(sheet->isTabEnabled(static_cast<int>(Tab::Prosec)));
  for (Tab t : {Tab::Tlc, Tab::Aladi, Tab::Regulaciones, Tab::Cupos, Tab::EmpComercial})
    QVERIFY2(!sheet->isTabEnabled(static_cast<int>(t)), qPrintable(tabTitle(t)));
  QCOMPARE(w->picturePath(), QString());

  showSysId(w, 10);  // level 0: nothing
  QVERIFY(w->informacionGeneral()->toPlainText().isEmpty());
  QVERIFY(sheet->legend()->toPlainText().isEmpty());
  // The tab with the lines themselves is left out of the check; all others must be off.
  for (Tab t : tabsOf(BrowseVariant::Older)) {
    if (t != Tab::Fracciones) QVERIFY2(!sheet->isTabEnabled(static_cast<int>(t)), qPrintable(tabTitle(t)));
  }
}

// Covers stepping through a line's pictures and the state of both buttons at each end, with a path
// that is no picture file among them.
void OlderTariffBrowseTest::picturesStepAndShowPictureFilesOnly() {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("caballo.png"));
  // A real image is saved, since the label must end up with a pixmap decoded from the file.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QVERIFY(image.save(png));
  // 01012999: a folder and a picture file; 0102: one picture.
  for (const auto& [consecutivo, fraccion, ruta] :
       {std::tuple{10, "01012999", dir.path()}, std::tuple{11, "01012999", png},
        std::tuple{12, "0102", png}}) {
    QCOMPARE(fixture::insert(
                 database_->db(), QStringLiteral("sImagenes"),
                 {{"CONSECUTIVO", consecutivo}, {"FRACCION", QString::fromLatin1(fraccion)}, {"RUTA", ruta}}),
             QString());
  }
  // Opened after the inserts, so the picture rows are in place before the first line is read.
  auto* w = openBrowse();
  auto* picture = w->findChild<QLabel*>(QStringLiteral("picture"));
  QVERIFY(picture);
  showSysId(w, 8);                         // two pictures
  // The folder has the lower CONSECUTIVO, 10 against 11, so it comes first and the next button
  // leads to the file. An unusable picture must not block the step to a usable one.
  QCOMPARE(w->picturePath(), dir.path());  // a folder: nothing is shown, no message
  QVERIFY(picture->pixmap().isNull());
  QVERIFY(w->nextPictureButton()->isEnabled());
  QVERIFY(!w->previousPictureButton()->isEnabled());
  QTest::mouseClick(w->nextPictureButton(), Qt::LeftButton);
  // The step to the next picture may finish after the click returns, so path and idle state are
  // awaited before the label is checked.
  QVERIFY(eventually([&] { return w->picturePath() == png && !w->busy(); }));
  QVERIFY(!picture->pixmap().isNull());
  QVERIFY(!w->nextPictureButton()->isEnabled());
  QVERIFY(w->previousPictureButton()->isEnabled());
  QTest::mouseClick(w->previousPictureButton(), Qt::LeftButton);
  QVERIFY(eventually([&] { return w->picturePath() == dir.path() && !w->busy(); }));
  QVERIFY(w->nextPictureButton()->isEnabled());
  QVERIFY(!w->previousPictureButton()->isEnabled());

  showSysId(w, 5);  // three pictures
  // The path is compared as it is stored, relative and unresolved.
  QCOMPARE(w->picturePath(), QStringLiteral("img/uno.png"));
  QVERIFY(w->nextPictureButton()->isEnabled());
  // A picture row for 0102 was inserted above, so the empty path here comes from the level of the
  // row and not from missing data.
  showSysId(w, 9);  // a heading: pictures are for 8-digit lines only
  QCOMPARE(w->picturePath(), QString());
  QVERIFY(!w->nextPictureButton()->isEnabled());
  QVERIFY(!w->previousPictureButton()->isEnabled());
}

// The agreement's name selects its countries. It holds three apostrophes, any of which would end
// an SQL text early if the name were pasted in unescaped, and the list would stay empty.
void OlderTariffBrowseTest::agreementWithAnApostropheFillsItsList() {
  // Listed after the line's two other agreements.
  const QString agreement = QStringLiteral("AAP.CE 9 'Autos' O'Brien");
  QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sAladi2"),
                           {{"SYSID", 3},
                            {"FRACCION", QStringLiteral("01012101")},
                            {"ACUERDO", agreement},
                            {"PAIS", QStringLiteral("USA")},
                            {"TASATXT", QStringLiteral("20")},
                            {"DOF", QStringLiteral("02/01/19")},
                            {"OBSERVACIONES", QStringLiteral("Obs 3")}}),
           QString());
  auto* w = openBrowse();
  showSysId(w, 5);
  MeasureSheet* sheet = w->sheet();
  orvek::statements::TextRowsModel* agreements = sheet->statementModel(StatementList::AladiAgreements);
  QCOMPARE(agreements->rowCount(), 3);
  // The fixture's two agreements take rows 0 and 1, so the new one must be at 2; otherwise the row
  // becomes -1 and the next check stops the test.
  const int row = agreements->text(2, 0) == agreement ? 2 : -1;
  QVERIFY(row >= 0);
  QTableView* view = sheet->statementView(StatementList::AladiAgreements);
  sheet->setCurrentIndex(static_cast<int>(Tab::Aladi));
  emit view->doubleClicked(agreements->index(row, 0));
  orvek::statements::TextRowsModel* countries = sheet->statementModel(StatementList::AladiCountries);
  // The one row must be the SYSID 3 inserted above, which proves that the whole name was matched.
  QVERIFY(
      eventually([&] { return countries->rowCount() == 1 && countries->text(0, 0) == QStringLiteral("3"); }));
  // Waits for the last read, so cleanup() does not close the window in the middle of it.
  QVERIFY(eventually([w] { return !w->busy(); }));
}

// The consult button depends on the level: a chapter opens its document, an 8-digit line opens
// form 1, and a row of level 0 opens neither.
void OlderTariffBrowseTest::consultAndTheContextMenuOpenTheirDocuments() {
  QStringList opened;
  std::vector<int> forms;
  context_.dispatch.documentViewer = [&](QWidget*, const QString& word, const QString& punto) {
    // Notes the shared selection along with the arguments, which shows that the hand-over already
    // holds the line when the viewer is called.
    opened << word + QLatin1Char('|') + punto + QLatin1Char('|') + selected_.value();
  };
  context_.dispatch.procedures[1] = [&forms](const FormCall& call) {
    forms.push_back(call.sysId);
    return orvek::forms::ResponseCancelled;
  };
  auto* w = openBrowse();
  showSysId(w, 2);
  // This click gives the first entry, "Capitulo|01|01"; the other two come from the menu actions
  // triggered below.
  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  QMenu* menu = w->contextMenu();
  QStringList entries;
  for (QAction* a : menu->actions()) entries << a->text();
  QCOMPARE(entries, (QStringList{QStringLiteral("Capítulo"), QStringLiteral("Sección"),
                                 QStringLiteral("Nota Explicativa"), QStringLiteral("Reglas Complementarias"),
                                 QStringLiteral("Reglas Generales")}));
  menu->actions().at(1)->trigger();
  menu->actions().at(2)->trigger();
  QCOMPARE(opened, (QStringList{QStringLiteral("Capitulo|01|01"), QStringLiteral("Seccion|01|01"),
                                QStringLiteral("Nota|01|01")}));
  showSysId(w, 5);
  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  // One form for SYSID 5 and none for the chapter clicked before it.
  QCOMPARE(forms, std::vector<int>{5});
  // The documents are cleared but the forms are not, so the last check still expects the single 5.
  opened.clear();
  showSysId(w, 10);  // level 0: neither the form nor a document
  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  menu->actions().at(0)->trigger();
  QCOMPARE(opened, QStringList());
  QCOMPARE(forms, std::vector<int>{5});
}

// One browse at a time: a second open() returns the same window and ignores the line just handed
// over, so 0101 does not move it off SYSID 8.
void OlderTariffBrowseTest::secondOpenBringsTheFirstForward() {
  auto* w = openBrowse();
  showSysId(w, 8);
  selected_.set(QStringLiteral("0101"));
  QCOMPARE(BrowseFraccionesMexicanasWindow::open(context_), w);
  QCOMPARE(BrowseFraccionesMexicanasWindow::instance(), w);
  QCOMPARE(w->browse().currentLine().sysId, 8);  // the open browse keeps its row
  w->close();
  // The window object still exists here, as deletion on close is off; closing alone has to
  // withdraw it as the open instance.
  QVERIFY(!BrowseFraccionesMexicanasWindow::instance());
  QVERIFY(!mexicanTariffBrowseOpen());
}

// The US tariff is opened for the current line's code. With no match it must still open, on its
// first line, rather than fail or stay empty.
void OlderTariffBrowseTest::usTariffWithoutAMatchOpensUnpositioned() {
  auto* w = openBrowse();
  QVERIFY(w->usTariffButton()->isEnabled());
  showSysId(w, 10);  // 9999: nothing in the US tariff begins with 9999
  int shownOn = -1;
  // Set up before the click, because the handler has to be waiting when the dialog appears. It
  // also closes the dialog, so the test can go on.
  whenShown<QDialog>([&shownOn](QDialog* dialog) {
    auto* us = dialog->findChild<BrowseFraccionesUSA*>();
    QVERIFY(us);
    QVERIFY(eventually([us] { return us->listReady() && us->currentLine(); }));
    // Replaces the -1 that stands for "not shown yet", which the wait below uses to know that the
    // handler ran to this point.
    shownOn = us->currentLine()->consecutivo;
    us->closeButton()->click();
  });
  w->usTariffButton()->click();
  QVERIFY(eventually([&shownOn, w] { return shownOn >= 0 && !w->busy(); }));
  QCOMPARE(shownOn, 5);  // the US tariff's first line
  // Looking at the US tariff must leave the row of the Mexican browse as it was.
  QCOMPARE(w->browse().currentLine().sysId, 10);
}

QTEST_MAIN(OlderTariffBrowseTest)
#include "older_tariff_browse_qtest.moc"
