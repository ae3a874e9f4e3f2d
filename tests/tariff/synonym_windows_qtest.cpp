/*
 * Drives the tariff synonym windows through their own widgets, with clicks, keys and typed text,
 * and checks the result in the table, the notices and the row left highlighted. init() builds a
 * fresh database and a window context for each test, and that context passes notices to a list
 * instead of a message box. Questions are answered beforehand through the recording reporter, and
 * modal dialogs are handled by a callback registered before the click that opens them. Tests must
 * consume their notices with takeNotices(), because cleanup() fails on leftovers. Work that runs
 * in the background is awaited by polling or by a signal before its rows are compared.
 */
#include <functional>
#include <memory>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "platform/ui/field_history.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/recording_window_context.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/browse_sinonimos.h"
#include "tariff/ui/update_sinonimo_frac.h"
#include "tariff/ui/updates_sinonimos_fraccion.h"
#include "tariff/ui/vent_buscar_sinonimo.h"
#include "tariff/ui/vent_subir_info.h"

using namespace orvek::tariff;
using orvek::test::Backend;
using orvek::test::ReadBlocker;
using orvek::test::TestDatabase;

using orvek::test::doubleClickRow;
using orvek::test::eventually;
using orvek::test::rowWith;
using orvek::test::typeAndEnter;
using orvek::test::whenShownThenDone;

// The members are one test's surroundings. context_ is built in init() from the database,
// selected_ and messages_, and its notice callback captures this, so it is renewed for each test
// and cleared before database_ goes. selected_ is the line shared between a test and the windows:
// setting it before a window is constructed decides what that window shows first.
class SynonymWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data();
  void init();
  void cleanup();

  void favoritasAndF5ShowTheLineAndTheBrowseFollowsTheChoice();
  void searchWindowAddsDeletesEditsAndReports();
  void maintenanceBrowseLocatesAndAsksBeforeDeleting();
  void maintenanceFormChecksTheLineAsksBeforeDroppingChangesAndRecalls();
  void aSecondAcceptWhileTheLineIsCheckedSavesOnce();
  void importRunsOnAWorkerThenClosesTheWindow();

 private:
  void addSynonym(int sysId, const char* fraccion, const char* sinonimo, const char* parte = "");
  QStringList stored();
  // Returns the notices gathered so far and leaves the list empty, so consecutive checks see just
  // what came after the previous one.
  QStringList takeNotices() { return std::exchange(notices_, {}); }

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<orvek::data::ScopedRecordingReporter> reporter_;
  FraccionSeleccionada selected_;
  TariffWindowContext context_;
  QStringList messages_;
  QStringList notices_;
};

// Qt Test reads global data rows from this slot and runs the test slots once per row, which is how
// the same tests cover the different backends.
void SynonymWindowsTest::initTestCase_data() { orvek::test::addBackendRows(); }

// The order matters: the database must be available before tables are built in it, and the context
// is assigned before its showNotice is replaced, since a later assignment would overwrite the
// callback.
void SynonymWindowsTest::init() {
  QFETCH_GLOBAL(Backend, backend);
  database_ = std::make_unique<TestDatabase>(backend);
  if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
  QString error = fixture::build(database_->db());
  QVERIFY2(error.isEmpty(), qPrintable(error));
  {
    // The data context is needed just for creating these two tables, so it lives in its own block
    // and is gone before a window opens one of its own on the same connection.
    orvek::data::DataContext context(orvek::data::orvekDictionary(), database_->db());
    for (const char* table : {"sSinonimosFraccion", "sConfiguracion"}) {
      error = fixture::createTable(context, QString::fromLatin1(table));
      QVERIFY2(error.isEmpty(), qPrintable(error));
    }
  }
  reporter_ = std::make_unique<orvek::data::ScopedRecordingReporter>();
  notices_.clear();
  context_ = fixture::recordingWindowContext(database_->db(), selected_, messages_);
  // Keeps a notice as "title|text" and returns at once. A real message box would wait for somebody
  // to close it and halt the test.
  context_.showNotice = [this](QWidget*, const QString& title, const QString& text) {
    notices_ << title + QLatin1Char('|') + text;
  };
}

// Windows made with new and left open by a test are found among the top-level widgets and deleted
// here, also when a failed check ended the test early. They go before the context and the database
// that they work with.
void SynonymWindowsTest::cleanup() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<BrowseFraccionesMexicanasNewWindow*>(w) || qobject_cast<BrowseSinonimos*>(w) ||
        qobject_cast<VentSubirInfo*>(w)) {
      w->close();
      delete w;
    }
  }
  // A notice or message that a test did not expect is still in these lists now and fails the test,
  // even if its own checks passed.
  QCOMPARE(messages_, QStringList());
  QCOMPARE(notices_, QStringList());
  reporter_.reset();
  context_ = TariffWindowContext{};
  database_.reset();
}

void SynonymWindowsTest::addSynonym(int sysId, const char* fraccion, const char* sinonimo,
                                    const char* parte) {
  const QString e = fixture::insert(database_->db(), QStringLiteral("sSinonimosFraccion"),
                                    {{"SYSID", sysId},
                                     {"FRACCION", QString::fromUtf8(fraccion)},
                                     {"SINONIMO", QString::fromUtf8(sinonimo)},
                                     {"PARTE", QString::fromUtf8(parte)}});
  QVERIFY2(e.isEmpty(), qPrintable(e));
}

// One "SYSID|FRACCION|SINONIMO|PARTE" string per row in SysID order. A NULL column reads as an
// empty string, so "1|01012101|Yegua|" does not tell a NULL PARTE from an empty one.
QStringList SynonymWindowsTest::stored() {
  QStringList out;
  QSqlQuery q(database_->db());
  q.exec(QStringLiteral("SELECT SYSID, FRACCION, SINONIMO, PARTE FROM sSinonimosFraccion ORDER BY SYSID"));
  while (q.next())
    out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString()}
               .join(QLatin1Char('|'));
  return out;
}

void SynonymWindowsTest::favoritasAndF5ShowTheLineAndTheBrowseFollowsTheChoice() {
  addSynonym(1, "01012999", "Asno");
  addSynonym(2, "01019999", "Mula");
  auto* browse = BrowseFraccionesMexicanasNewWindow::open(context_);
  // Keeps the window object alive after a close, so the pointer stays valid for the rest of the
  // test and cleanup() does the deleting.
  browse->setAttribute(Qt::WA_DeleteOnClose, false);
  // The list is not necessarily filled when open() returns, so the locator is used after
  // listReady(). The key presses below also need the window to be active.
  QVERIFY(QTest::qWaitFor([browse] { return browse->listReady(); }, 10000));
  QVERIFY(QTest::qWaitForWindowActive(browse));
  typeAndEnter(browse->locatorEntry(), QStringLiteral("01012101"));
  QCOMPARE(browse->browse().currentLine().fraccion, QStringLiteral("01012101"));

  // "Favoritas": the window shows the browse's line; "Salir" keeps the row.
  QString shown;
  // The callback is registered before the click because the click returns after the dialog has
  // finished: shown is already compared on the line after it.
  whenShownThenDone<VentBuscarSinonimo>([&](VentBuscarSinonimo* d) {
    shown = d->fraccionEntry()->text();
    d->closeButton()->click();
  });
  QTest::mouseClick(browse->synonymButton(), Qt::LeftButton);
  QCOMPARE(shown, QStringLiteral("01012101"));
  QCOMPARE(browse->browse().currentLine().fraccion, QStringLiteral("01012101"));

  // F5 on the list: a double click hands the line back and the browse moves to it.
  shown.clear();
  whenShownThenDone<VentBuscarSinonimo>([&](VentBuscarSinonimo* d) {
    shown = d->fraccionEntry()->text();
    doubleClickRow(d->list(), rowWith(d->model(), 2, QStringLiteral("Asno")), 2);
  });
  browse->mainList()->setFocus();
  QTest::keyClick(browse->mainList(), Qt::Key_F5);
  QCOMPARE(shown, QStringLiteral("01012101"));
  QCOMPARE(browse->browse().currentLine().fraccion, QStringLiteral("01012999"));

  // A line the tariff does not hold hands back its heading.
  whenShownThenDone<VentBuscarSinonimo>([&](VentBuscarSinonimo* d) {
    // Mula is stored under 01019999, which the tariff lacks, so the double click falls back to the
    // first four digits and the browse lands on 0101. F5 is pressed in the locator this time,
    // which shows that the key works there as well as on the list.
    doubleClickRow(d->list(), rowWith(d->model(), 2, QStringLiteral("Mula")), 2);
  });
  QTest::keyClick(browse->locatorEntry(), Qt::Key_F5);
  QCOMPARE(browse->browse().currentLine().fraccion, QStringLiteral("0101"));

  // "Seleccionar" hands the line back unchecked.
  whenShownThenDone<VentBuscarSinonimo>([&](VentBuscarSinonimo* d) {
    d->list()->setCurrentIndex(d->model()->index(rowWith(d->model(), 2, QStringLiteral("Asno")), 2));
    d->selectButton()->click();
  });
  QTest::mouseClick(browse->synonymButton(), Qt::LeftButton);
  QCOMPARE(browse->browse().currentLine().fraccion, QStringLiteral("01012999"));
}

void SynonymWindowsTest::searchWindowAddsDeletesEditsAndReports() {
  // The window takes its first line from the selection in the context, so this must be set before
  // the constructor runs.
  selected_.set(QStringLiteral("0101"));
  VentBuscarSinonimo window(context_);
  window.show();
  QCOMPARE(window.fraccionEntry()->text(), QStringLiteral("0101"));
  QVERIFY(!window.deleteButton()->isEnabled());

  // Nothing to print: a message instead of the report.
  window.reportButton()->click();
  QCOMPARE(takeNotices(), QStringList{"ORVEK|No se tiene ningun sinonimo agregado para reporte"});

  // A line without a synonym is turned down: the notice asks for the description and the table
  // stays empty.
  window.fraccionEntry()->setText(QStringLiteral("73181501"));
  window.addButton()->click();
  QCOMPARE(takeNotices(), QStringList{QString::fromUtf8("Sistema|Favor de capturar la descripción.")});
  QCOMPARE(stored(), QStringList());

  window.sinonimoEntry()->setText(QStringLiteral("O'Brien's bolt"));
  // The two trailing blanks are there to be lost on the way to the table: the row holds "A'1"
  // while the entry goes on showing "A'1  ".
  window.parteEntry()->setText(QStringLiteral("A'1  "));
  window.addButton()->click();
  QCOMPARE(takeNotices(), QStringList{QString::fromUtf8("Sistema|Sinónimo agregado.")});
  // The entries keep their text.
  QCOMPARE(window.sinonimoEntry()->text(), QStringLiteral("O'Brien's bolt"));
  QCOMPARE(window.parteEntry()->text(), QStringLiteral("A'1  "));
  QVERIFY(window.deleteButton()->isEnabled());
  // Just the line and the synonym are replaced. The part entry still holds its text from the first
  // add, which is why the second row is expected with "A'1" too.
  window.fraccionEntry()->setText(QStringLiteral("01012101"));
  window.sinonimoEntry()->setText(QStringLiteral("Caballo"));
  window.addButton()->click();
  // Drops the second "agregado" notice, whose text was checked above, so that it does not turn up
  // in a later comparison.
  takeNotices();
  QCOMPARE(stored(), (QStringList{"1|73181501|O'Brien's bolt|A'1", "2|01012101|Caballo|A'1"}));

  // The locator finds the synonym with the apostrophe.
  typeAndEnter(window.searchEntry(), QStringLiteral("o'b"));
  QCOMPARE(window.list()->currentIndex().siblingAtColumn(2).data().toString(),
           QStringLiteral("O'Brien's bolt"));

  // The edit dialog warns about an empty synonym and saves it; an empty line stays.
  whenShownThenDone<UpdateSinonimoFrac>([&](UpdateSinonimoFrac* d) {
    QCOMPARE(d->fraccionEntry()->text(), QStringLiteral("73181501"));
    QCOMPARE(d->parteEntry()->text(), QStringLiteral("A'1"));
    d->fraccionEntry()->clear();
    d->saveButton()->click();
    QVERIFY(d->isVisible());
    d->fraccionEntry()->setText(QStringLiteral("73181599"));
    d->sinonimoText()->clear();
    d->saveButton()->click();
    QVERIFY(!d->isVisible());
  });
  window.editButton()->click();
  QCOMPARE(takeNotices(),
           (QStringList{"ORVEK|Se requiere una Fraccion", "ORVEK|Deberias mencionar el sinonimo"}));
  QCOMPARE(stored(), (QStringList{"1|73181599||A'1", "2|01012101|Caballo|A'1"}));

  // "Borrar" deletes the highlighted row and is disabled once none is left.
  for (int i = 0; i < 2; ++i) {
    QVERIFY(window.deleteButton()->isEnabled());
    window.deleteButton()->click();
    QCOMPARE(takeNotices(), QStringList{QString::fromUtf8("Sistema|Sinónimo borrado.")});
  }
  QCOMPARE(stored(), QStringList());
  QVERIFY(!window.deleteButton()->isEnabled());
}

void SynonymWindowsTest::maintenanceBrowseLocatesAndAsksBeforeDeleting() {
  addSynonym(1, "01012999", "Asno");
  addSynonym(2, "01012101", "Caballo");
  addSynonym(3, "0102", "Vaca");
  auto* window = new BrowseSinonimos(context_);
  window->show();
  QCOMPARE(window->windowTitle(), QStringLiteral("Sistema ORVEK"));
  QCOMPARE(window->model()->rowCount(), 3);
  QCOMPARE(window->model()->index(0, 0).data().toString(), QStringLiteral("01012101"));

  // The locator goes to the first line at or after the typed text, in the order 01012101,
  // 01012999, 0102. "01013" sorts after 01012999 and so lands on 0102; "9" sorts after all three
  // and stays on the last row. The last case therefore leaves 0102 highlighted for the delete
  // below.
  struct Case {
    const char* typed;
    const char* line;
  } cases[] = {{"0101", "01012101"}, {"01013", "0102"}, {"01012999", "01012999"}, {"9", "0102"}};
  for (const Case& c : cases) {
    typeAndEnter(window->searchEntry(), QString::fromLatin1(c.typed));
    QCOMPARE(window->list()->currentIndex().siblingAtColumn(0).data().toString(),
             QString::fromLatin1(c.line));
  }

  // Delete asks first and opens no form: No keeps the row, Yes deletes it.
  bool formOpened = false;
  // Would set formOpened if deleting brought up the maintenance form. The flag is read after a
  // short wait, so that a form shown late would still be noticed.
  whenShownThenDone<UpdatesSinonimosFraccion>([&](UpdatesSinonimosFraccion*) { formOpened = true; }, 20);
  window->list()->setFocus();
  // The answer must be in place before the key is pressed, as the question is asked while the key
  // is handled. No leaves three rows; the button with Yes then removes Vaca, SysID 3.
  reporter_->reporter().scriptAnswers({false});
  QTest::keyClick(window->list(), Qt::Key_Delete);
  QCOMPARE(stored().size(), 3);
  reporter_->reporter().scriptAnswers({true});
  window->deleteButton()->click();
  QCOMPARE(stored(), (QStringList{"1|01012999|Asno|", "2|01012101|Caballo|"}));
  // Message 11 is reported twice, once for the Delete key and once for the button, so both routes
  // ask the same question.
  QCOMPARE(reporter_->reporter().numbers(), (QList<int>{11, 11}));
  QCOMPARE(reporter_->reporter().messages().first().title, QStringLiteral("Confirmar Borrado"));
  QTest::qWait(50);
  QVERIFY(!formOpened);
  QCOMPARE(window->model()->rowCount(), 2);
}

void SynonymWindowsTest::maintenanceFormChecksTheLineAsksBeforeDroppingChangesAndRecalls() {
  auto* window = new BrowseSinonimos(context_);
  window->show();
  QVERIFY(!window->deleteButton()->isEnabled());

  // The first synonym of an empty table gets SysID 1; an unknown line is emptied.
  whenShownThenDone<UpdatesSinonimosFraccion>([&](UpdatesSinonimosFraccion* f) {
    QCOMPARE(f->windowTitle(), QString::fromUtf8("Agregar Sinónimo"));
    // Keys typed into a form that is not active might not move the focus, and here leaving the
    // entry with Tab is what starts the check of the line.
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->fraccionEntry()->setFocus();
    QTest::keyClicks(f->fraccionEntry(), QStringLiteral("01019999"));
    QTest::keyClick(f->fraccionEntry(), Qt::Key_Tab);
    QVERIFY(eventually([f] { return !f->busy(); }));  // the line is checked in the background
    QCOMPARE(f->fraccionEntry()->text(), QString());
    QTest::keyClicks(f->fraccionEntry(), QStringLiteral("01012101"));
    QTest::keyClick(f->fraccionEntry(), Qt::Key_Tab);
    f->sinonimoEntry()->setText(QStringLiteral("Yegua"));
    // Accept is clicked right after Tab, while the check of 01012101 may still be running. The
    // callback waits until the form is no longer busy, because the save follows the answer.
    f->acceptButton()->click();
    QVERIFY(eventually([f] { return !f->busy(); }));  // saved once the check of the line answers
  });
  window->insertButton()->click();
  QCOMPARE(takeNotices(), QStringList{QString::fromUtf8("Sistema|Esta fracción no existe.")});
  QCOMPARE(stored(), QStringList{"1|01012101|Yegua|"});
  QCOMPARE(window->list()->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("Yegua"));
  QVERIFY(window->deleteButton()->isEnabled());

  // A line typed and accepted with a click on "&Aceptar" is checked first.
  whenShownThenDone<UpdatesSinonimosFraccion>([&](UpdatesSinonimosFraccion* f) {
    QTest::keyClicks(f->fraccionEntry(), QStringLiteral("01019998"));
    f->acceptButton()->click();
    QVERIFY(eventually([f] { return !f->busy(); }));
    QVERIFY(f->isVisible());
    // Ctrl+H recalls the line and the synonym of the last saved record.
    f->fraccionEntry()->setFocus();
    QTest::keyClick(f->fraccionEntry(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(f->fraccionEntry()->text(), QStringLiteral("01012101"));
    f->sinonimoEntry()->setFocus();
    QTest::keyClick(f->sinonimoEntry(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(f->sinonimoEntry()->text(), QStringLiteral("Yegua"));
    f->acceptButton()->click();
    QVERIFY(eventually([f] { return !f->busy(); }));
  });
  window->insertButton()->click();
  QCOMPARE(takeNotices(), QStringList{QString::fromUtf8("Sistema|Esta fracción no existe.")});
  QCOMPARE(stored(), (QStringList{"1|01012101|Yegua|", "2|01012101|Yegua|"}));

  // "SALIR" after typing asks; No keeps the form, Yes drops the change.
  window->list()->setCurrentIndex(window->model()->index(0, 0));
  int asked = 0;
  whenShownThenDone<UpdatesSinonimosFraccion>([&](UpdatesSinonimosFraccion* f) {
    QCOMPARE(f->windowTitle(), QString::fromUtf8("Editar Sinónimo"));
    QCOMPARE(f->sinonimoEntry()->text(), QStringLiteral("Yegua"));
    f->sinonimoEntry()->setText(QStringLiteral("Yegua fina"));
    // The two answers are used in order, No for the first click on "SALIR" and Yes for the second.
    // Counting the messages between the clicks proves that the first click asked by itself.
    reporter_->reporter().scriptAnswers({false, true});
    f->closeButton()->click();
    QVERIFY(f->isVisible());
    asked = reporter_->reporter().messages().size();
    f->closeButton()->click();
    QVERIFY(!f->isVisible());
  });
  window->changeButton()->click();
  QCOMPARE(asked, 1);
  const auto questions = reporter_->reporter().messages();
  QCOMPARE(questions.size(), 2);
  QCOMPARE(questions.first().title, QStringLiteral("Cambios no seran Realizados!"));
  QCOMPARE(questions.first().text, QString::fromUtf8("¿Desea Ud.cancelar?"));
  QCOMPARE(stored().first(), QStringLiteral("1|01012101|Yegua|"));

  // Without changes "SALIR" closes at once; a change saved is shown.
  reporter_->reporter().clear();
  whenShownThenDone<UpdatesSinonimosFraccion>(
      [&](UpdatesSinonimosFraccion* f) { f->closeButton()->click(); });
  window->changeButton()->click();
  QCOMPARE(reporter_->reporter().messages().size(), 0);
  whenShownThenDone<UpdatesSinonimosFraccion>([&](UpdatesSinonimosFraccion* f) {
    f->sinonimoEntry()->setText(QStringLiteral("Potranca"));
    f->acceptButton()->click();
  });
  doubleClickRow(window->list(), 0, 1);
  QCOMPARE(stored().first(), QStringLiteral("1|01012101|Potranca|"));
  QCOMPARE(window->list()->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("Potranca"));
}

// The check of the line is held up on purpose, so that a second click on accept falls into the
// time when the first is still waiting.
void SynonymWindowsTest::aSecondAcceptWhileTheLineIsCheckedSavesOnce() {
  // In SQLite's rollback mode a lock held by a writer can keep readers out. Under write-ahead
  // logging they would read on, and the check would finish without waiting.
  QVERIFY(database_->useRollbackJournal());
  orvek::data::DataContext data(orvek::data::orvekDictionary(), database_->db());
  // The form is built directly and not through the browse, so the test opens the table for it and
  // closes it at the end. data is declared before form and therefore outlives it.
  QVERIFY(data.table(QStringLiteral("sSinonimosFraccion")).open());
  UpdatesSinonimosFraccion form(context_, data, orvek::forms::RequestInsert,
                                std::make_shared<orvek::platform::FieldHistoryRecord>());
  form.show();
  {
    // Another station holds the tariff: the check of the line waits for it, the form does not.
    ReadBlocker blocker(*database_, QStringLiteral("sFracciones"));
    QVERIFY2(blocker.holding(), qPrintable(blocker.error()));
    form.fraccionEntry()->setText(QStringLiteral("01012101"));
    // QLineEdit::setText() clears the modified flag, so it is set by hand to make the text count
    // as typed.
    form.fraccionEntry()->setModified(true);
    form.sinonimoEntry()->setText(QStringLiteral("Yegua"));
    form.acceptButton()->click();
    form.acceptButton()->click();  // impatient
    // With the tariff still blocked, the form is busy, visible and keeps its cancelled response:
    // neither click has saved anything yet. The blocker is released at the end of this block, and
    // the pending check can then answer.
    QVERIFY(form.busy());
    QVERIFY(form.isVisible());
    QCOMPARE(form.response(), int(orvek::forms::ResponseCancelled));
  }
  QVERIFY(eventually([&] { return !form.busy(); }));
  QCOMPARE(form.response(), int(orvek::forms::ResponseCompleted));
  QVERIFY(!form.isVisible());
  // Two accepts, one row: the second click must not queue another save.
  QCOMPARE(stored(), QStringList{"1|01012101|Yegua|"});
  data.table(QStringLiteral("sSinonimosFraccion")).close();
}

void SynonymWindowsTest::importRunsOnAWorkerThenClosesTheWindow() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sinonimos.csv"));
  {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The literal is split after \xF1 because a hex escape takes in as many hex digits as follow,
    // and the "a" of "Piña" is one. The bytes are Windows-1252. The second row has a quoted comma
    // and no third column, so its PARTE ends up empty.
    f.write(
        "Pi\xF1"
        "a,08043001,P1\r\n\"Caja, grande\",48191001\r\n");
  }
  // An existing SysID 4 makes the imported rows continue with 5 and 6.
  addSynonym(4, "01012101", "Caballo");

  auto* window = new VentSubirInfo(context_);
  // Replaces the file dialog, so that the lookup button fills in the path without waiting for a
  // user.
  window->setFileChooser([path](QWidget*) { return path; });
  window->show();
  QCOMPARE(
      window->processButton()->toolTip(),
      QStringLiteral("Layout para levantar Sinonimos \r\n  Archivo : CSV \r\n [Sinonimo][Fraccion][Parte] "));
  QVERIFY(!window->helpButton()->isEnabled());
  window->lookupButton()->click();
  QCOMPARE(window->fileEntry()->text(), path);
  // The spy is connected before the import starts, otherwise a quick run could emit its signal
  // unseen.
  QSignalSpy processed(window, &VentSubirInfo::processed);
  window->processButton()->click();
  QVERIFY(window->running());
  QVERIFY(window->processingText()->isVisible());
  // The window waits for the rows being added.
  QVERIFY(!window->close());
  QVERIFY(processed.wait(10000));
  QCOMPARE(takeNotices(), QStringList{"Sistema|El proceso fue terminado satisfactoriamente!"});
  QCOMPARE(stored(), (QStringList{"4|01012101|Caballo|", QString::fromUtf8("5|08043001|Piña|P1"),
                                  "6|48191001|Caja, grande|"}));
  QVERIFY(!window->isVisible());
  delete window;

  // An empty path names what is missing; the window closes all the same.
  window = new VentSubirInfo(context_);
  window->show();
  window->processButton()->click();
  QCOMPARE(takeNotices(), QStringList{"Sistema|Favor de indicar la ruta del archivo CSV."});
  QVERIFY(!window->isVisible());
  delete window;
}

// QTEST_MAIN supplies the application object that widgets need. The class with Q_OBJECT is defined
// in this .cpp, so its moc output is included below it.
QTEST_MAIN(SynonymWindowsTest)
#include "synonym_windows_qtest.moc"
