/*
 * Checks the measure forms end to end, by opening them from a real tariff browse window over a
 * fixture database. A test puts the browse on a tariff line, queues a step with whenShown, then
 * triggers the form by a click, a double-click or a row selection. The trigger returns after the
 * form has closed, so the queued step runs inside the form's own event loop and must be queued
 * first. The test object shares the database, the SQL trace and the message lists with the
 * windows. init rebuilds that state for a test, and cleanup fails the test on leftover messages or
 * on a traced write.
 */
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "data/sql_trace.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/panel_documento_hooks.h"
#include "measures/ui/update_cuotas.h"
#include "measures/ui/update_cupos.h"
#include "measures/ui/update_emp_comercial.h"
#include "measures/ui/update_fracciones.h"
#include "measures/ui/update_precios_estimados.h"
#include "measures/ui/update_rcg.h"
#include "measures/ui/update_reglas_origen.h"
#include "measures/ui/update_regulaciones.h"
#include "measures/ui/update_reit.h"
#include "measures/ui/update_requisito_previo.h"
#include "measures/ui/ven_observaciones_ieps.h"
#include "measures/ui/vent_leyes_ieps.h"
#include "measures/ui/vent_mostrar_aladi.h"
#include "measures/ui/vent_mostrar_fundamento.h"
#include "shell/ui/window_catalogue.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/measure_sheet.h"

using namespace orvek;
using namespace orvek::measures;
using orvek::test::Backend;
using orvek::test::TestDatabase;
using tariff::StatementList;
using tariff::Tab;
namespace fixture = orvek::tariff::fixture;

namespace {

// The visible top-level window of type T, if any.
template <typename T>
T* shown() {
  // Qt also lists hidden top-level windows, for instance a closed form that is not yet deleted,
  // hence the visibility check. With several matches the first one found wins, and Qt promises no
  // order.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  }
  return nullptr;
}

template <typename T>
QList<T*> allShown() {
  // For windows that may be open several times at once, where shown() would give an arbitrary one.
  // The order of the list is not fixed, so callers must not rely on it.
  QList<T*> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) out << t;
  }
  return out;
}

// Runs `step` on the form of type T once it is on screen; a form the step
// leaves open (a failed check returns early) is cancelled, so that the test
// goes on to report the failure. `ran` tells whether the step ran.
template <typename T>
void whenShown(std::function<void(T*)> step, bool* ran, int tries = 400) {
  // Polls rather than waits on a signal, because the form does not exist yet when the step is
  // queued. The timer fires in whatever event loop is running, including the one the form starts.
  // With the default of 400 tries the form is looked for 401 times, 5 ms apart, so about two
  // seconds; after that it gives up silently, and `ran` staying false makes the caller's
  // QVERIFY(ran) fail.
  QTimer::singleShot(5, [step, ran, tries] {
    T* form = shown<T>();
    if (!form) {
      if (tries > 0) whenShown<T>(step, ran, tries - 1);
      return;
    }
    *ran = true;
    // A failed QCOMPARE or QVERIFY returns from the step only, not from the test, but QtTest has
    // already recorded the failure. The form is used again after the step, so a step may close it
    // but must not delete it.
    step(form);
    // Without this a form left open would keep its event loop running and the trigger in the test
    // would never return. A step that closed the form itself has already set the response, and
    // reject() is then skipped.
    if (form->isVisible()) form->reject();
  });
}

// Looks a field up by object name anywhere below the form, first as a single-line edit, then as a
// plain text edit. An absent field gives a marker text, so that the comparison fails and names the
// field instead of crashing on a null pointer.
QString text(QWidget* form, const char* field) {
  if (auto* e = form->findChild<QLineEdit*>(QString::fromLatin1(field))) return e->text();
  if (auto* t = form->findChild<QPlainTextEdit*>(QString::fromLatin1(field))) return t->toPlainText();
  return QStringLiteral("<no field %1>").arg(QLatin1String(field));
}

// A statement of the trace that reads table `label` (not the catalogue's check for it).
QRegularExpression readsFrom(const QString& label) {
  // Accepts an optional schema and optional quotes, so both FROM sHistoricoFracciones and FROM
  // "x"."sHistoricoFracciones" match. The closing word boundary keeps a longer table name with the
  // same start from matching. The label goes in unescaped and must therefore be a plain word.
  return QRegularExpression(QStringLiteral("FROM\\s+(\"?\\w+\"?\\.)?\"?%1\\b").arg(label),
                            QRegularExpression::CaseInsensitiveOption);
}

QString shownText(PanelDocumento* panel) { return panel->view()->toPlainText(); }

// Empty when the legal document of a form is taller than each of its text
// fields; else the names and heights that break it.
QString documentTakesTheSpareHeight(QWidget* form, QWidget* document) {
  // Measures the fields whose dynamic property "singleLine" is true; on a field without that
  // property toBool() gives false and it is passed over. Equal height already counts as wrong. The
  // heights are real only once the form is laid out, so this belongs in a step run on the shown
  // form.
  QString wrong;
  const QList<QPlainTextEdit*> fields = form->findChildren<QPlainTextEdit*>();
  for (const QPlainTextEdit* e : fields)
    if (e->property("singleLine").toBool() && e->height() >= document->height())
      wrong += QStringLiteral("%1 %2 >= %3; ").arg(e->objectName()).arg(e->height()).arg(document->height());
  // A form with no plain text edit at all gives a text too, so that the check cannot pass merely
  // because there was nothing to measure.
  return fields.isEmpty() ? QStringLiteral("no text field") : wrong;
}

// Takes the display texts from the top row down, so comparing the result with a list checks the
// order of the rows as well as their content. The view must already have its model.
QStringList column(QTableView* view, int c) {
  QStringList out;
  for (int r = 0; r < view->model()->rowCount(); ++r) out << view->model()->index(r, c).data().toString();
  return out;
}

}  // namespace

// The measure forms through the real tariff browse, wired as the program
// wires them, on the shared fixture and its program folder, on both backends.
class MeasureFormsTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this once and takes its rows as global data, so a test slot is repeated for each
  // backend row, with init and cleanup around each repetition.
  void initTestCase_data();
  void initTestCase();
  void init();
  void cleanup();

  void lineFormShowsRatesIepsAndHistory();
  void observationWindowsOutliveTheirForm();
  void headingHasNoHistory();
  void quotaFormShowsItsAgreement();
  void estimatedPriceWithVehicleAnnex();
  void priorRequirementDocumentTabs();
  void annexEntryWithWordCriterion();
  void countervailingDutyInDollarsAndInPercent();
  void immexAndTradingCompany();
  void rulesOfOriginOfTheLine();
  void regulationSelectionOpensAnUntitledForm();
  void regulationReportsANamedDocumentItCannotShow();
  void nomSelectionOpensTheNomForm();
  void aladiAndTreatyGroundViewers();

 private:
  // Replaces a browse opened earlier in the same test, so pointers to the former window or its
  // sheet are dead after the call. The result stays owned by the test object.
  tariff::BrowseFraccionesMexicanasNewWindow* openBrowseOn(int sysId);
  // Double-clicks the row of a measure list whose SYSID is `sysId`.
  void openChild(Tab tab, int sysId);
  // Makes the row current instead of double-clicking it, since in these lists the selection itself
  // opens the form.
  void selectStatementRow(StatementList list, int sysId);
  // The whole trace written since init, or an empty text if the log cannot be opened.
  QString traced() const;

  QTemporaryDir dir_;
  QString program_;
  // Installed in initTestCase and kept for the whole run. The hooks capture `this` and write to
  // the two lists below.
  std::unique_ptr<ScopedPanelDocumentoHooks> hooks_;
  // Panel messages as "title: text". A test that provokes some must clear the list itself, or
  // cleanup fails it.
  QStringList panelMessages_;
  QStringList opened_;
  std::unique_ptr<TestDatabase> database_;
  // context_ keeps the address of this object, so init clears it in place and it has to live as
  // long as the context is in use.
  tariff::FraccionSeleccionada selected_;
  tariff::TariffWindowContext context_;
  std::shared_ptr<data::SqlTrace> trace_;
  // Filled from two sides: the message callback of the browse context and the one given to the
  // form dispatch.
  QStringList messages_;
  // Owned through a raw pointer; openBrowseOn and cleanup delete it.
  tariff::BrowseFraccionesMexicanasNewWindow* browse_ = nullptr;
};

void MeasureFormsTest::initTestCase_data() { orvek::test::addBackendRows(); }

void MeasureFormsTest::initTestCase() {
  QVERIFY(dir_.isValid());
  program_ = dir_.filePath(QStringLiteral("ORVEK"));
  // The helpers of the fixture report by text: an empty string means success, and otherwise
  // QCOMPARE prints what went wrong.
  QCOMPARE(fixture::copyProgramFolder(program_), QString());
  qputenv("ORVEK_PROGRAM_DIR", QFile::encodeName(program_));
  // Word documents go through antiword: a stand-in on the path answers for it.
  const QString bin = dir_.filePath(QStringLiteral("bin"));
  QVERIFY(QDir().mkpath(bin));
  QFile antiword(bin + QStringLiteral("/antiword"));
  QVERIFY(antiword.open(QIODevice::WriteOnly));
  // The script ignores its arguments and prints the same line for any file. The doubled backslash
  // leaves \n in the script for the shell's printf to turn into a line end, which
  // annexEntryWithWordCriterion expects in the panel.
  antiword.write("#!/bin/sh\nprintf 'Criterio del Anexo 30 convertido de Word\\n'\n");
  antiword.close();
  // A newly created file is not executable, and a lookup through the path needs the execute bit.
  QVERIFY(antiword.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  qputenv("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));

  // Panel actions that would involve the user are recorded here instead, so that tests can compare
  // them. The hooks are set up once, while the lists they fill are emptied in init.
  PanelDocumentoHooks hooks;
  hooks.message = [this](QWidget*, const QString& title, const QString& text, PanelDocumentoHooks::Icon) {
    panelMessages_ << title + QStringLiteral(": ") + text;
  };
  hooks.open = [this](QWidget*, const QString& path) { opened_ << path; };
  // Gives no file name, which is also what a cancelled save dialog amounts to.
  hooks.saveFileName = [](QWidget*, const QString&, const QString&, const QString&) {
    return std::optional<QString>();
  };
  hooks_ = std::make_unique<ScopedPanelDocumentoHooks>(hooks);
}

void MeasureFormsTest::init() {
  QFETCH_GLOBAL(Backend, backend);
  database_ = std::make_unique<TestDatabase>(backend);
  // A backend that cannot be reached on this machine skips the test with its reason and does not
  // count as a failure.
  if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
  QCOMPARE(fixture::buildAll(database_->db()), QString());
  selected_.clear();
  messages_.clear();
  panelMessages_.clear();
  opened_.clear();
  // The old log goes before the new trace is created, so traced() covers the current test alone.
  // The fixture was built earlier, through a database not yet tied to this trace, which keeps its
  // inserts out of the write check in cleanup.
  QFile::remove(dir_.filePath(QStringLiteral("trace.log")));
  trace_ = std::make_shared<data::SqlTrace>(dir_.filePath(QStringLiteral("trace.log")));
  context_ = tariff::TariffWindowContext{};
  context_.db = database_->db();
  context_.trace = trace_;
  // The browse and the form dispatch receive the same selection object; this is how the line
  // chosen in the browse reaches the form that is opened.
  context_.selected = &selected_;
  context_.showMessage = [this](QWidget*, const QString& m) { messages_ << m; };
  context_.dispatch =
      shell::measureFormDispatch(selected_, {}, [this](QWidget*, const QString& m) { messages_ << m; });
}

void MeasureFormsTest::cleanup() {
  // The observation and law windows are independent of the form that opened them and survive it.
  // Left open, they would be counted by allShown() in the next test.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<VenObservacionesIEPS*>(w) || qobject_cast<VentLeyesIEPS*>(w)) w->close();
  }
  if (browse_) {
    browse_->close();
    delete browse_;
    browse_ = nullptr;
  }
  // Widgets released with deleteLater() are normally deleted on return to an event loop. Sending
  // these events now gets rid of them while the database is still there.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Makes silence part of what the tests check: a form that shows its data correctly but also
  // reports a message fails here.
  QCOMPARE(messages_, QStringList());
  QCOMPARE(panelMessages_, QStringList());
  // The forms only show their rows: nothing of the session wrote to the database.
  static const QRegularExpression writes(QStringLiteral("\\]\\s*(INSERT|UPDATE|DELETE)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  // The pattern wants the verb right after a closing bracket, so it looks at the start of a traced
  // statement; a column or text that merely contains the word "update" does not match.
  QVERIFY2(!traced().contains(writes), qPrintable(traced()));
  // The context holds the database handle, so it is emptied before the database itself is
  // released.
  context_ = tariff::TariffWindowContext{};
  database_.reset();
}

QString MeasureFormsTest::traced() const {
  QFile f(dir_.filePath(QStringLiteral("trace.log")));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

tariff::BrowseFraccionesMexicanasNewWindow* MeasureFormsTest::openBrowseOn(int sysId) {
  if (browse_) {
    browse_->close();
    delete browse_;
  }
  browse_ = new tariff::BrowseFraccionesMexicanasNewWindow(context_);
  browse_->show();
  // The list is read in the background. QVERIFY cannot be used here because it returns without a
  // value from a function that returns a pointer, so a timeout is logged as a warning and the test
  // goes on.
  if (!QTest::qWaitFor([this] { return browse_->listReady(); }, 10000)) qWarning("main list not read");
  auto& model = browse_->browse().model();
  for (int r = 0; r < model.size(); ++r) {
    if (model.lineRow(r).sysId == sysId) {
      // Making the row current is what matters, as it starts the reading of that line's details;
      // the column merely has to be a valid one.
      browse_->mainList()->setCurrentIndex(model.index(r, 2));
      break;
    }
  }
  // Asks the browse for its current line instead of remembering whether the loop found a match, so
  // it also notices a selection that did not take effect.
  if (browse_->browse().currentLine().sysId != sysId) qWarning("line %d not found", sysId);
  // The row's details are read in the background.
  if (!QTest::qWaitFor([this] { return !browse_->busy(); }, 10000)) qWarning("details not read");
  return browse_;
}

void MeasureFormsTest::openChild(Tab tab, int sysId) {
  tariff::MeasureSheet* sheet = browse_->sheet();
  // The value of the Tab enum doubles as the page index, so the two orders must stay the same. The
  // tab has to be opened before its model is searched, because its rows may still be on their way.
  sheet->setCurrentIndex(static_cast<int>(tab));
  if (!QTest::qWaitFor([this] { return !browse_->busy(); }, 10000))
    qWarning("tab %d not read", static_cast<int>(tab));
  QTableView* view = sheet->childView(tab);
  statements::TextRowsModel* model = sheet->childModel(tab);
  for (int r = 0; r < model->rowCount(); ++r) {
    const QStringList& row = model->rows().at(static_cast<size_t>(r));
    // The rows of these child lists carry SYSID in their last column. toInt() gives 0 for a text
    // that is no number, so 0 is no usable id to search for.
    if (row.last().toInt() == sysId) {
      // Emitting the signal spares the test from scrolling to the cell and working out its
      // position. The call comes back after the form has closed.
      emit view->doubleClicked(model->index(r, 0));
      return;
    }
  }
  // No form opens in this case, so the caller's `ran` stays false and its QVERIFY fails; the
  // warning tells why.
  qWarning("no row %d in tab %d", sysId, static_cast<int>(tab));
}

void MeasureFormsTest::selectStatementRow(StatementList list, int sysId) {
  tariff::MeasureSheet* sheet = browse_->sheet();
  statements::TextRowsModel* model = sheet->statementModel(list);
  // Unlike the child lists, a statement list has no fixed place for SYSID, so the column is asked
  // for per list and read from the source row.
  const int source = tariff::statementListSysIdSource(list);
  for (int r = 0; r < model->rowCount(); ++r) {
    if (model->text(r, source).toInt() == sysId) {
      // Qt signals a change of the current row, so a row that is already current would give no
      // such signal. Tests that open two forms in a row therefore pick different rows.
      sheet->statementView(list)->setCurrentIndex(model->index(r, 0));
      return;
    }
  }
  qWarning("no row %d", sysId);
}

void MeasureFormsTest::lineFormShowsRatesIepsAndHistory() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  whenShown<UpdateFracciones>(
      [](UpdateFracciones* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Consulta de la  Fracción"));
        QCOMPARE(text(f, "FRACCIONPUNTO"), QStringLiteral("2203.00.01"));
        QCOMPARE(text(f, "ADVIMPOTXT"), QStringLiteral("20"));
        QCOMPARE(text(f, "TASAIVAFRANJA"), QStringLiteral("16.00"));
        QCOMPARE(text(f, "TASAMIXTA"), QStringLiteral("0.000000"));
        QCOMPARE(f->findChild<QComboBox*>(QStringLiteral("ARANCELMIXTO"))->currentText(),
                 QStringLiteral("NO"));
        // The form was opened with the consult button, so none of its line edits may accept
        // typing.
        for (QLineEdit* e : f->findChildren<QLineEdit*>()) QVERIFY(e->isReadOnly());
        QCOMPARE(f->tabs()->tabText(0), QStringLiteral("Fracción"));
        QCOMPARE(f->tabs()->tabText(1), QStringLiteral("Historico"));
        QCOMPARE(f->iepsTitle()->text(), QStringLiteral("LISTA DE IEPS"));
        QVERIFY(f->lawButton()->isVisibleTo(f));
        QCOMPARE(column(f->iepsList(), 5), (QStringList{"26.50", "0.00"}));
        QVERIFY(f->tabs()->isTabEnabled(1));
        // This column and the next together give the periods, which follow each other without a
        // gap: the first ends on 11/03/10 and the second starts on 12/03/10, the second ends on
        // 04/08/19 and the third starts on 05/08/19. The last one is open and shows ACTUAL instead
        // of an end date.
        QCOMPARE(column(f->historyList(), 3), (QStringList{"20/01/05", "12/03/10", "05/08/19"}));
        QCOMPARE(column(f->historyList(), 4), (QStringList{"11/03/10", "04/08/19", "ACTUAL"}));
        QTest::mouseClick(f->acceptButton(), Qt::LeftButton);
      },
      &ran);
  QTest::mouseClick(browse_->consultButton(), Qt::LeftButton);
  QVERIFY(ran);
  // The form has closed by now, and the line it was opened for must still be in the shared
  // selection.
  QCOMPARE(selected_.value(), QString::fromLatin1(fixture::kBeerLine));
  QVERIFY(
      traced().contains(QStringLiteral("sIEPS"), Qt::CaseInsensitive));  // the forms share the traced context
}

void MeasureFormsTest::observationWindowsOutliveTheirForm() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  whenShown<UpdateFracciones>(
      [](UpdateFracciones* f) {
        // Two different rows are opened, the later one first, to show that the second window
        // neither replaces nor reuses the first.
        emit f->iepsList()->doubleClicked(f->iepsList()->model()->index(1, 3));
        emit f->iepsList()->doubleClicked(f->iepsList()->model()->index(0, 3));
        QTest::mouseClick(f->lawButton(), Qt::LeftButton);
        const QList<VenObservacionesIEPS*> windows = allShown<VenObservacionesIEPS>();
        QCOMPARE(windows.size(), 2);
        for (VenObservacionesIEPS* w : windows) {
          QCOMPARE(w->fraccionField()->text(), QStringLiteral("2203.00.01"));
          // The windows come in no fixed order, so each one selects its expected text by its own
          // number: number 1 must show the rate 26.50, the other the specific rate 3.000.
          QVERIFY(w->text()->toPlainText().contains(w->consecutivo() == 1
                                                        ? QStringLiteral("TASA:\n26.50")
                                                        : QStringLiteral("TASA ESPECIFICO\n3.000")));
        }
        VentLeyesIEPS* law = shown<VentLeyesIEPS>();
        QVERIFY(law);
        QVERIFY(shownText(law->panel()).contains(QStringLiteral("LEY DEL IMPUESTO ESPECIAL")));
        // Usable while the form is open: a click that reaches it as the user's
        // would (through its window, where a modal form would block it) on its
        // own "Salir" closes it.
        auto* salir = law->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        QTest::mouseClick(law->windowHandle(), Qt::LeftButton, {}, salir->mapTo(law, salir->rect().center()));
        // A click sent through the window may take effect a little later, so the check is retried
        // while events are processed.
        QTRY_VERIFY(!shown<VentLeyesIEPS>());
        // The title bar ends the form as completed.
        f->close();
      },
      &ran);
  QTest::mouseClick(browse_->consultButton(), Qt::LeftButton);
  QVERIFY(ran);
  // Checked after the consult click has returned, when the form is already gone. cleanup closes
  // both windows.
  QCOMPARE(allShown<VenObservacionesIEPS>().size(), 2);
}

void MeasureFormsTest::headingHasNoHistory() {
  openBrowseOn(fixture::kBeerSubheadingSysId);
  bool ran = false;
  whenShown<UpdateFracciones>(
      [](UpdateFracciones* f) {
        QCOMPARE(f->iepsTitle()->text(), QStringLiteral("NO APLICA IEPS"));
        // isVisibleTo() tells whether the list itself, or something between it and the form, is
        // hidden. The answer does not depend on the form being on screen.
        QVERIFY(!f->iepsList()->isVisibleTo(f));
        QVERIFY(!f->lawButton()->isVisibleTo(f));
        QVERIFY(!f->tabs()->isTabEnabled(1));
        QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
      },
      &ran);
  QTest::mouseClick(browse_->consultButton(), Qt::LeftButton);
  QVERIFY(ran);
  // A disabled tab alone would not show that the query was spared; the trace proves that the
  // history table was not read for a heading.
  QVERIFY(!traced().contains(readsFrom(QStringLiteral("sHistoricoFracciones"))));
}

void MeasureFormsTest::quotaFormShowsItsAgreement() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  whenShown<UpdateCupos>(
      [](UpdateCupos* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Cupos"));
        QCOMPARE(text(f, "DOF"), QStringLiteral("15/01/21"));
        QCOMPARE(text(f, "PAIS"), QStringLiteral("USACA"));
        QCOMPARE(text(f, "DESC_E"), QStringLiteral("Estados Unidos de América"));
        QCOMPARE(f->tabs()->tabText(0), QStringLiteral("Acuerdo"));
        QCOMPARE(f->tabs()->tabText(1), QStringLiteral("Observaciones"));
        QVERIFY(shownText(f->document()).contains(QStringLiteral("ACUERDO DE CUPO DE CERVEZA")));
        QTest::mouseClick(f->acceptButton(), Qt::LeftButton);
        // The form object outlives its closing, so the response can still be read right after the
        // click, within the same step.
        QCOMPARE(f->response(), static_cast<int>(forms::ResponseCompleted));
      },
      &ran);
  openChild(Tab::Cupos, 21);
  QVERIFY(ran);

  // A quota whose number has no document row: an empty panel, no message.
  openBrowseOn(fixture::kCarSysId);
  // Has to be reset: with the value left from the first form, a second form that never opened
  // would go unnoticed.
  ran = false;
  whenShown<UpdateCupos>(
      [](UpdateCupos* f) {
        // That no message appeared is checked by cleanup, which compares panelMessages_ with an
        // empty list.
        QCOMPARE(shownText(f->document()), QString());
        QCOMPARE(f->document()->documentPath(), QString());
      },
      &ran);
  openChild(Tab::Cupos, 22);
  QVERIFY(ran);
}

void MeasureFormsTest::estimatedPriceWithVehicleAnnex() {
  openBrowseOn(fixture::kCarSysId);
  bool ran = false;
  whenShown<UpdatePreciosEstimados>(
      [this](UpdatePreciosEstimados* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Ver Precio Estimado"));
        QCOMPARE(f->acceptButton(), nullptr);
        QCOMPARE(text(f, "ABREAVIACION"), QStringLiteral("Pza"));
        QCOMPARE(column(f->historyList(), 0), (QStringList{"12000.00", "13500.00"}));
        QVERIFY(shownText(f->resolution()).contains(QStringLiteral("RESOLUCIÓN DE PRECIOS ESTIMADOS")));
        QVERIFY(shownText(f->rule()).contains(QStringLiteral("Regla 1.7.1 de vehículos.")));
        QVERIFY(f->tabs()->isTabVisible(3));
        QCOMPARE(f->tabs()->tabText(3), QStringLiteral("Anexo 2"));
        QCOMPARE(f->brands()->count(), 2);
        // The first brand is current without any action, and the car and truck lists below already
        // belong to it.
        QCOMPARE(f->brands()->currentItem()->text(), QStringLiteral("FORD"));
        QCOMPARE(column(f->cars(), 0), (QStringList{"FIESTA", "FOCUS"}));
        QCOMPARE(column(f->trucks(), 0), QStringList{"RANGER"});
        QCOMPARE(column(f->trucks(), 1), QStringList{"Kg"});  // the truck's own unit
        QCOMPARE(f->cars()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("20"));
        // Another brand refills both lists. This one has a car but no trucks, so the truck list
        // must become empty and not keep RANGER.
        f->chooseBrand(1);
        QCOMPARE(column(f->cars(), 0), QStringList{"VERSA"});
        QCOMPARE(f->trucks()->model()->rowCount(), 0);
        // Ctrl+A opens the rule document wherever the focus is; "&Abrir
        // Archivo" does so and ends the form.
        f->resolution()->view()->setFocus();
        // In a text view this key normally means "select all". Focus is put there on purpose, to
        // show that the form's shortcut wins even over a widget with its own use for the key.
        QTest::keyClick(f->resolution()->view(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(opened_.size(), 1);
        QTest::mouseClick(f->openButton(), Qt::LeftButton);
        // The count goes from 1 to 2, one opening for the key and one for the button, so neither
        // action opens the document twice.
        QCOMPARE(opened_.size(), 2);
        QVERIFY(opened_.last().endsWith(QStringLiteral("/Precios Estimados/Regla vehiculos.txt")));
        QVERIFY(!f->isVisible());
        QCOMPARE(f->response(), static_cast<int>(forms::ResponseCompleted));
      },
      &ran);
  openChild(Tab::PreciosEst, 21);
  QVERIFY(ran);
}

void MeasureFormsTest::priorRequirementDocumentTabs() {
  openBrowseOn(fixture::kCarSysId);
  bool ran = false;
  whenShown<UpdateRequisitoPrevio>(
      [](UpdateRequisitoPrevio* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Requisito Previo"));
        QVERIFY(f->tabs()->isTabVisible(1));
        QCOMPARE(f->tabs()->tabText(1), QStringLiteral("Histórico"));
        QTabBar* docs = f->documentTabs();
        // A tab is enabled when its document exists. The third has none in this row, and the tabs
        // after it keep their positions instead of moving up.
        QCOMPARE((QList<bool>{docs->isTabEnabled(0), docs->isTabEnabled(1), docs->isTabEnabled(2),
                              docs->isTabEnabled(3)}),
                 (QList<bool>{true, true, false, true}));
        QVERIFY(shownText(f->document()).contains(QStringLiteral("ACUERDO DE VEHÍCULOS USADOS")));
        // One panel serves all the tabs, and changing the tab replaces its text at once, so the
        // next line needs no wait.
        docs->setCurrentIndex(3);
        QVERIFY(shownText(f->document()).contains(QStringLiteral("INSTRUCCIONES DEL PERMISO")));
        docs->setCurrentIndex(1);
        QVERIFY(shownText(f->document()).contains(QStringLiteral("Criterio de la Secretaría de Economía.")));
      },
      &ran);
  openChild(Tab::ReqPrevio, 21);
  QVERIFY(ran);

  // Without history and without any of its four documents.
  openBrowseOn(7);
  ran = false;
  whenShown<UpdateRequisitoPrevio>(
      [](UpdateRequisitoPrevio* f) {
        QVERIFY(!f->tabs()->isTabVisible(1));
        for (int i = 0; i < 4; ++i) QVERIFY(!f->documentTabs()->isTabEnabled(i));
        QCOMPARE(shownText(f->document()), QString());
      },
      &ran);
  openChild(Tab::ReqPrevio, 1);
  QVERIFY(ran);
}

void MeasureFormsTest::annexEntryWithWordCriterion() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  whenShown<UpdateRCG>(
      [](UpdateRCG* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("RCG"));
        QVERIFY(f->legend()->toPlainText().startsWith(QStringLiteral("ANEXO 30.- Fracciones arancelarias")));
        QVERIFY(f->tabs()->isTabVisible(1));
        QCOMPARE(shownText(f->criterion()), QStringLiteral("Criterio del Anexo 30 convertido de Word\n"));
        QVERIFY(f->criterion()->documentPath().endsWith(QStringLiteral("/Anexos RCG/Criterio Anexo 30.doc")));
        int buttons = 0;
        for (QPushButton* b : f->findChildren<QPushButton*>()) buttons += b->isVisibleTo(f) ? 1 : 0;
        QCOMPARE(buttons, 2);  // only "&Aceptar" and "SALIR"
      },
      &ran);
  openChild(Tab::Rcg, 21);
  QVERIFY(ran);

  openBrowseOn(fixture::kCarSysId);
  ran = false;
  // The entry of this line has no criterion, so the tab is hidden altogether and not just
  // disabled.
  whenShown<UpdateRCG>([](UpdateRCG* f) { QVERIFY(!f->tabs()->isTabVisible(1)); }, &ran);
  openChild(Tab::Rcg, 22);
  QVERIFY(ran);
}

void MeasureFormsTest::countervailingDutyInDollarsAndInPercent() {
  openBrowseOn(fixture::kCarSysId);
  bool ran = false;
  whenShown<UpdateCuotas>(
      [](UpdateCuotas* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("CUOTAS"));
        QCOMPARE(text(f, "DOLARES"), QStringLiteral("0.500000000"));
        QCOMPARE(text(f, "DESC_E"), QStringLiteral("China"));
        // The currency widget belongs to a duty given in dollars; the percent duty below must hide
        // it.
        QVERIFY(f->findChild<QWidget*>(QStringLiteral("moneda"))->isVisibleTo(f));
        QVERIFY(f->tabs()->isTabEnabled(1));
        QVERIFY(shownText(f->resolution()).contains(QStringLiteral("RESOLUCIÓN FINAL DE LLANTAS")));
      },
      &ran);
  openChild(Tab::Cuotas, 21);
  QVERIFY(ran);
  ran = false;
  whenShown<UpdateCuotas>(
      [](UpdateCuotas* f) {
        QCOMPARE(text(f, "PORCENTAJE"), QStringLiteral("25.500000000"));
        QVERIFY(!f->findChild<QWidget*>(QStringLiteral("moneda"))->isVisibleTo(f));
        // This duty has no resolution: the tab is disabled and the panel holds no path, so nothing
        // from the form opened before shows through.
        QVERIFY(!f->tabs()->isTabEnabled(1));
        QCOMPARE(f->resolution()->documentPath(), QString());
      },
      &ran);
  openChild(Tab::Cuotas, 22);
  QVERIFY(ran);
}

void MeasureFormsTest::immexAndTradingCompany() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  whenShown<UpdateReit>(
      [](UpdateReit* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("IMMEX"));
        QCOMPARE(text(f, "TEMPORALIDAD"), QStringLiteral("18"));
        QCOMPARE(text(f, "TEMPORALIDADCERTIFICADA"), QStringLiteral("36"));
        const QString heights = documentTakesTheSpareHeight(f, f->document());
        // The helper's text serves as the failure message, so a failed run names the fields that
        // are too tall and their heights.
        QVERIFY2(heights.isEmpty(), qPrintable(heights));
        QVERIFY(shownText(f->document()).contains(QStringLiteral("ANEXO II DEL DECRETO IMMEX")));
      },
      &ran);
  openChild(Tab::Immex, 21);
  QVERIFY(ran);

  ran = false;
  whenShown<UpdateEmpComercial>(
      [](UpdateEmpComercial* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Empresa Comercial"));
        QCOMPARE(text(f, "TASAFF"), QStringLiteral("Ex."));
        QCOMPARE(text(f, "TASA"), QStringLiteral("5"));
        QCOMPARE(f->tabs()->currentIndex(), 0);
        QVERIFY(shownText(f->decree()).contains(QStringLiteral("REGIÓN Y FRANJA FRONTERIZA")));
        QVERIFY(shownText(f->procedures()).contains(QStringLiteral("PROCEDIMIENTOS PARA LA EVALUACIÓN")));
        // The search follows the page: on page 0 it works on the procedures, on page 1 on the
        // decree. Both documents are already loaded at this point, so the target depends on the
        // page and not on what was read last.
        QCOMPARE(f->searchTarget(), f->procedures());
        f->tabs()->setCurrentIndex(1);
        QCOMPARE(f->searchTarget(), f->decree());
        QTest::mouseClick(f->searchButton(), Qt::LeftButton);
        // isVisible() also needs the page around the bar to be showing, so this holds because page
        // 1 was made current first.
        QVERIFY(f->decree()->searchBar()->isVisible());
      },
      &ran);
  openChild(Tab::EmpComercial, 21);
  QVERIFY(ran);
}

void MeasureFormsTest::rulesOfOriginOfTheLine() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  whenShown<UpdateReglasOrigen>(
      [](UpdateReglasOrigen* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Regla de Origen"));
        QCOMPARE(column(f->rulesList(), 0), (QStringList{"2203", "2203.00", "22.01-22.09"}));
        // The list shows three rules, yet the form must start on the one that was double-clicked,
        // SYSID 23, whatever its place in the list.
        QCOMPARE(text(f, "SYSID"), QStringLiteral("23"));
        QCOMPARE(text(f, "SECCION"), QStringLiteral("IV"));
        QCOMPARE(text(f, "CAPITULONOMBRE"), QStringLiteral("Bebidas, líquidos alcohólicos y vinagre"));
        QVERIFY(shownText(f->document()).contains(QStringLiteral("REGLAS DE ORIGEN DEL CAPÍTULO 22")));
        // Choosing another rule refills the fields from that row: index 1 is the second entry, so
        // RANGO becomes 2203.00.
        f->chooseRule(1);
        QCOMPARE(text(f, "NOTAS"), QStringLiteral("TLCAELC"));
        QCOMPARE(text(f, "RANGO"), QStringLiteral("2203.00"));
      },
      &ran);
  openChild(Tab::ReglasOrigen, 23);
  QVERIFY(ran);
}

void MeasureFormsTest::regulationSelectionOpensAnUntitledForm() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  whenShown<UpdateRegulaciones>(
      [](UpdateRegulaciones* f) {
        QCOMPARE(f->windowTitle(), QString());
        // The title is empty here as it is for the NOM form, so the object name is what tells the
        // two apart.
        QCOMPARE(f->objectName(), QStringLiteral("UpdateRegulaciones"));
        QCOMPARE(text(f, "ACUERDO"), QStringLiteral("ACUERDO NOMS"));
        const QString heights = documentTakesTheSpareHeight(f, f->document());
        QVERIFY2(heights.isEmpty(), qPrintable(heights));
        QTabBar* docs = f->documentTabs();
        QCOMPARE(docs->tabText(1), QStringLiteral("NOM"));
        // Tab 2 has no document and is disabled. Tab 4 is enabled although it names none either;
        // selecting it further down must clear the panel.
        QCOMPARE((QList<bool>{docs->isTabEnabled(0), docs->isTabEnabled(1), docs->isTabEnabled(2),
                              docs->isTabEnabled(3), docs->isTabEnabled(4)}),
                 (QList<bool>{true, true, false, true, true}));
        QVERIFY(shownText(f->document()).contains(QStringLiteral("ACUERDO DE NORMAS OFICIALES MEXICANAS")));
        docs->setCurrentIndex(1);
        QVERIFY(shownText(f->document()).contains(QStringLiteral("NOM-142-SSA1/SCFI-2014")));
        docs->setCurrentIndex(3);
        QVERIFY(shownText(f->document()).contains(QStringLiteral("CRITERIO DE ETIQUETADO")));
        docs->setCurrentIndex(4);  // "Regla" names no document
        QCOMPARE(shownText(f->document()), QString());
        QTest::mouseClick(f->acceptButton(), Qt::LeftButton);
      },
      &ran);
  selectStatementRow(StatementList::Regulations, 21);
  QVERIFY(ran);

  // All four documents missing: every tab disabled, nothing shown, no message.
  ran = false;
  whenShown<UpdateRegulaciones>(
      [](UpdateRegulaciones* f) {
        for (int i = 0; i < 4; ++i) QVERIFY(!f->documentTabs()->isTabEnabled(i));
        QCOMPARE(f->document()->documentPath(), QString());
      },
      &ran);
  selectStatementRow(StatementList::Regulations, 23);
  QVERIFY(ran);
}

void MeasureFormsTest::regulationReportsANamedDocumentItCannotShow() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  whenShown<UpdateRegulaciones>(
      [this](UpdateRegulaciones* f) {
        // The label of this tab depends on the row: FORMATO here, NOM for the regulation with
        // SYSID 21.
        QCOMPARE(f->documentTabs()->tabText(1), QStringLiteral("FORMATO"));
        QVERIFY(shownText(f->document()).contains(QStringLiteral("ACUERDO DE SALUD 2012")));
        // Opening the form loads the first document alone, so the faulty ones behind the other
        // tabs are not reported until their tab is chosen.
        QCOMPARE(panelMessages_, QStringList());
        f->documentTabs()->setCurrentIndex(1);  // its file is missing
        QCOMPARE(panelMessages_.size(), 1);
        QVERIFY(
            panelMessages_.last().startsWith(QStringLiteral("ORVEK: No se puede mostrar el documento "
                                                            "\"Formato COFEPRIS.rtf\"")));
        // After a failure the panel must be empty. Keeping the former agreement would show it
        // under the wrong tab.
        QCOMPARE(shownText(f->document()), QString());
        // A folder outside "Regulaciones" is refused, never read.
        f->documentTabs()->setCurrentIndex(2);
        QCOMPARE(panelMessages_.size(), 2);
        QVERIFY(panelMessages_.last().contains(QStringLiteral("\"Ley del IEPS.rtf\"")));
        QCOMPARE(shownText(f->document()), QString());
        QCOMPARE(f->document()->documentPath(), QString());
        // These two messages were expected. Without the reset, cleanup would fail the test over
        // them.
        panelMessages_.clear();
      },
      &ran);
  selectStatementRow(StatementList::Regulations, 22);
  QVERIFY(ran);
}

void MeasureFormsTest::nomSelectionOpensTheNomForm() {
  openBrowseOn(fixture::kBeerSysId);
  bool ran = false;
  // The same class serves both lists; opened from the NOM list it carries the object name
  // UpdateNoms.
  whenShown<UpdateRegulaciones>(
      [](UpdateRegulaciones* f) {
        QCOMPARE(f->objectName(), QStringLiteral("UpdateNoms"));
        QCOMPARE(f->windowTitle(), QString());
        QCOMPARE(text(f, "FUNDAMENTO"), QStringLiteral("NOM de etiquetado de bebidas alcohólicas"));
        QCOMPARE(f->documentTabs()->tabText(1), QStringLiteral("NOM"));
        QVERIFY(f->documentTabs()->isTabEnabled(0));
        QTest::mouseClick(f->acceptButton(), Qt::LeftButton);
        QCOMPARE(f->response(), static_cast<int>(forms::ResponseCompleted));
      },
      &ran);
  selectStatementRow(StatementList::Noms, 21);
  QVERIFY(ran);
}

void MeasureFormsTest::aladiAndTreatyGroundViewers() {
  openBrowseOn(fixture::kBeerSysId);
  tariff::MeasureSheet* sheet = browse_->sheet();
  QTableView* countries = sheet->statementView(StatementList::AladiCountries);
  QCOMPARE(countries->model()->rowCount(), 3);
  bool ran = false;
  whenShown<VentMostrarAladi>(
      [](VentMostrarAladi* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Aladi   - 22030001 -"));
        QCOMPARE(text(f, "ACUERDO"), QStringLiteral("ALADI   ACUERDO AAP.CE 55        Argentina"));
        QCOMPARE(text(f, "TASATXT"), QStringLiteral("EXCL."));
        QCOMPARE(text(f, "TASACALCULADA"), QStringLiteral("20"));
        QVERIFY(shownText(f->document()).contains(QStringLiteral("ACUERDO DE COMPLEMENTACIÓN ECONÓMICA 55")));
        QCOMPARE(f->cancelButton()->text(), QStringLiteral("SALIR"));
        QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
      },
      &ran);
  // These two lists open their viewer on a double-click, whereas the regulation and NOM lists open
  // theirs on selection, so selectStatementRow is of no use here.
  emit countries->doubleClicked(countries->model()->index(0, 0));
  QVERIFY(ran);

  QTableView* grounds = sheet->statementView(StatementList::TreatyGrounds);
  QCOMPARE(grounds->model()->rowCount(), 1);
  ran = false;
  whenShown<VentMostrarFundamento>(
      [](VentMostrarFundamento* f) {
        QCOMPARE(f->windowTitle(), QStringLiteral("Fundamento   - 22030001 -"));
        QCOMPARE(text(f, "FUNDAMENTO1"), QStringLiteral("Decreto del T-MEC, Anexo 2-B."));
        QCOMPARE(text(f, "PERIODO"), QStringLiteral("2020-2030"));
      },
      &ran);
  // The step leaves its viewer open; whenShown rejects it afterwards, which lets this line return.
  emit grounds->doubleClicked(grounds->model()->index(0, 0));
  QVERIFY(ran);
}

// Creates the QApplication that the widgets need and runs the slots. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(MeasureFormsTest)
#include "measure_forms_qtest.moc"
