/*
 * Drives the tariff browse window and its correlation, quick search and picker dialogs with
 * simulated keys, clicks and signals, against a database built anew for each test and run once per
 * backend row. A test sets up the context first, then opens a window, waits for its background
 * reads, acts, and compares what the window shows with the fixture's rows. Chosen codes travel
 * between windows, dialogs and tests through one shared selection, and errors end up in one shared
 * message list. That list must be empty when a test ends, so a test that provokes a message also
 * clears it.
 */
#include <functional>
#include <memory>
#include <optional>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "data/background_reader.h"
#include "data/sql_trace.h"
#include "data/table.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/open_tariff_browses.h"
#include "tariff/recording_window_context.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_fraccion_anteriores.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/grouped_header_view.h"
#include "tariff/ui/measure_sheet.h"
#include "tariff/ui/select_fracciones_mex.h"
#include "tariff/ui/vent_buscar_fracciones.h"

using namespace orvek::tariff;
using orvek::test::Backend;
using orvek::test::ReadBlocker;
using orvek::test::TestDatabase;

using orvek::test::eventually;
using orvek::test::rowWith;
using orvek::test::whenShown;

// Qt Test runs the private slots as tests in the order declared, with init() before and cleanup()
// after each. The helpers sit in the plain private section, where the runner does not take them
// for tests.
class TariffWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The _data suffix on initTestCase makes these rows global: the whole set of tests runs again
  // for each row, and init() fetches the row's backend.
  void initTestCase_data();
  void init();
  void cleanup();

  void locatorPositionsOnTheFirstLineAtOrAfterTheTypedCode();
  void nicoToggleShowsAndHidesSub();
  void secondOpenBringsTheFirstForward();
  void correlationHandsBackALine();
  void correlationSalirHandsOverTheLastShownList();
  void quickSearchHandsBackALineOrItsHeading();
  void pickerReturnsTheChosenRecord();
  void tabsFollowTheCurrentRow();
  void noCurrentRowNoTab();
  void picturesStepForwardAndBack();
  void dispatchOpensFormsOnlyWhenItHasTargets();
  void statementListsOpenTheirViewers();
  void regulationsAndNomsOpenOnlyOnTheUsersChoice();
  void opensOnAHandedOverLine();
  void secondOpenActivatesTheFramesSubWindow();
  void showsPictureFilesOnly();
  void aFailedStatementIsNotRepeatedWhenTheWindowComesBack();
  void aSlowServerNeitherHoldsTheWindowNorShowsAnAnswerLate();
  void consultReadsOnlyTheChangedRowAgain();
  void thePickerShowsAndClosesWhileItsListIsOnTheWay();
  void consultReadsTheListAgainAndKeepsItWhenThatFails();
  void opensReadingItsMainListOnce();

 private:
  // The helpers use QCOMPARE and QVERIFY, whose failure returns from the helper itself, so the
  // calling test goes on after it.
  BrowseFraccionesMexicanasNewWindow* openBrowse();
  void selectSysId(BrowseFraccionesMexicanasNewWindow* w, int sysId);
  void selectSysIdWithoutWaiting(BrowseFraccionesMexicanasNewWindow* w, int sysId);

  // Owns the connection that context_ is built on, so cleanup() releases it last.
  std::unique_ptr<TestDatabase> database_;
  // Holds the code handed between windows. Tests set it before opening to choose the starting line
  // and read it afterwards to see what was handed over.
  FraccionSeleccionada selected_;
  // Tests put their hooks (dispatch, showMessage, trace) in here before opening a window, since
  // the window is given the context when it opens.
  TariffWindowContext context_;
  // Collects the messages a window would show the user; cleanup() fails the test if one is left.
  QStringList messages_;
};

void TariffWindowsTest::initTestCase_data() { orvek::test::addBackendRows(); }

void TariffWindowsTest::init() {
  // Reads the global row, so a test function needs no data table of its own to run on several
  // backends.
  QFETCH_GLOBAL(Backend, backend);
  database_ = std::make_unique<TestDatabase>(backend);
  // A backend that cannot be reached on this machine skips the test with its reason instead of
  // failing it.
  if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
  const QString error = fixture::build(database_->db());
  QVERIFY2(error.isEmpty(), qPrintable(error));
  // Made last, because it takes the connection of the database that was just built and binds the
  // selection and message list of this object.
  context_ = fixture::recordingWindowContext(database_->db(), selected_, messages_);
}

void TariffWindowsTest::cleanup() {
  // Windows go first: they still use the context and the connection. openBrowse() turns off
  // deletion on close, so each one found here is deleted by hand, including those left behind by a
  // test that failed half way.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<BrowseFraccionesMexicanasNewWindow*>(w)) {
      w->close();
      delete w;
    }
  }
  // Compared after the windows are gone, so a message raised while closing counts too.
  QCOMPARE(messages_, QStringList());
  context_ = TariffWindowContext{};
  database_.reset();
}

// Opens the browse, or gets the one already open, and returns once the main list is there and no
// read is running. After 10 seconds it only warns and still returns the window, so the caller's
// own checks report the failure.
BrowseFraccionesMexicanasNewWindow* TariffWindowsTest::openBrowse() {
  auto* w = BrowseFraccionesMexicanasNewWindow::open(context_);
  // Keeps the pointer valid after close(), so that tests can still close the window and delete it
  // themselves.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  // the main list is read in the background
  if (!QTest::qWaitFor([w] { return w->listReady() && !w->busy(); }, 10000)) qWarning("main list not read");
  return w;
}

// Moves to a line and returns while its details may still be on the way. Needed when a blocker
// holds the tables, where waiting for an idle window could not succeed.
void TariffWindowsTest::selectSysIdWithoutWaiting(BrowseFraccionesMexicanasNewWindow* w, int sysId) {
  const int row = rowWith(&w->browse().model(), static_cast<int>(MainColumn::SysId), QString::number(sysId));
  QVERIFY(row >= 0);
  w->mainList()->setCurrentIndex(w->browse().model().index(row, static_cast<int>(MainColumn::FraccionPunto)));
  // Compared without a wait: the current line changes at once and does not depend on the
  // background read of the details.
  QCOMPARE(w->browse().currentLine().sysId, sysId);
}

// Does the same move, then waits until the details have arrived, so that callers can check tabs,
// lists and texts directly.
void TariffWindowsTest::selectSysId(BrowseFraccionesMexicanasNewWindow* w, int sysId) {
  const int row = rowWith(&w->browse().model(), static_cast<int>(MainColumn::SysId), QString::number(sysId));
  QVERIFY(row >= 0);
  w->mainList()->setCurrentIndex(w->browse().model().index(row, static_cast<int>(MainColumn::FraccionPunto)));
  QCOMPARE(w->browse().currentLine().sysId, sysId);
  QVERIFY(eventually([&] { return !w->busy(); }));  // the details are read in the background
}

// Runs the search both ways: text typed in the entry takes effect on Enter, while keys typed in
// the list search at each key.
void TariffWindowsTest::locatorPositionsOnTheFirstLineAtOrAfterTheTypedCode() {
  auto* w = openBrowse();
  QVERIFY(w->browse().model().size() > 0);
  QVERIFY(w->informacionGeneral()->toPlainText().isEmpty());  // nothing handed over: no details yet

  struct Case {
    const char* typed;
    const char* fraccion;
  };
  // Codes compare as text. "0101215" has no line: it lies after 01012101 (seventh digit 5 against
  // 0) and before 01012999 (sixth digit 1 against 9), so the search stops on 01012999. "0103" runs
  // past the 0102 line to 9999.
  const Case cases[] = {
      {"0101", "0101"}, {"0101215", "01012999"}, {"01012101", "01012101"}, {"0103", "9999"}};
  for (const Case& c : cases) {
    // Without clearing, the new digits would be added to the code of the line the previous case
    // ended on.
    w->locatorEntry()->clear();
    QTest::keyClicks(w->locatorEntry(), QString::fromLatin1(c.typed));
    QTest::keyClick(w->locatorEntry(), Qt::Key_Return);
    QCOMPARE(w->browse().currentLine().fraccion, QString::fromLatin1(c.fraccion));
    // the list shows and selects the row it stands on
    const QModelIndex current = w->mainList()->currentIndex();
    QCOMPARE(current.row(), w->browse().currentRow());
    QVERIFY(!w->mainList()->isColumnHidden(current.column()));
    QVERIFY(w->mainList()->viewport()->rect().intersects(w->mainList()->visualRect(current)));
    QVERIFY(w->mainList()->selectionModel()->isRowSelected(current.row(), {}));
  }
  // the line itself comes before its NICO rows
  QCOMPARE(w->browse().currentLine().nico, QString());

  // keys typed in the list build the search text in the entry
  w->locatorEntry()->clear();
  w->mainList()->setFocus();
  // No Enter follows: the browse has already moved to 0102 when the last key is in.
  QTest::keyClicks(w->mainList(), QStringLiteral("0102"));
  QCOMPARE(w->locatorEntry()->text(), QStringLiteral("0102"));
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("0102"));
  // Backspace shortens the search text and searches again: the first line at or after "010" is
  // 0101.
  QTest::keyClick(w->mainList(), Qt::Key_Backspace);
  QCOMPARE(w->locatorEntry()->text(), QStringLiteral("010"));
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("0101"));
  // The shared selection follows the current line without an explicit choice.
  QCOMPARE(selected_.value(), QStringLiteral("0101"));
}

// The button's text names what the next click will do, so it reads "Desactivar" while the column
// is visible.
void TariffWindowsTest::nicoToggleShowsAndHidesSub() {
  auto* w = openBrowse();
  const int sub = static_cast<int>(MainColumn::Nico);
  QCOMPARE(w->mainList()->model()->headerData(sub, Qt::Horizontal).toString(), QStringLiteral("Sub"));
  QVERIFY(!w->mainList()->isColumnHidden(sub));
  // the columns up to "Descripción" stay in place; the rates scroll
  QTableView* fixed = w->mainList()->frozenView();
  // The frozen columns are a view of their own with its own hidden columns, so the toggle has to
  // reach both views; each is checked.
  QVERIFY(!fixed->isColumnHidden(sub));
  QVERIFY(!fixed->isColumnHidden(static_cast<int>(MainColumn::Descripcion)));
  QVERIFY(fixed->isColumnHidden(static_cast<int>(MainColumn::AdvImpoTxt)));
  QVERIFY(fixed->isColumnHidden(static_cast<int>(MainColumn::SysId)));
  QCOMPARE(w->nicoButton()->text(), QStringLiteral("Desactivar NICO"));
  // The trailing space belongs to the expected tooltip.
  QCOMPARE(w->nicoButton()->toolTip(), QStringLiteral("Desactivar NICO en Tarifa General. "));
  QTest::mouseClick(w->nicoButton(), Qt::LeftButton);
  QVERIFY(w->mainList()->isColumnHidden(sub));
  QVERIFY(fixed->isColumnHidden(sub));
  QCOMPARE(w->nicoButton()->text(), QStringLiteral("Activar NICO"));
  QCOMPARE(w->nicoButton()->toolTip(), QStringLiteral("Activar NICO en Tarifa General. "));
  QTest::mouseClick(w->nicoButton(), Qt::LeftButton);
  QVERIFY(!w->mainList()->isColumnHidden(sub));
  QCOMPARE(w->nicoButton()->text(), QStringLiteral("Desactivar NICO"));
}

// Covers the rule that one browse exists at a time: opening again during the first read, from a
// minimized window, and after the window has closed or been deleted.
void TariffWindowsTest::secondOpenBringsTheFirstForward() {
  QVERIFY(!mexicanTariffBrowseOpen());
  // a second open while the list is still being read waits for it
  selected_.set(QStringLiteral("01012999"));
  auto* opening = BrowseFraccionesMexicanasNewWindow::open(context_);
  // Compared before the list is ready: the window counts as open from its creation, not from the
  // end of its first read.
  QCOMPARE(BrowseFraccionesMexicanasNewWindow::open(context_), opening);
  QVERIFY(eventually([&] { return opening->listReady(); }));
  QCOMPARE(opening->browse().currentLine().fraccion, QStringLiteral("01012999"));
  // Returns the same window and, through openBrowse(), turns off its deletion on close, so that
  // first can be used after close() below.
  auto* first = openBrowse();
  QCOMPARE(first, opening);
  QVERIFY(mexicanTariffBrowseOpen());
  first->showMinimized();
  QVERIFY(first->isMinimized());
  selected_.set(QStringLiteral("0102"));
  auto* second = BrowseFraccionesMexicanasNewWindow::open(context_);
  QCOMPARE(second, first);
  QVERIFY(!first->isMinimized());
  QVERIFY(first->isVisible());
  // the second start took the line itself; the first browse keeps its row
  QCOMPARE(first->browse().currentLine().fraccion, QStringLiteral("01012999"));
  QCOMPARE(selected_.value(), QStringLiteral("0102"));
  int browses = 0;
  // Counts the real windows as well, since equal pointers alone would not reveal an extra window
  // left on the screen.
  for (QWidget* w : QApplication::topLevelWidgets())
    browses += qobject_cast<BrowseFraccionesMexicanasNewWindow*>(w) ? 1 : 0;
  QCOMPARE(browses, 1);
  first->close();
  // Closing is enough to clear the open state; the object itself still exists until cleanup().
  QVERIFY(!mexicanTariffBrowseOpen());
  QCOMPARE(BrowseFraccionesMexicanasNewWindow::instance(), nullptr);

  // a window that goes away while its list is being read
  auto* leaving = new BrowseFraccionesMexicanasNewWindow(context_);
  leaving->show();
  QVERIFY(mexicanTariffBrowseOpen());
  delete leaving;
  QVERIFY(!mexicanTariffBrowseOpen());
  // Runs the event loop for a moment, so that anything the abandoned read still delivers arrives
  // after the window is gone.
  QTest::qWait(50);
}

// A line chosen in the correlation dialog becomes the current line of the browse, with its
// details, entry and list following; closing by the box leaves the browse alone.
void TariffWindowsTest::correlationHandsBackALine() {
  auto* w = openBrowse();
  // Starts away from 01012999, which has Sys ID 8, so the later comparison proves a move.
  selectSysId(w, 3);
  bool ran = false;
  // Has to be set before the click: the click returns only when the dialog has been dealt with, as
  // ran is checked straight after it.
  whenShown<BrowseFraccionAnteriores>([&ran](BrowseFraccionAnteriores* d) {
    ran = true;
    QVERIFY(eventually([&] { return d->rowsOf(0) == 2; }));
    QCOMPARE(d->rowsOf(0), 2);
    QTableView* list = d->currentList();
    // Column 1 of this list holds the present code; column 2 holds the former one.
    const int row = rowWith(list->model(), 1, QStringLiteral("01012999"));
    QVERIFY(row >= 0);
    list->setCurrentIndex(list->model()->index(row, 1));
    QTest::keyClick(list, Qt::Key_Return);
  });
  QTest::mouseClick(w->correlationButton(), Qt::LeftButton);
  QVERIFY(ran);
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("01012999"));
  // The line changes first and its details follow from the background, so the text can be compared
  // only once the window is idle.
  QVERIFY(eventually([&] { return !w->busy(); }));
  QVERIFY(w->informacionGeneral()->toPlainText().startsWith(QStringLiteral("0101.29.99   Los demás.\n\n")));
  QCOMPARE(selected_.value(), QStringLiteral("01012999"));
  // the entry follows the line, and keys typed in the list start a new search
  QCOMPARE(w->locatorEntry()->text(), QStringLiteral("01012999"));
  QCOMPARE(w->mainList()->currentIndex().row(), w->browse().currentRow());
  w->mainList()->setFocus();
  QTest::keyClicks(w->mainList(), QStringLiteral("0102"));
  QCOMPARE(w->locatorEntry()->text(), QStringLiteral("0102"));
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("0102"));

  // the close box hands nothing over: the browse stays on its row
  selectSysId(w, 7);
  whenShown<BrowseFraccionAnteriores>([](BrowseFraccionAnteriores* d) { d->reject(); });
  QTest::mouseClick(w->correlationButton(), Qt::LeftButton);
  QCOMPARE(w->browse().currentLine().sysId, 7);
}

// Uses the dialog on its own, without a browse, and reads its result from the shared selection.
// Unlike the close box, its "Salir" button does hand over a code.
void TariffWindowsTest::correlationSalirHandsOverTheLastShownList() {
  BrowseFraccionAnteriores dialog(context_);
  dialog.show();
  QVERIFY(eventually([&] { return dialog.rowsOf(0) == 2; }));
  QCOMPARE(dialog.rowsOf(0), 2);
  QCOMPARE(dialog.rowsOf(1), 0);  // filled only when its tab is shown
  dialog.sheet()->setCurrentIndex(1);
  QCOMPARE(dialog.rowsOf(1), 2);
  QTableView* former = dialog.formerList();
  // Puts the second list on 01019099, so that the code handed over at the end shows which list it
  // came from.
  former->setCurrentIndex(former->model()->index(rowWith(former->model(), 1, QStringLiteral("01019099")), 1));
  emit former->doubleClicked(former->currentIndex());
  QVERIFY(dialog.isVisible());  // the second list chooses nothing
  // Back on the first tab before leaving: the code handed over is 01012999 from that list, not the
  // 01019099 picked on the other tab.
  dialog.sheet()->setCurrentIndex(0);
  QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
  QCOMPARE(selected_.value(), QStringLiteral("01012999"));

  // sorting by the former line points the locator at it
  BrowseFraccionAnteriores sorted(context_);
  sorted.show();
  QVERIFY(eventually([&] { return sorted.rowsOf(0) == 2; }));
  QCOMPARE(sorted.rowsOf(0), 2);
  QTableView* list = sorted.currentList();
  // Clicks five pixels inside the heading of column 2, the former code. The position comes from
  // the header, so it holds for any column width.
  QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(list->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
  QCOMPARE(list->model()->index(0, 2).data().toString(), QStringLiteral("01011001"));
  // the entry positions the list on Enter or Tab, not at each key
  const QModelIndex before = list->currentIndex();
  // "01019" lies after 01011001 and before 01019099, so Enter moves to the second of the two.
  QTest::keyClicks(sorted.currentEntry(), QStringLiteral("01019"));
  QCOMPARE(list->currentIndex(), before);
  QTest::keyClick(sorted.currentEntry(), Qt::Key_Return);
  QCOMPARE(list->currentIndex().siblingAtColumn(2).data().toString(), QStringLiteral("01019099"));
  // keys typed in the list go into the entry, which positions on Tab
  QTest::keyClick(list, '0');
  QCOMPARE(sorted.currentEntry()->text(), QStringLiteral("0"));
  // The entry now reads "0101100", but the list stays on row 1 (01019099) until Tab, which then
  // finds 01011001.
  QTest::keyClicks(sorted.currentEntry(), QStringLiteral("101100"));
  QCOMPARE(list->currentIndex().row(), 1);
  QTest::keyClick(sorted.currentEntry(), Qt::Key_Tab);
  QCOMPARE(list->currentIndex().siblingAtColumn(2).data().toString(), QStringLiteral("01011001"));
  // a second click sorts descending, a third returns to the stored order
  const QPoint formerHeading(list->horizontalHeader()->sectionViewportPosition(2) + 5, 5);
  QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {}, formerHeading);
  QCOMPARE(list->model()->index(0, 2).data().toString(), QStringLiteral("01019099"));
  // Column 0 of the first row reads "1" again, which tells the stored order from both sorted ones.
  QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {}, formerHeading);
  QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("1"));
}

// Checks three ways out of the quick search: an entry whose line is gone falls back to its
// heading, an entry with a line leads to that line, and "Salir" changes nothing.
void TariffWindowsTest::quickSearchHandsBackALineOrItsHeading() {
  auto* w = openBrowse();
  selectSysId(w, 7);
  bool ran = false;
  whenShown<VentBuscarFracciones>([&ran](VentBuscarFracciones* d) {
    ran = true;
    // opens on CONSECUTIVO 107, whose line is no longer in the tariff
    QVERIFY(eventually([&] { return d->list()->currentIndex().isValid(); }));
    QCOMPARE(d->list()->currentIndex().siblingAtColumn(1).data().toString(),
             QStringLiteral("VACAS SUPRIMIDAS"));
    QCOMPARE(d->longDescription()->toPlainText(), QStringLiteral("Línea que ya no existe."));
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
    // The dialog may close some time after the click, so its closing is waited for and not
    // assumed.
    QVERIFY(eventually([&] { return !d->isVisible(); }));
  });
  QTest::mouseClick(w->searchButton(), Qt::LeftButton);
  QVERIFY(ran);
  // The code of the chosen entry has no line any more, so the browse stands on the heading 0102.
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("0102"));
  QVERIFY(eventually([&] { return !w->busy(); }));
  // Compared in full and not by its start: for this heading nothing follows the blank line.
  QCOMPARE(w->informacionGeneral()->toPlainText(),
           QStringLiteral("01.02   Animales vivos de la especie bovina.\n\n"));

  whenShown<VentBuscarFracciones>([](VentBuscarFracciones* d) {
    QVERIFY(eventually([&] { return d->list()->currentIndex().isValid(); }));
    // Typed in lower case and found in upper case: the search does not depend on the case of the
    // letters.
    QTest::keyClicks(d->searchEntry(), QStringLiteral("cab"));
    QTest::keyClick(d->searchEntry(), Qt::Key_Return);
    QCOMPARE(d->list()->currentIndex().siblingAtColumn(1).data().toString(),
             QStringLiteral("CABALLOS REPRODUCTORES"));
    // A double click on the row chooses it just as the button did above.
    emit d->list()->doubleClicked(d->list()->currentIndex());
    QVERIFY(eventually([&] { return !d->isVisible(); }));
  });
  QTest::mouseClick(w->searchButton(), Qt::LeftButton);
  // Of the three lines with the code 01012101 the browse takes Sys ID 5, the line itself and not a
  // NICO row.
  QCOMPARE(w->browse().currentLine().sysId, 5);
  QVERIFY(eventually([&] { return !w->busy(); }));
  QVERIFY(w->informacionGeneral()->toPlainText().startsWith(
      QStringLiteral("0101.21.01   Reproductores de raza pura.")));
  QCOMPARE(w->locatorEntry()->text(), QStringLiteral("01012101"));
  QCOMPARE(w->mainList()->currentIndex().row(), w->browse().currentRow());

  // "Salir" hands nothing over: the browse stays on the NICO row it showed
  selectSysId(w, 7);
  whenShown<VentBuscarFracciones>(
      [](VentBuscarFracciones* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); });
  QTest::mouseClick(w->searchButton(), Qt::LeftButton);
  QCOMPARE(w->browse().currentLine().sysId, 7);
}

// Checks the result code and the record together for both kinds of target: a plain FraccionRecord
// and the record buffer of a data context.
void TariffWindowsTest::pickerReturnsTheChosenRecord() {
  FraccionRecord record;
  whenShown<SelectFraccionesMex>([](SelectFraccionesMex* d) {
    QVERIFY(eventually([&] { return d->listReady(); }));
    QCOMPARE(d->list()->model()->rowCount(), 4);  // 8-digit lines only
    QVERIFY(d->chooseButton()->isVisible());
    QTest::keyClicks(d->entry(), QStringLiteral("01012999"));
    QTest::keyClick(d->entry(), Qt::Key_Return);
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
  });
  // run() returns after the dialog has closed, so the handler that works the dialog must be
  // registered before this call.
  QCOMPARE(SelectFraccionesMex::run(context_, orvek::forms::RequestSelect, record),
           static_cast<int>(orvek::forms::ResponseCompleted));
  QCOMPARE(record.fraccion, QStringLiteral("01012999"));
  QCOMPARE(record.fraccionPunto, QStringLiteral("0101.29.99"));
  QCOMPARE(record.sysId, 8);
  QCOMPARE(record.umAbreviacion, QStringLiteral("Cbza"));

  // Leaves at once, without waiting for the list: closing does not depend on the read, and a
  // selection left this way counts as cancelled.
  whenShown<SelectFraccionesMex>(
      [](SelectFraccionesMex* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); });
  QCOMPARE(SelectFraccionesMex::run(context_, orvek::forms::RequestSelect, record),
           static_cast<int>(orvek::forms::ResponseCancelled));

  // a form's own record buffer receives the chosen line
  orvek::data::DataContext caller(orvek::data::orvekDictionary(), database_->db());
  whenShown<SelectFraccionesMex>([](SelectFraccionesMex* d) {
    QVERIFY(eventually([&] { return d->listReady(); }));
    QTest::keyClicks(d->entry(), QStringLiteral("01012101"));
    QTest::keyClick(d->entry(), Qt::Key_Return);
    d->list()->setFocus();  // the user moves into the list and picks the row two below
    d->list()->setCurrentIndex(d->list()->currentIndex().siblingAtRow(d->list()->currentIndex().row() + 2));
    QTest::mouseClick(d->chooseButton(), Qt::LeftButton);
  });
  QCOMPARE(SelectFraccionesMex::run(context_, orvek::forms::RequestSelect, caller),
           static_cast<int>(orvek::forms::ResponseCompleted));
  orvek::data::Table& fracciones = caller.table(QStringLiteral("sFracciones"));
  QCOMPARE(fracciones.clipped(QStringLiteral("FRACCION")), QStringLiteral("01012101"));
  QCOMPARE(fracciones.clipped(QStringLiteral("NICO")), QStringLiteral("01"));
  QCOMPARE(fracciones.clipped(QStringLiteral("DESCRIPCION")),
           QStringLiteral("Yeguas reproductoras de raza pura."));

  // Opened without a request to select, the picker offers no choose button, and closing it counts
  // as completed, not as cancelled.
  whenShown<SelectFraccionesMex>([](SelectFraccionesMex* d) {
    QVERIFY(eventually([&] { return d->listReady(); }));
    QVERIFY(!d->chooseButton()->isVisible());
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
  });
  QCOMPARE(SelectFraccionesMex::run(context_, orvek::forms::RequestNone, record),
           static_cast<int>(orvek::forms::ResponseCompleted));
}

// An empty tariff: the browse opens with no current row and every measure
// tab disabled.
void TariffWindowsTest::noCurrentRowNoTab() {
  // Emptied before the window opens, because the list is read on opening. The dialect builds the
  // table name, as its form depends on the driver.
  QSqlQuery empty(database_->db());
  QVERIFY(
      empty.exec(QStringLiteral("DELETE FROM ") + orvek::data::makeDialect(database_->db().driverName())
                                                      ->tableName(QString(), QStringLiteral("sFracciones"))));
  auto* w = openBrowse();
  QCOMPARE(w->browse().model().rowCount(), 0);
  MeasureSheet* sheet = w->sheet();
  QCOMPARE(sheet->count(), kTabCount);
  // The tab's title goes with the check, so that a failure tells which tab it was.
  for (Tab t : allTabs()) QVERIFY2(!sheet->isTabEnabled(static_cast<int>(t)), qPrintable(tabTitle(t)));
  w->close();
  delete w;
}

// Walks through rows that have all measures (7), lack some (6) and are a chapter (2), and checks
// which tabs are enabled and how often the child lists are read.
void TariffWindowsTest::tabsFollowTheCurrentRow() {
  auto* w = openBrowse();
  MeasureSheet* sheet = w->sheet();
  QCOMPARE(sheet->count(), kTabCount);
  // The value of a Tab is also its position in the sheet, which all the casts in this file rely
  // on.
  for (Tab t : allTabs()) QCOMPARE(sheet->tabText(static_cast<int>(t)), tabTitle(t));

  // This fixture line has rows for every measure, so no tab may be switched off.
  selectSysId(w, 7);
  for (Tab t : allTabs()) QVERIFY2(sheet->isTabEnabled(static_cast<int>(t)), qPrintable(tabTitle(t)));
  QCOMPARE(selected_.value(), QStringLiteral("01012101"));
  QVERIFY(sheet->legend()->toPlainText().endsWith(
      QStringLiteral("0101.21.01 01 Yeguas reproductoras de raza pura.")));
  QCOMPARE(sheet->childReads(Tab::Cuotas), 0);  // hidden lists wait for their tab
  sheet->setCurrentIndex(static_cast<int>(Tab::Cuotas));
  // Showing the tab starts one read; the count is what shows that the list was neither skipped nor
  // read twice.
  QVERIFY(eventually([&] { return sheet->childReads(Tab::Cuotas) == 1; }));
  QCOMPARE(sheet->childReads(Tab::Cuotas), 1);
  QTableView* cuotas = sheet->childView(Tab::Cuotas);
  QCOMPARE(cuotas->model()->rowCount(), 1);
  QCOMPARE(cuotas->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Dolares"));
  // Amounts appear with nine decimals, trailing zeros included.
  QCOMPARE(cuotas->model()->index(0, 3).data().toString(), QStringLiteral("1.500000000"));
  QVERIFY(cuotas->isColumnHidden(6));  // "Fraccion"
  // Unlike the child lists counted above, these statement lists are filled although their tabs
  // have not been shown.
  QCOMPARE(sheet->statementModel(StatementList::Regulations)->rowCount(), 1);
  QCOMPARE(sheet->statementModel(StatementList::AladiAgreements)->rowCount(), 2);
  QCOMPARE(sheet->statementView(StatementList::AladiAgreements)->toolTip(), QStringLiteral("AAP.CE 6"));

  // group headings stand over their columns; every column is as wide as its
  // heading and texts (up to a limit past which the tooltip holds the text)
  sheet->setCurrentIndex(static_cast<int>(Tab::FracAnterior));
  QTableView* former = sheet->childView(Tab::FracAnterior);
  auto* grouped = qobject_cast<GroupedHeaderView*>(former->horizontalHeader());
  QVERIFY(grouped);
  QCOMPARE(grouped->groupOf(0), QStringLiteral("Fracción"));
  // Columns 0 and 1 share one heading, so both report the same rectangle, and it spans at least
  // the width of the two.
  QCOMPARE(grouped->groupRect(0), grouped->groupRect(1));
  QVERIFY(grouped->groupRect(0).width() >= former->columnWidth(0) + former->columnWidth(1));
  for (Tab t : {Tab::Cuotas, Tab::Immex, Tab::EmpComercial, Tab::ReqPrevio}) {
    sheet->setCurrentIndex(static_cast<int>(t));
    QTableView* view = sheet->childView(t);
    // Sixty average characters. With a width of 6 pixels the limit is 360: a text needing 200 gets
    // its 200, and one needing 500 has to get only 360.
    const int limit = view->fontMetrics().averageCharWidth() * 60;
    // Leaves out the last column, whose width is not checked here.
    for (int c = 0; c < view->model()->columnCount() - 1; ++c) {
      if (view->isColumnHidden(c)) continue;
      // The cast is needed because sizeHintForColumn() is protected in QTableView but public in
      // its base class QAbstractItemView.
      const int wanted =
          std::min(limit, std::max(view->horizontalHeader()->sectionSizeHint(c),
                                   static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c)));
      QVERIFY2(view->columnWidth(c) >= wanted,
               qPrintable(tabTitle(t) + QLatin1Char(' ') +
                          view->model()->headerData(c, Qt::Horizontal).toString()));
    }
  }
  // Puts the quota list on top again, so that the next row switches off the very tab being shown.
  sheet->setCurrentIndex(static_cast<int>(Tab::Cuotas));

  // the NICO 00 row has no quotas: its tab is switched off and its list is
  // not read again while hidden
  selectSysId(w, 6);
  QVERIFY(!sheet->isTabEnabled(static_cast<int>(Tab::Cuotas)));
  QCOMPARE(sheet->childReads(Tab::Cuotas), 1);
  // a list on top reads its rows again for every new row
  QVERIFY(sheet->isTabEnabled(static_cast<int>(Tab::ReglasOrigen)));
  sheet->setCurrentIndex(static_cast<int>(Tab::ReglasOrigen));
  QVERIFY(eventually([&] { return sheet->childReads(Tab::ReglasOrigen) == 1; }));
  QCOMPARE(sheet->childReads(Tab::ReglasOrigen), 1);
  // Lets all reads finish and counts again: showing the tab must not have started a second read.
  QVERIFY(eventually([&] { return !w->busy(); }));
  QCOMPARE(sheet->childReads(Tab::ReglasOrigen), 1);
  // The list is still on top, so the new row adds one read: one for row 6 and one for row 7 make
  // two.
  selectSysId(w, 7);
  QCOMPARE(sheet->childReads(Tab::ReglasOrigen), 2);
  QCOMPARE(sheet->childView(Tab::ReglasOrigen)->model()->index(0, 1).data().toString(),
           QStringLiteral("Cambio de capítulo"));

  // chapter rows: the measure tabs are switched off
  selectSysId(w, 2);
  for (Tab t :
       {Tab::Tlc, Tab::Aladi, Tab::Regulaciones, Tab::Cupos, Tab::PreciosEst, Tab::FracAnterior,
        Tab::ReqPrevio, Tab::Rcg, Tab::Cuotas, Tab::Immex, Tab::ReglasOrigen, Tab::EmpComercial, Tab::Noms}) {
    QVERIFY2(!sheet->isTabEnabled(static_cast<int>(t)), qPrintable(tabTitle(t)));
  }
  QVERIFY(!sheet->isTabEnabled(static_cast<int>(Tab::NotasNacionales)));
  QVERIFY(sheet->isTabEnabled(static_cast<int>(Tab::Fracciones)));

  // the description's tooltip and the level colours
  const QModelIndex chapter =
      w->mainList()->currentIndex().siblingAtColumn(static_cast<int>(MainColumn::Descripcion));
  QCOMPARE(chapter.data(Qt::ToolTipRole).toString(), QStringLiteral("Animales vivos."));
  // The chapter level shows in purple, but the colour is not applied to the NICO column of the
  // same row.
  QCOMPARE(chapter.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 0, 128));
  QVERIFY(!chapter.siblingAtColumn(static_cast<int>(MainColumn::Nico)).data(Qt::ForegroundRole).isValid());
}

// The two buttons follow the position in the row's series of pictures: no way back from the first,
// no way on from the last, and neither where there are none.
void TariffWindowsTest::picturesStepForwardAndBack() {
  auto* w = openBrowse();
  QVERIFY(!w->nextPictureButton()->isEnabled());
  QVERIFY(!w->previousPictureButton()->isEnabled());
  selectSysId(w, 7);
  QCOMPARE(w->picturePath(), QStringLiteral("img/uno.png"));
  QVERIFY(w->nextPictureButton()->isEnabled());
  QVERIFY(!w->previousPictureButton()->isEnabled());
  QTest::mouseClick(w->nextPictureButton(), Qt::LeftButton);
  // Follows the first click without a wait. Both must count, so the series ends on the third
  // picture and not on the second.
  QTest::mouseClick(w->nextPictureButton(), Qt::LeftButton);
  QVERIFY(eventually([&] { return w->picturePath() == QStringLiteral("img/tres.png"); }));
  QCOMPARE(w->picturePath(), QStringLiteral("img/tres.png"));
  QVERIFY(eventually([&] { return !w->busy(); }));
  QVERIFY(!w->nextPictureButton()->isEnabled());
  QVERIFY(w->previousPictureButton()->isEnabled());
  QTest::mouseClick(w->previousPictureButton(), Qt::LeftButton);
  QVERIFY(eventually([&] { return !w->busy(); }));
  QVERIFY(w->previousPictureButton()->isEnabled());
  QTest::mouseClick(w->previousPictureButton(), Qt::LeftButton);
  QVERIFY(eventually([&] { return !w->busy(); }));
  QCOMPARE(w->picturePath(), QStringLiteral("img/uno.png"));
  QVERIFY(!w->previousPictureButton()->isEnabled());
  QVERIFY(w->nextPictureButton()->isEnabled());
  // Moving from a line with pictures must also clear the old path, not just the buttons.
  selectSysId(w, 8);  // a line without pictures
  QCOMPARE(w->picturePath(), QString());
  QVERIFY(!w->nextPictureButton()->isEnabled());
}

// Double clicks and buttons depend on the handlers in context_.dispatch: without them nothing is
// offered, and with them the form gets the request, the row and its parent.
void TariffWindowsTest::dispatchOpensFormsOnlyWhenItHasTargets() {
  {
    auto* w = openBrowse();
    QVERIFY(!w->hint()->isVisible());  // no forms yet: the hint promises nothing
    QVERIFY(!w->consultButton()->isEnabled());
    // This window has to go before the next openBrowse(), which would otherwise return it again,
    // still without the handler added below.
    w->close();
    delete w;
  }
  std::vector<std::pair<int, int>> calls;
  QWidget* caller = nullptr;
  // Slot 2 serves the Cupos list used here, while "&Consultar" goes to slot 1 in the tests further
  // down; that is why the button stays disabled in this one.
  context_.dispatch.procedures[2] = [&calls, &caller](const FormCall& call) {
    calls.emplace_back(call.request, call.sysId);
    caller = call.parent;
    // A missing context adds an extra pair, which makes the comparison of calls fail.
    if (!call.context) calls.emplace_back(-1, -1);  // forms share the browse's data context
    return static_cast<int>(orvek::forms::ResponseCompleted);
  };
  auto* w = openBrowse();
  QVERIFY(w->hint()->isVisible());
  QVERIFY(!w->consultButton()->isEnabled());  // "&Consultar" needs the line's form
  selectSysId(w, 7);
  w->sheet()->setCurrentIndex(static_cast<int>(Tab::Cupos));
  QTableView* cupos = w->sheet()->childView(Tab::Cupos);
  QVERIFY(eventually([&] { return cupos->model()->rowCount() == 1; }));
  QCOMPARE(cupos->model()->rowCount(), 1);
  emit cupos->doubleClicked(cupos->model()->index(0, 0));
  // The 1 is the Sys ID of the quota row that was double-clicked, not that of the tariff line,
  // which is 7.
  QCOMPARE(calls, (std::vector<std::pair<int, int>>{{orvek::forms::RequestChange, 1}}));
  QCOMPARE(caller, w);  // modal over the browse
  w->close();
  delete w;

  // a browse opened to view opens nothing
  BrowseFraccionesMexicanasNewWindow viewer(context_, orvek::forms::RequestView);
  viewer.show();
  QVERIFY(eventually([&] { return viewer.listReady(); }));
  const int row = rowWith(&viewer.browse().model(), static_cast<int>(MainColumn::SysId), QStringLiteral("7"));
  // Not selectSysId(), which also waits for the details; here the wait for the Cupos list below is
  // enough.
  viewer.mainList()->setCurrentIndex(viewer.browse().model().index(row, 2));
  viewer.sheet()->setCurrentIndex(static_cast<int>(Tab::Cupos));
  QTableView* list = viewer.sheet()->childView(Tab::Cupos);
  QVERIFY(eventually([&] { return list->model()->rowCount() == 1; }));
  QCOMPARE(list->model()->rowCount(), 1);
  emit list->doubleClicked(list->model()->index(0, 0));
  // Still the one call from the first window: the double click in the viewer added nothing.
  QCOMPARE(calls.size(), 1u);
}

void TariffWindowsTest::statementListsOpenTheirViewers() {
  QStringList opened;
  // Builds a handler that notes its name and the Sys ID it was given. A wrong request, a missing
  // context or a missing parent adds "mal llamado", which spoils the comparison of the whole list
  // later.
  const auto record = [&opened](const char* what) {
    return [&opened, what](const FormCall& call) {
      opened << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(call.sysId);
      if (call.request != orvek::forms::RequestNone || !call.context || !call.parent)
        opened << QStringLiteral("mal llamado");
    };
  };
  context_.dispatch.regulationForm = record("regulacion");
  context_.dispatch.nomForm = record("nom");
  context_.dispatch.groundViewer = record("fundamento");
  context_.dispatch.aladiViewer = record("aladi");
  context_.dispatch.documentViewer = [&](QWidget*, const QString& word, const QString& punto) {
    opened << word + QLatin1Char(' ') + punto;
  };
  auto* w = openBrowse();
  selectSysId(w, 7);
  QCOMPARE(opened, QStringList());  // a refresh selects nothing in the regulations and NOMs lists
  MeasureSheet* sheet = w->sheet();

  auto* agreements = sheet->statementView(StatementList::AladiAgreements);
  // Making the second agreement current is what loads its countries; no form opens until the
  // double click.
  agreements->setCurrentIndex(agreements->model()->index(1, 0));
  QCOMPARE(agreements->toolTip(), QStringLiteral("AAP.CE 8"));
  emit agreements->doubleClicked(agreements->model()->index(1, 0));
  auto* countries = sheet->statementView(StatementList::AladiCountries);
  // The countries are read in the background, so the list may still hold those of the first
  // agreement.
  QVERIFY(eventually([&] {
    return countries->model()->index(0, 0).data().toString() == QStringLiteral("Estados Unidos de América");
  }));
  QCOMPARE(countries->model()->index(0, 0).data().toString(), QStringLiteral("Estados Unidos de América"));
  QCOMPARE(countries->model()->rowCount(), 1);
  // Cleared so that the next comparison proves the double click wrote the code. It opens no viewer
  // here, and the list of opened forms has no entry for it.
  selected_.clear();
  emit countries->doubleClicked(countries->model()->index(0, 0));
  QCOMPARE(selected_.value(), QStringLiteral("01012101"));

  auto* grounds = sheet->statementView(StatementList::TipatGrounds);
  emit grounds->doubleClicked(grounds->model()->index(0, 0));
  auto* regulations = sheet->statementView(StatementList::Regulations);
  // Regulations and NOMs open as soon as a row is chosen, without a double click.
  regulations->setCurrentIndex(regulations->model()->index(0, 0));
  auto* noms = sheet->statementView(StatementList::Noms);
  noms->setCurrentIndex(noms->model()->index(0, 0));
  auto* notes = sheet->statementView(StatementList::NationalNotes);
  emit notes->doubleClicked(notes->model()->index(3, 0));
  // One entry per action, in the order made. The numbers are the Sys IDs of the rows acted on, so
  // the agreement in the second row gives "aladi 2".
  QCOMPARE(opened, (QStringList{"aladi 2", "fundamento 2", "regulacion 1", "nom 1", "Nota 0101.21.01"}));
  QCOMPARE(selected_.value(), QStringLiteral("01012101"));  // the current line, not the note's

  // "&Consultar": a chapter row opens the chapter document; a level-0 row
  // only hands its code over
  QVERIFY(w->consultButton()->isEnabled());
  selectSysId(w, 2);
  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  QCOMPARE(opened.last(), QStringLiteral("Capitulo 01"));
  QCOMPARE(selected_.value(), QStringLiteral("01"));
  selectSysId(w, 10);
  selected_.clear();
  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  // Five entries from the lists and one for the chapter make six: the level-0 row opened nothing.
  QCOMPARE(opened.size(), 6);
  QCOMPARE(selected_.value(), QStringLiteral("9999"));
}

// Focus and tab switches set a current row without selecting it: no form
// opens by itself; a click on a row opens its form once.
void TariffWindowsTest::regulationsAndNomsOpenOnlyOnTheUsersChoice() {
  QStringList opened;
  context_.dispatch.regulationForm = [&opened](const FormCall& call) {
    opened << QStringLiteral("regulacion %1").arg(call.sysId);
  };
  context_.dispatch.nomForm = [&opened](const FormCall& call) {
    opened << QStringLiteral("nom %1").arg(call.sysId);
  };
  auto* w = openBrowse();
  selectSysId(w, 7);
  MeasureSheet* sheet = w->sheet();
  // Each case pairs a tab with its list and the single entry expected after one click.
  const struct {
    Tab tab;
    StatementList list;
    QString form;
  } cases[] = {{Tab::Regulaciones, StatementList::Regulations, QStringLiteral("regulacion 1")},
               {Tab::Noms, StatementList::Noms, QStringLiteral("nom 1")}};
  for (const auto& c : cases) {
    opened.clear();
    // An ALADI row first, then the list's tab, then focus into the list.
    sheet->setCurrentIndex(static_cast<int>(Tab::Aladi));
    auto* agreements = sheet->statementView(StatementList::AladiAgreements);
    agreements->setCurrentIndex(agreements->model()->index(0, 0));
    sheet->setCurrentIndex(static_cast<int>(c.tab));
    QTableView* list = sheet->statementView(c.list);
    QVERIFY(list->isVisible());
    // Reasons that do not come from a click: moving by keyboard, by code, or with the window
    // itself. The focus goes out first, so that each one is a real arrival.
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::OtherFocusReason, Qt::ActiveWindowFocusReason}) {
      QFocusEvent out(QEvent::FocusOut, reason);
      QApplication::sendEvent(list, &out);
      QFocusEvent in(QEvent::FocusIn, reason);
      QApplication::sendEvent(list, &in);
    }
    QCOMPARE(opened, QStringList());
    // No form opened because no row is selected; a current row alone does not count as a choice.
    QVERIFY(list->selectionModel()->selectedRows().isEmpty());
    const QModelIndex first = list->model()->index(0, 0);
    // Clicks the viewport, since the mouse events of an item view arrive there and visualRect() is
    // measured in its coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    QCOMPARE(opened, QStringList{c.form});
  }
  w->close();
  delete w;
}

void TariffWindowsTest::opensOnAHandedOverLine() {
  selected_.set(QStringLiteral("01012101"));
  auto* w = openBrowse();
  // Three lines carry this code; opening stops on the first, the line itself, and not on its NICO
  // rows 6 and 7.
  QCOMPARE(w->browse().currentLine().sysId, 5);
  QCOMPARE(w->informacionGeneral()->toPlainText().section(QLatin1Char('\n'), 0, 0),
           QStringLiteral("0101.21.01   Reproductores de raza pura."));
  // Opening must leave the handed-over code as it was and not replace it with the list's first
  // line.
  QCOMPARE(selected_.value(), QStringLiteral("01012101"));
  QCOMPARE(w->mainList()->currentIndex().row(), w->browse().currentRow());
}

// Inside an MDI frame the browse is not a window of its own, so bringing it forward means
// restoring and activating the sub-window around it.
void TariffWindowsTest::secondOpenActivatesTheFramesSubWindow() {
  QMdiArea frame;
  frame.resize(1200, 900);
  frame.show();
  auto* browse = new BrowseFraccionesMexicanasNewWindow(context_);
  QMdiSubWindow* sub = frame.addSubWindow(browse);
  sub->show();
  QVERIFY(eventually([&] { return browse->listReady(); }));
  auto* other = frame.addSubWindow(new QLabel(QStringLiteral("otra")));
  other->show();
  sub->showMinimized();
  // Minimized and behind another sub-window: open() has to undo both.
  frame.setActiveSubWindow(other);
  QCOMPARE(BrowseFraccionesMexicanasNewWindow::open(context_, &frame), browse);
  QVERIFY(!sub->isMinimized());
  QCOMPARE(frame.activeSubWindow(), sub);
  // Still the two added above: the second open put no further sub-window into the frame.
  QCOMPARE(frame.subWindowList().size(), 2);
  // Closing the sub-window closes the browse inside it, and that clears the open state.
  sub->close();
  QVERIFY(!mexicanTariffBrowseOpen());
}

// A stored path may name a folder. The browse keeps the path and its place in the series but shows
// a picture only for a real image file.
void TariffWindowsTest::showsPictureFilesOnly() {
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("caballo.png"));
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QVERIFY(image.save(png));
  QCOMPARE(
      fixture::insert(database_->db(), QStringLiteral("sImagenes"),
                      {{"CONSECUTIVO", 10}, {"FRACCION", QStringLiteral("01012999")}, {"RUTA", dir.path()}}),
      QString());
  QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sImagenes"),
                           {{"CONSECUTIVO", 11}, {"FRACCION", QStringLiteral("01012999")}, {"RUTA", png}}),
           QString());
  auto* w = openBrowse();
  selectSysId(w, 8);
  auto* picture = w->findChild<QLabel*>(QStringLiteral("picture"));
  QVERIFY(picture);
  QCOMPARE(w->picturePath(), dir.path());  // a folder: nothing is shown, no message
  QVERIFY(picture->pixmap().isNull());
  QTest::mouseClick(w->nextPictureButton(), Qt::LeftButton);
  QVERIFY(eventually([&] { return w->picturePath() == png; }));
  QCOMPARE(w->picturePath(), png);
  QVERIFY(!picture->pixmap().isNull());
}

// Guards against an endless round: a failed read shows a message, closing it returns the focus to
// the list, and that focus would start the same failing read again.
void TariffWindowsTest::aFailedStatementIsNotRepeatedWhenTheWindowComesBack() {
  // Every message hands the list its focus back, as a message box does when
  // it closes and its window comes to the front again.
  struct Seen {
    // Becomes null when the window is deleted, so a late message does not send an event to a dead
    // widget.
    QPointer<QWidget> list;
    int messages = 0;
  };
  // Shared with the handler, which stays in context_ after this function returns and may still be
  // called while cleanup() closes the window.
  auto seen = std::make_shared<Seen>();
  context_.showMessage = [this, seen](QWidget*, const QString& m) {
    messages_ << m;
    // Stops handing the focus back after five messages, so a repeated read ends as a failed
    // comparison and not as endless recursion.
    if (++seen->messages > 5 || !seen->list) return;
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(seen->list, &back);
  };
  auto* w = openBrowse();
  // Set only now because the list does not exist before the window opens; until then the handler
  // just records.
  seen->list = w->mainList();
  QSqlQuery drop(database_->db());
  // Dropped after opening, so that the first read to fail is the one for the row's details.
  QVERIFY(drop.exec(QStringLiteral("DROP TABLE ") + orvek::data::makeDialect(database_->db().driverName())
                                                        ->tableName(QString(), QStringLiteral("sImagenes"))));

  selectSysId(w, 7);
  // The failing table's name with the driver's words.
  QCOMPARE(messages_.size(), 1);
  QVERIFY2(messages_.front().startsWith(QStringLiteral("sImagenes: ")) &&
               messages_.front().size() > QStringLiteral("sImagenes: ").size(),
           qPrintable(messages_.front()));
  // the user moving into the list refreshes the row again
  QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(w->mainList(), &click);
  QVERIFY(eventually([&] { return messages_.size() == 2; }));
  QCOMPARE(messages_.size(), 2);
  // The two messages were expected; left in place they would fail the check in cleanup().
  messages_.clear();
}

void TariffWindowsTest::aSlowServerNeitherHoldsTheWindowNorShowsAnAnswerLate() {
  // With a rollback journal an SQLite writer can keep readers out, which write-ahead logging would
  // not do; the blocker depends on that.
  QVERIFY(database_->useRollbackJournal());
  auto* w = openBrowse();
  QList<int> shown;
  // Notes which line was current each time details were shown, so the list proves both how often
  // and for which row.
  connect(w, &BrowseFraccionesMexicanasNewWindow::detailsShown, this,
          [&shown, w] { shown << w->browse().currentLine().sysId; });
  const int nico01 = rowWith(&w->browse().model(), static_cast<int>(MainColumn::SysId), QStringLiteral("7"));
  const int nico00 = rowWith(&w->browse().model(), static_cast<int>(MainColumn::SysId), QStringLiteral("6"));

  // Another station holds the measure tables: the row's details wait for it,
  // the window does not.
  ReadBlocker blocker(*database_, QStringLiteral("sNoms"));
  QVERIFY2(blocker.holding(), qPrintable(blocker.error()));
  // Set directly: selectSysId() would wait for an idle window, which cannot come while the table
  // is held.
  w->mainList()->setCurrentIndex(w->browse().model().index(nico01, 2));
  // The selection follows the move at once, without the blocked details.
  QCOMPARE(selected_.value(), QStringLiteral("01012101"));
  if (database_->backend() == Backend::Postgres) {
    // the worker is inside its statement, waiting for the lock
    auto waiting = [this] {
      QSqlQuery q(database_->db());
      return q.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")) && q.next() &&
             q.value(0).toInt() > 0;
    };
    QVERIFY(eventually([&] { return waiting(); }));
  }
  // the user moves on meanwhile
  w->mainList()->setCurrentIndex(w->browse().model().index(nico00, 2));
  QCOMPARE(w->browse().currentLine().sysId, 6);
  QCOMPARE(w->mainList()->currentIndex().row(), nico00);
  // Still reading, nothing shown and the text empty: neither row's details may appear before the
  // table is free.
  QVERIFY(w->busy());
  QVERIFY(shown.isEmpty());
  QVERIFY(w->informacionGeneral()->toPlainText().isEmpty());

  blocker.release();
  QVERIFY(eventually([&] { return !w->busy(); }));
  QCOMPARE(shown, QList<int>{6});  // the answer for the row passed over is never shown
  QVERIFY(w->informacionGeneral()->toPlainText().startsWith(
      QStringLiteral("0101.21.01   00   Caballos reproductores de raza pura.\n\n")));
  QVERIFY(w->sheet()->isTabEnabled(static_cast<int>(Tab::Noms)));
  // The statement lists belong to the row the user ended on as well: this is the text for NICO 00.
  QCOMPARE(w->sheet()->statementModel(StatementList::Noms)->text(0, 0), QStringLiteral("ACUERDO NOMS 00"));
}

// When a form changes something other than the code, the browse fetches that single row and leaves
// its list, its position and the user's later moves alone.
void TariffWindowsTest::consultReadsOnlyTheChangedRowAgain() {
  QVERIFY(database_->useRollbackJournal());
  // Optional because it is created inside the form handler, after the form's change has been
  // written, and outlives the handler so that the test can release it.
  std::optional<ReadBlocker> blocker;
  context_.dispatch.procedures[1] = [this, &blocker](const FormCall& call) {
    QSqlQuery q(database_->db());
    // Written before the blocker takes the table, so it is the re-read and not this update that
    // has to wait.
    q.prepare(QStringLiteral("UPDATE ") +
              orvek::data::makeDialect(database_->db().driverName())
                  ->tableName(QString(), QStringLiteral("sFracciones")) +
              QStringLiteral(" SET DESCRIPCION=:d WHERE SYSID=:s"));
    q.bindValue(QStringLiteral(":d"), QStringLiteral("Yeguas finas."));
    q.bindValue(QStringLiteral(":s"), call.sysId);
    if (!q.exec()) qWarning("%s", qPrintable(q.lastError().text()));
    // the re-read waits for another station
    blocker.emplace(*database_, QStringLiteral("sFracciones"));
    // A request other than a change is answered as cancelled, so the re-read checked below also
    // proves which request was sent.
    return call.request == orvek::forms::RequestChange ? static_cast<int>(orvek::forms::ResponseCompleted)
                                                       : static_cast<int>(orvek::forms::ResponseCancelled);
  };
  auto* w = openBrowse();
  selectSysId(w, 7);
  QList<int> shown;
  connect(w, &BrowseFraccionesMexicanasNewWindow::detailsShown, this,
          [&shown, w] { shown << w->browse().currentLine().sysId; });
  int resets = 0;
  // Reading the whole list would reset the model, so a count of zero tells a single-row update
  // from a full read.
  connect(&w->browse().model(), &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });
  const int rows = w->browse().model().size();
  // Remembered now, because the user will be on another row when the changed one comes back.
  const int row = w->browse().currentRow();

  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  QVERIFY(blocker && blocker->holding());
  // The wait in selectSysId() would fail here, as the re-read is still blocked.
  selectSysIdWithoutWaiting(w, 6);  // the user moves on before the row comes back
  blocker->release();
  QVERIFY(eventually([&] { return !w->busy(); }));
  QCOMPARE(w->browse().model().text(row, MainColumn::Descripcion), QStringLiteral("Yeguas finas."));
  QCOMPARE(resets, 0);  // the list was not read again
  QCOMPARE(w->browse().model().size(), rows);
  QCOMPARE(w->browse().currentLine().sysId, 6);
  // Row 7 came back but is no longer current, so its details are not shown.
  QCOMPARE(shown, QList<int>{6});

  // on the changed row itself, its details are read again
  selectSysId(w, 7);
  // selectSysId() has just shown row 7 once; clearing leaves only what the click brings.
  shown.clear();
  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  // The handler has run again and replaced the released blocker with a new one, which has to be
  // released in turn.
  blocker->release();
  QVERIFY(eventually([&] { return !w->busy(); }));
  QCOMPARE(shown, QList<int>{7});
  QVERIFY(
      w->informacionGeneral()->toPlainText().startsWith(QStringLiteral("0101.21.01   01   Yeguas finas.")));
}

void TariffWindowsTest::thePickerShowsAndClosesWhileItsListIsOnTheWay() {
  QVERIFY(database_->useRollbackJournal());
  // Held before the picker opens, so its list cannot arrive while the handler runs.
  ReadBlocker blocker(*database_, QStringLiteral("sFracciones"));
  QVERIFY2(blocker.holding(), qPrintable(blocker.error()));
  bool ran = false;
  whenShown<SelectFraccionesMex>([&ran](SelectFraccionesMex* d) {
    ran = true;
    QVERIFY(!d->listReady());
    QVERIFY(!d->chooseButton()->isVisible());
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
  });
  FraccionRecord record;
  QCOMPARE(SelectFraccionesMex::run(context_, orvek::forms::RequestSelect, record),
           static_cast<int>(orvek::forms::ResponseCancelled));
  QVERIFY(ran);
  // The record is still as it was created: a cancelled picker writes nothing to it.
  QCOMPARE(record.sysId, 0);
  // Released before waiting for the workers, since the abandoned read cannot end while the table
  // is held.
  blocker.release();
  // the read left behind ends on its own, without a word
  orvek::data::BackgroundReader::waitForAbandonedWorkers();
}

// A changed code can move a row in the list, so here the single row is not enough and the whole
// list is read. The position is kept by Sys ID, and a failed read leaves the old list standing.
void TariffWindowsTest::consultReadsTheListAgainAndKeepsItWhenThatFails() {
  const auto dialect = orvek::data::makeDialect(database_->db().driverName());
  const QString table = dialect->tableName(QString(), QStringLiteral("sFracciones"));
  // Held by reference in the handler, so the test can change what the form does between clicks
  // without opening the window again.
  std::function<void()> formChanges;
  context_.dispatch.procedures[1] = [&formChanges](const FormCall&) {
    if (formChanges) formChanges();
    return static_cast<int>(orvek::forms::ResponseCompleted);
  };
  auto* w = openBrowse();
  QVERIFY(w->consultButton()->isEnabled());

  // the form gives the row another code and another station adds a row before
  // it: the whole list is read again and stays on the row by its Sys ID
  formChanges = [&] {
    QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sFracciones"),
                             fixture::fraccion(11, "010110", "0101.10", "", "-- Nueva subpartida.", 4)),
             QString());
    QSqlQuery update(database_->db());
    QVERIFY2(update.exec(QStringLiteral("UPDATE %1 SET FRACCION='01012102' WHERE SYSID=7").arg(table)),
             qPrintable(update.lastError().text()));
  };
  selectSysId(w, 7);
  const int rows = w->browse().model().size();
  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  // The idle state alone could be the one from before the read, so the extra row is awaited as
  // well.
  QVERIFY(eventually([&] { return !w->busy() && w->browse().model().size() == rows + 1; }));
  QCOMPARE(w->browse().currentLine().sysId, 7);
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("01012102"));
  QCOMPARE(w->mainList()->currentIndex().row(), w->browse().currentRow());
  QVERIFY(messages_.isEmpty());

  // the read fails: the message with the driver's words, and the list and row as they were
  formChanges = [&] {
    QSqlQuery alter(database_->db());
    // Removes a column that the list's statement reads, which makes the next full read fail on
    // either backend.
    QVERIFY2(alter.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                            .arg(table, dialect->quoteIdentifier(QStringLiteral("TIPOVEHICULO")))),
             qPrintable(alter.lastError().text()));
  };
  QTest::mouseClick(w->consultButton(), Qt::LeftButton);
  QVERIFY(eventually([&] { return !messages_.isEmpty(); }));
  QCOMPARE(messages_.size(), 1);
  QVERIFY2(messages_.first().startsWith(QStringLiteral("Error al listar fracciones: ")) &&
               messages_.first().contains(QStringLiteral("tipovehiculo"), Qt::CaseInsensitive),
           qPrintable(messages_.first()));
  // The list from the last good read, including the line added above.
  QCOMPARE(w->browse().model().size(), rows + 1);
  QCOMPARE(w->browse().currentLine().sysId, 7);
  QCOMPARE(w->mainList()->currentIndex().row(), w->browse().currentRow());
  messages_.clear();
}

void TariffWindowsTest::opensReadingItsMainListOnce() {
  // Every statement of the window's connections goes to the trace.
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString log = folder.filePath(QStringLiteral("SQLTrace.log"));
  // Set before opening, so that the window's connections are traced from their first statement.
  context_.trace = std::make_shared<orvek::data::SqlTrace>(log);
  selected_.set(QStringLiteral("01012101"));  // opened on a handed-over line, its details shown
  auto* w = openBrowse();
  QVERIFY(eventually(
      [&] { return !w->busy() && w->browse().currentLine().fraccion == QStringLiteral("01012101"); }));
  w->close();
  QFile file(log);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Builds the same statement the window uses, for the same kind of database, so the text can be
  // looked for word for word.
  const QString main = mainListStatement(orvek::data::SqlForms::forContext(*context_.makeDataContext())).text;
  const QString traced = QString::fromUtf8(file.readAll());
  // The "] " in front ties the match to the start of a logged statement. One match means that
  // moving to the handed-over line did not read the list a second time.
  QCOMPARE(traced.count(QStringLiteral("] ") + main), 1);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TariffWindowsTest)
#include "tariff_windows_qtest.moc"
