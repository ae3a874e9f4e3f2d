// The US tariff windows on the shared fixture, on SQLite and PostgreSQL: the
// browse with its line form, picker, locator and jump to the Mexican tariff,
// the word search and the chapters.
#include <algorithm>
#include <functional>
#include <memory>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/recording_window_context.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_cap_sec_usa.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/ui/update_fracciones_usa.h"
#include "tariff/ui/vent_buscar_palabra_fracc_usa.h"
#include "tariff/us_tariff_sql.h"

using namespace orvek::tariff;
using orvek::test::Backend;
using orvek::test::TestDatabase;

using orvek::test::columnTexts;
using orvek::test::doubleClickRow;
using orvek::test::typeAndEnter;
using orvek::test::whenShownThenDone;

// Drives the US tariff windows as a user would, with keys, clicks and double clicks, and checks
// what they show, store and hand back. Each test starts on a freshly filled database, and the
// window context is replaced by one that records messages, notices and the selected code in
// members here. Lists and detail texts are read in the background, so the tests wait for them
// before they look. Where a window opens a dialog, the steps to do in it are registered before the
// action that opens it. cleanup() deletes the browses left open and fails the test if a message
// was recorded.
class UsTariffWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data();
  void init();
  void cleanup();

  void opensOnTheNextLineAtOrAfterTheHandedOverOne();
  void locatorAndDetailText();
  void printWantsAnEightDigitLine();
  void mexicanTariffHandsTheLineOverAndCloses();
  void doubleClickOpensTheFormWhichSavesThroughTheTableLayer();
  void pickerHandsTheRowBackInTheCallersBuffer();
  void wordSearchFindsSortsAndHandsBack();
  void consultarTodasSortsByTheOrderChosenWhenItEnds();
  void chaptersLocateAndShowTheirNotes();
  void keyColumnsFitTheWidestCodeAndTheLocatorMovesWhileTyping();
  void aLongListsCodesAreMeasuredInEveryPart();

 private:
  BrowseFraccionesUSA* openBrowse(int consecutivo = 0);

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<orvek::data::ScopedRecordingReporter> reporter_;
  // The context works on this very object, so a test can set the handed-over code before a window
  // acts and read it afterwards.
  FraccionSeleccionada selected_;
  TariffWindowContext context_;
  QStringList messages_;
  // Notices are kept as "title|text". Unlike messages_, which must be empty at the end, they may
  // be expected by a test.
  QStringList notices_;
};

void UsTariffWindowsTest::initTestCase_data() { orvek::test::addBackendRows(); }

void UsTariffWindowsTest::init() {
  // The backend comes from the global data rows, so the whole set of tests runs once per row.
  QFETCH_GLOBAL(Backend, backend);
  database_ = std::make_unique<TestDatabase>(backend);
  if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
  QString error = fixture::build(database_->db());
  // The tariff rows need the tables made by build(), and the first error is the one reported.
  if (error.isEmpty()) error = fixture::populateUsTariff(database_->db());
  QVERIFY2(error.isEmpty(), qPrintable(error));
  reporter_ = std::make_unique<orvek::data::ScopedRecordingReporter>();
  notices_.clear();
  context_ = fixture::recordingWindowContext(database_->db(), selected_, messages_);
  // Recording the notice instead of showing a box keeps the test from waiting for somebody to
  // close it.
  context_.showNotice = [this](QWidget*, const QString& title, const QString& text) {
    notices_ << title + QLatin1Char('|') + text;
  };
}

void UsTariffWindowsTest::cleanup() {
  // The browses made with new have no other owner in these tests. They must go before the context
  // and the database they work on, hence the order of the steps below.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<BrowseFraccionesUSA*>(w) || qobject_cast<BrowseCapSecUSA*>(w)) {
      w->close();
      delete w;
    }
  }
  QCOMPARE(messages_, QStringList());
  context_ = TariffWindowContext{};
  reporter_.reset();
  database_.reset();
}

// Returns a window that the caller must not delete, as cleanup() does that. QVERIFY returns
// without a value and cannot be used in a function with a result, so a failed wait gives a warning
// and the checks of the calling test fail later.
BrowseFraccionesUSA* UsTariffWindowsTest::openBrowse(int consecutivo) {
  auto* w = new BrowseFraccionesUSA(context_, consecutivo);
  w->show();
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) qWarning("US browse not active");
  // Being ready is not enough: the browse may still be reading a detail text, so both states are
  // waited for, up to 30 seconds.
  if (!QTest::qWaitFor([w] { return w->listReady() && !w->busy(); }, 30000)) qWarning("US list not read");
  return w;
}

void UsTariffWindowsTest::opensOnTheNextLineAtOrAfterTheHandedOverOne() {
  BrowseFraccionesUSA* w = openBrowse(35);
  QCOMPARE(w->model()->rowCount(), 8);
  // The lines without code sort first.
  QCOMPARE(w->model()->text(0, static_cast<int>(UsColumn::FraccionSinPunto)), QString());
  QCOMPARE(w->currentLine()->consecutivo, 40);
  // With 0 no line was handed over, and the list stands on its first row.
  BrowseFraccionesUSA* first = openBrowse(0);
  QCOMPARE(first->mainList()->currentIndex().row(), 0);
  // The abbreviation lists, each of its own kind in key order.
  QCOMPARE(columnTexts(w->abbreviationList(0)->model(), 1), (QStringList{"CA", "MX"}));
  QCOMPARE(columnTexts(w->abbreviationList(1)->model(), 1), QStringList{"A"});
  QCOMPARE(columnTexts(w->abbreviationList(2)->model(), 1), QStringList{"K"});
}

void UsTariffWindowsTest::locatorAndDetailText() {
  BrowseFraccionesUSA* w = openBrowse();
  typeAndEnter(w->locatorEntry(), QStringLiteral("8401"));
  QCOMPARE(w->currentLine()->consecutivo, 50);
  // Characters typed on the list build the locator's text.
  w->mainList()->setFocus();
  // The entry held "8401" before. Afterwards it must read exactly "0101", so typing on the list
  // begins a new text rather than adding to the old one.
  QTest::keyClicks(w->mainList(), QStringLiteral("0101"));
  QCOMPARE(w->currentLine()->consecutivo, 10);
  QCOMPARE(w->locatorEntry()->text(), QStringLiteral("0101"));
  typeAndEnter(w->locatorEntry(), QStringLiteral("84011"));
  QCOMPARE(w->currentLine()->consecutivo, 60);
  QTRY_VERIFY(!w->busy());  // the detail text is read in the background
  const QString detail = w->detailText()->toPlainText();
  // The text is built with CR LF, but a plain text box gives its lines back with a single line
  // feed, so the expected strings have "\n".
  QVERIFY2(detail.startsWith(QStringLiteral("8401.10.00   Nuclear reactors\n\nStat Suffix: 00\n\n")),
           qPrintable(detail));
  QVERIFY2(detail.contains(QStringLiteral("Col. Rate 2: 45% Cuba North Korea\n")) ||
               detail.contains(QStringLiteral("Col. Rate 2: 45% North Korea Cuba\n")),
           qPrintable(detail));
}

void UsTariffWindowsTest::printWantsAnEightDigitLine() {
  BrowseFraccionesUSA* w = openBrowse(10);
  QStringList printed;
  // Takes the place of the real printing and keeps the code that would be printed.
  w->setPrintLine([&printed](const QString& code) { printed << code; });
  w->printButton()->click();
  QCOMPARE(notices_, QStringList{"Sistema|Favor de Seleccionar Fraccion Arancelaria de ocho digitos."});
  QVERIFY(printed.isEmpty());
  w->repositionOnConsecutivo(60);
  w->printButton()->click();
  QCOMPARE(printed, QStringList{"84011000"});
}

void UsTariffWindowsTest::mexicanTariffHandsTheLineOverAndCloses() {
  BrowseFraccionesUSA* w = openBrowse(60);
  // The spy has to listen before the click, or a signal sent early would be missed.
  QSignalSpy done(w, &BrowseFraccionesUSA::finishedWith);
  w->mexicanButton()->click();
  QTRY_COMPARE(done.count(), 1);  // the Mexican line is sought in the background
  // The code 84011000 has no Mexican line of its own, so the lookup falls back over 840110 to
  // 8401.
  QCOMPARE(selected_.value(), QStringLiteral("8401"));
  QVERIFY(!w->isVisible());
  // Without a Mexican line the hand-over keeps its value.
  selected_.set(QStringLiteral("01012101"));
  BrowseFraccionesUSA* none = openBrowse(5);
  QSignalSpy noneDone(none, &BrowseFraccionesUSA::finishedWith);
  none->mexicanButton()->click();
  QTRY_COMPARE(noneDone.count(), 1);
  QCOMPARE(selected_.value(), QStringLiteral("01012101"));
  QVERIFY(!none->isVisible());
}

void UsTariffWindowsTest::doubleClickOpensTheFormWhichSavesThroughTheTableLayer() {
  BrowseFraccionesUSA* w = openBrowse(60);
  // Kept for the second double click further down, which must open the same line again.
  const int row = w->mainList()->currentIndex().row();
  bool shown = false;
  // Must be registered before the double click: the form holds up that call until it is closed, so
  // nothing after it could work the form.
  whenShownThenDone<UpdateFracciones_USA>([&shown](UpdateFracciones_USA* form) {
    shown = true;
    QCOMPARE(form->windowTitle(), QString::fromUtf8("Fracción USA"));
    QCOMPARE(form->fraccionEntry()->text(), QStringLiteral("8401.10.00"));
    QCOMPARE(form->tarifa2Entry()->text(), QStringLiteral("45%"));
    form->tarifa1Entry()->setText(QStringLiteral("4%"));
    form->notasBox()->setPlainText(QStringLiteral("Revisado"));
    form->acceptButton()->click();
  });
  doubleClickRow(w->mainList(), row, static_cast<int>(UsColumn::FraccionMostrar));
  // Without this check the test would pass even if the form did not open, since the comparisons
  // inside would not run.
  QVERIFY(shown);
  QSqlQuery q(database_->db());
  // Reads the row directly from the table, past the window and its buffers, to prove that the
  // change was stored. The table name is written in the form the backend needs.
  QVERIFY(
      q.exec(QStringLiteral("SELECT TARIFA1, NOTAS FROM ") +
             orvek::data::SqlForms::forDriver(database_->driver()).table(QStringLiteral("sFracciones_USA")) +
             QStringLiteral(" WHERE CONSECUTIVO=60")));
  QVERIFY(q.next());
  QCOMPARE(q.value(0).toString().trimmed(), QStringLiteral("4%"));
  QCOMPARE(q.value(1).toString().trimmed(), QStringLiteral("Revisado"));
  // The list must show the saved rate as well, without being opened again.
  QCOMPARE(w->currentLine()->tarifa1, QStringLiteral("4%"));
  // Ctrl+H in the next opening brings back what was saved; "Salir" discards.
  whenShownThenDone<UpdateFracciones_USA>([](UpdateFracciones_USA* form) {
    form->tarifa1Entry()->setFocus();
    form->tarifa1Entry()->setText(QStringLiteral("9%"));
    QTest::keyClick(form->tarifa1Entry(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(form->tarifa1Entry()->text(), QStringLiteral("4%"));
    // Typed again after Ctrl+H so that there is a change to discard. The rate must still be "4%"
    // once the form is closed.
    form->tarifa1Entry()->setText(QStringLiteral("9%"));
    form->closeButton()->click();
  });
  doubleClickRow(w->mainList(), row, static_cast<int>(UsColumn::FraccionMostrar));
  QCOMPARE(w->currentLine()->tarifa1, QStringLiteral("4%"));
}

void UsTariffWindowsTest::pickerHandsTheRowBackInTheCallersBuffer() {
  orvek::data::DataContext caller(orvek::data::orvekDictionary(), database_->db());
  // Stands for the caller's own record buffer. The picker reads the primed code from it and writes
  // the chosen row back into it, so it lives in a context apart from the window's.
  orvek::data::Table& lines = caller.table(QStringLiteral("sFracciones_USA"));
  QVERIFY(lines.open());
  // Empties the buffer first, so that the code set next is all the picker can go by.
  lines.clear();
  lines.setValue(QStringLiteral("FRACCION_SIN_PUNTO"), QStringLiteral("010129"));
  bool shown = false;
  // The picker is a browse placed inside a dialog, so the dialog is awaited and the browse looked
  // up among its children.
  whenShownThenDone<QDialog>([&shown](QDialog* dialog) {
    auto* browse = dialog->findChild<BrowseFraccionesUSA*>();
    QVERIFY(browse);
    QVERIFY(QTest::qWaitFor([browse] { return browse->listReady(); }, 30000));
    shown = true;
    QVERIFY(browse->chooseButton()->isVisible());
    // The picker opens on the first line at or after the primed code.
    QCOMPARE(browse->currentLine()->consecutivo, 40);
    doubleClickRow(browse->mainList(), browse->mainList()->currentIndex().row(),
                   static_cast<int>(UsColumn::FraccionMostrar));
  });
  // Returns when the dialog has ended, so the buffer can be read straight after it.
  QCOMPARE(BrowseFraccionesUSA::select(context_, caller), orvek::forms::ResponseCompleted);
  QVERIFY(shown);
  QCOMPARE(lines.value(QStringLiteral("CONSECUTIVO")).toInt(), 40);
  QCOMPARE(lines.clipped(QStringLiteral("DESCRIPCION")), QStringLiteral("Other horses"));
  // "SALIR" leaves the buffer alone.
  whenShownThenDone<QDialog>([](QDialog* dialog) {
    auto* browse = dialog->findChild<BrowseFraccionesUSA*>();
    QVERIFY(QTest::qWaitFor([browse] { return browse->listReady(); }, 30000));
    browse->closeButton()->click();
  });
  QCOMPARE(BrowseFraccionesUSA::select(context_, caller), orvek::forms::ResponseCancelled);
  QCOMPARE(lines.value(QStringLiteral("CONSECUTIVO")).toInt(), 40);
}

void UsTariffWindowsTest::wordSearchFindsSortsAndHandsBack() {
  VentBuscarPalabraFraccUSA search(context_);
  search.show();
  search.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&search));
  // A QVERIFY in here leaves the lambda alone: a search that times out is recorded as a failure,
  // but the test goes on with the next step.
  auto runWord = [&search](const QString& word) {
    typeAndEnter(search.wordEntry(), word);
    QVERIFY(QTest::qWaitFor([&search] { return !search.searching(); }, 30000));
  };
  runWord(QStringLiteral("horses"));
  const QStringList lower = columnTexts(search.model(), VentBuscarPalabraFraccUSA::SysId);
  // Database order (CONSECUTIVO) until the order is changed.
  QCOMPARE(lower, (QStringList{"10", "20", "40"}));
  QCOMPARE(search.countLabel()->text(), QStringLiteral("3"));
  QCOMPARE(search.list()->currentIndex().row(), 0);
  QCOMPARE(search.descriptionBox()->toPlainText(), QStringLiteral("Live horses, asses, mules and hinnies:"));
  QVERIFY(!search.progressBar()->isVisible());
  runWord(QStringLiteral("HORSES"));
  QCOMPARE(columnTexts(search.model(), VentBuscarPalabraFraccUSA::SysId), lower);
  // Choosing an order sorts the rows already in the list, so there is no new search to wait for.
  search.byDescripcion()->click();
  QCOMPARE(columnTexts(search.model(), VentBuscarPalabraFraccUSA::Descripcion),
           (QStringList{"Horses:", "Live horses, asses, mules and hinnies:", "Other horses"}));

  runWord(QStringLiteral("zebra"));
  // A search without a hit gives a notice, and the count and description of the search before it
  // must not stay behind.
  QCOMPARE(notices_, QStringList{"Sistema|No se encontraron resultados."});
  QCOMPARE(search.countLabel()->text(), QStringLiteral("0"));
  QCOMPARE(search.descriptionBox()->toPlainText(), QString());
  // Nothing to hand back without a row.
  search.selectButton()->click();
  // Without a current row the button neither chooses nor closes the window.
  QVERIFY(!search.chosen());
  QVERIFY(search.isVisible());

  // "Consultar Todas" sorts at once, by the order chosen (description).
  search.allButton()->click();
  QVERIFY(QTest::qWaitFor([&search] { return !search.searching(); }, 30000));
  QCOMPARE(search.model()->rowCount(), 8);
  QStringList descriptions = columnTexts(search.model(), VentBuscarPalabraFraccUSA::Descripcion);
  QStringList sorted = descriptions;
  // QString compares by character code and not by language rules, so the window has to sort in
  // that same way.
  std::sort(sorted.begin(), sorted.end());
  QCOMPARE(descriptions, sorted);
  search.byFraccion()->click();
  QStringList codes = columnTexts(search.model(), VentBuscarPalabraFraccUSA::FraccionSinPunto);
  // Empty codes sort before all others, as they do in the browse.
  QCOMPARE(codes.first(), QString());
  QCOMPARE(codes.last(), QStringLiteral("84011000"));

  // The row is looked up by its code because its place depends on the order chosen last.
  const int row = static_cast<int>(codes.indexOf(QStringLiteral("84011000")));
  search.list()->setCurrentIndex(search.model()->index(row, VentBuscarPalabraFraccUSA::Fraccion));
  search.selectButton()->click();
  // What is handed back is the line's CONSECUTIVO, not its row in the list.
  QCOMPARE(search.chosen(), std::optional<int>(60));
}

// "Consultar Todas" ends sorted by the order chosen when the rows are all in,
// also when the choice changed while they were read, rows with equal texts
// in the order they were read (CONSECUTIVO, the SYSID column).
void UsTariffWindowsTest::consultarTodasSortsByTheOrderChosenWhenItEnds() {
  VentBuscarPalabraFraccUSA search(context_);
  search.show();
  QTRY_VERIFY(!search.busy());
  // Builds the expected list from the shown rows: first by SYSID, then by the chosen column. The
  // second sort is stable, so rows with equal texts keep their SYSID order.
  auto expectSortedBy = [&search](int source) {
    QList<QStringList> rows;
    for (const QStringList& row : search.model()->rows()) rows << row;
    QList<QStringList> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [](const QStringList& a, const QStringList& b) {
      // Compared as numbers, since as texts "10" would come before "5".
      return a.at(VentBuscarPalabraFraccUSA::SysId).toInt() < b.at(VentBuscarPalabraFraccUSA::SysId).toInt();
    });
    std::stable_sort(expected.begin(), expected.end(), [source](const QStringList& a, const QStringList& b) {
      return a.value(source) < b.value(source);
    });
    // An empty list would count as sorted, so the number of rows is checked first.
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows, expected);
  };
  search.allButton()->click();
  QVERIFY(QTest::qWaitFor([&search] { return !search.searching(); }, 30000));
  // No order was clicked in this window yet, so this is the one it starts with: the code without
  // points.
  expectSortedBy(VentBuscarPalabraFraccUSA::FraccionSinPunto);

  search.allButton()->click();
  // Proves that the rows are still being read when the order is changed below. Had the reading
  // ended already, the click would merely sort a finished list.
  QVERIFY(search.searching());
  search.byDescripcion()->click();
  QVERIFY(QTest::qWaitFor([&search] { return !search.searching(); }, 30000));
  expectSortedBy(VentBuscarPalabraFraccUSA::Descripcion);
}

void UsTariffWindowsTest::chaptersLocateAndShowTheirNotes() {
  // Lives on the stack, so it is gone before cleanup() looks for windows to delete.
  BrowseCapSecUSA w(context_);
  w.show();
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QTRY_VERIFY(!w.busy());
  QCOMPARE(w.model()->rowCount(), 3);
  QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("01"));
  typeAndEnter(w.chapterEntry(), QStringLiteral("84"));
  QCOMPARE(w.list()->currentIndex().row(), 1);
  // The section's name, and the note line by line without trailing blanks.
  QCOMPARE(w.sectionNote()->toPlainText(), QStringLiteral("Machinery and mechanical appliances"));
  // The last line ends in a line feed too, because the note's text closes each line, the last one
  // included.
  QCOMPARE(w.chapterNote()->toPlainText(),
           QStringLiteral("1. This chapter does not cover:\n2. Heading 8401 covers reactors.\n"));
  // Codes are compared as texts: "01" lies before "2" and "84" after it, so row 1 is the first at
  // or after the entry.
  typeAndEnter(w.chapterEntry(), QStringLiteral("2"));
  QCOMPARE(w.list()->currentIndex().row(), 1);
}

// Makes the main function for this class. The tests defined further down run as well, since they
// are declared as slots in the class and the moc file goes by that declaration.
QTEST_MAIN(UsTariffWindowsTest)
#include "us_tariff_windows_qtest.moc"

// Many lines without code sort first, so the rows in view at load have none:
// the code columns are still as wide as the widest code of the list, the
// suffix is centred, and the locator moves the list as the user types.
void UsTariffWindowsTest::keyColumnsFitTheWidestCodeAndTheLocatorMovesWhileTyping() {
  // Sixty lines with the numbers 100 to 159 are meant to fill the view and push the rows with
  // codes out of it.
  for (int i = 0; i < 60; ++i) {
    const QString e = fixture::insert(database_->db(), QStringLiteral("sFracciones_USA"),
                                      fixture::usLine(100 + i, "", "", "", "", 2, "Other:"));
    QVERIFY2(e.isEmpty(), qPrintable(e));
  }
  BrowseFraccionesUSA* w = openBrowse();
  QTableView* list = w->mainList();
  // rowAt() gives -1 below the last row, and the index would then be invalid. So this makes sure
  // that rows reach down to the bottom of the view.
  QCOMPARE(list->model()->index(list->rowAt(list->viewport()->height() - 1), 0).isValid(), true);
  // The bottom row in view has no code. A width taken from the visible rows alone would therefore
  // be too small.
  QVERIFY(w->model()
              ->text(list->rowAt(list->viewport()->height() - 1), static_cast<int>(UsColumn::FraccionMostrar))
              .isEmpty());
  struct Case {
    UsColumn column;
    QString widest;
  } cases[] = {{UsColumn::FraccionMostrar, QStringLiteral("0101.21.00")}, {UsColumn::Especifico, "00"}};
  for (const Case& c : cases) {
    const int column = static_cast<int>(c.column);
    // Four pixels more than the bare text are asked for, so that the code is not cut at the cell's
    // edge.
    QVERIFY2(list->columnWidth(column) >= list->fontMetrics().horizontalAdvance(c.widest) + 4,
             qPrintable(QStringLiteral("%1: %2").arg(c.widest).arg(list->columnWidth(column))));
  }
  const QModelIndex suffix = w->model()->index(0, static_cast<int>(UsColumn::Especifico));
  QCOMPARE(suffix.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));

  // The entry moves the list at each key, before Enter.
  w->locatorEntry()->setFocus();
  QTest::keyClicks(w->locatorEntry(), QStringLiteral("8401"));
  QCOMPARE(w->currentLine()->consecutivo, 50);
  QTest::keyClicks(w->locatorEntry(), QStringLiteral("1"));
  QCOMPARE(w->currentLine()->consecutivo, 60);
  QCOMPARE(w->locatorEntry()->text(), QStringLiteral("84011"));
}

// A list longer than the part the browse takes at a time: the codes of the
// later parts count too (the widest sorts last), and every row is listed.
void UsTariffWindowsTest::aLongListsCodesAreMeasuredInEveryPart() {
  QSqlDatabase db = database_->db();
  // One transaction for all the inserts, as a commit for each of the 2500 lines would make the
  // test slow. It must be committed before the browse opens.
  QVERIFY(db.transaction());
  for (int i = 0; i < 2500; ++i) {
    const QString e = fixture::insert(db, QStringLiteral("sFracciones_USA"),
                                      fixture::usLine(1000 + i, "", "", "", "", 2, "Other:"));
    QVERIFY2(e.isEmpty(), qPrintable(e));
  }
  const QString widest = QStringLiteral("9999.99.99.99 WWWW");
  const QString e = fixture::insert(
      db, QStringLiteral("sFracciones_USA"),
      fixture::usLine(4000, "99999999", "9999.99.99", "9999.99.99.99 WWWW", "WW", 8, "Last line"));
  QVERIFY2(e.isEmpty(), qPrintable(e));
  QVERIFY(db.commit());
  const int lines = 2501 + 8;  // and the fixture's eight
  BrowseFraccionesUSA* w = openBrowse();
  QCOMPARE(w->model()->rowCount(), lines);
  // The last row must be the widest line, or the width check below would not prove that the final
  // part was measured.
  QCOMPARE(w->model()->text(lines - 1, static_cast<int>(UsColumn::FraccionMostrar)), widest);
  QTableView* list = w->mainList();
  const int column = static_cast<int>(UsColumn::FraccionMostrar);
  QVERIFY2(list->columnWidth(column) >= list->fontMetrics().horizontalAdvance(widest) + 4,
           qPrintable(QString::number(list->columnWidth(column))));
  // Lines that arrive in later parts must not move the current row away from the top.
  QCOMPARE(list->currentIndex().row(), 0);  // the list stands on its first row
}
