// The actions of the Mexican tariff browse on the shared fixture, on SQLite
// and PostgreSQL: "Imprimir" and its right click, "Correo" (the report into
// its PDF, then the mail window), "Cotizador", "  Tarifa  USA", the popup's
// six entries and the keys F5, F10 and F12, which win over the frame's.
#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "output/report_fixtures.h"
#include "platform/program_paths.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "tariff/recording_window_context.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/ui/frozen_columns_view.h"
#include "tariff/ui/rep_fracciones_usa_runner.h"

using namespace orvek;
using namespace orvek::tariff;
using orvek::test::Backend;
using orvek::test::TestDatabase;

using orvek::test::eventually;
using orvek::test::whenShown;

namespace {

// One call of the line report as the browse made it.
struct ReportCall {
  qint64 sysId = 0;
  QString picture;
  report::ReportRequest request;
  // True when the report got the browse's own data context, compared by address with
  // browseContext_.
  bool sameContext = false;
};

// One call of another window through the registry hooks.
struct WindowCall {
  QString procedure;
  bool called = false;  // called (modal, on the browse's context) or started
  bool sameContext = false;
};

}  // namespace

// Each test opens a real browse on a fixture database, acts on its buttons, keys or popup, and
// checks what the stubs in context_ recorded. The context is filled before the browse is opened,
// so the usual order is withHooks(), reportOutcome_, openBrowse(), selectSysId() and then the
// action.
class LineActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data();
  void init();
  void cleanup();

  void buttonsAndKeysStayInactiveUntilTheirWindowsAreThere();
  void printAndMailCheckTheEightDigitsSaveAsPdfDoesNot();
  void saveAsPdfWritesWhereTheUserChose();
  void mailWritesTheLinesPdfThenOpensTheMailWindow();
  void noMailWindowAfterACancelOrAFailedFile();
  void otherReportsPreviewWhileTheMailWindowIsOpen();
  void quotationsAreCalledOnTheBrowsesContext();
  void popupHasSixEntriesInOrder();
  void usTariffLooksUpTheLineAndRepositionsOnTheLineHandedBack();
  void usTariffWithoutAMatchOpensUnpositioned();
  void browseKeysWinOverTheFramesAndReposition();

 private:
  // Records the line reports the browse asks for and answers reportOutcome_.
  class RecordingReporter : public LineReporter {
   public:
    // Keeps a plain pointer to the test, which owns the context that holds this reporter.
    // showLineReport() is const, so it records through this pointer and not in members of its own.
    explicit RecordingReporter(LineActionsTest* test) : test_(test) {}
    report::ReportOutcome showLineReport(data::DataContext& data, data::SysId sysId, const QString& picture,
                                         const report::ReportRequest& request, QWidget*) const override;

   private:
    LineActionsTest* test_;
  };

  // Shows a new browse and waits for its list. Returns null on a timeout, because QVERIFY can only
  // be used in functions returning void; callers check the pointer.
  BrowseFraccionesMexicanasNewWindow* openBrowse();
  void selectSysId(BrowseFraccionesMexicanasNewWindow* w, int sysId);
  // Call before openBrowse() in tests that need the report, mail or registry windows. Tests of the
  // US tariff do without it, since that button needs no hook.
  void withHooks();

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  std::unique_ptr<test::ProgramFolder> folder_;
  FraccionSeleccionada selected_;
  TariffWindowContext context_;
  // Collects what the recording context reports. cleanup() requires it to be empty, so an
  // unexpected message fails a test whose own checks passed; expected notices go to notices_.
  QStringList messages_;
  QStringList notices_;
  std::vector<ReportCall> reports_;
  std::vector<report::MailRequest> mails_;
  std::vector<WindowCall> windows_;
  // What the line reporter answers. As reset by init() it holds neither a file nor an error, which
  // the browse treats as a cancelled report.
  report::ReportOutcome reportOutcome_;
  // Runs inside the mail window stub while it is "open".
  std::function<void()> whileMailing_;
  // What a called window hands back (the image browse's chosen line).
  QString handBack_;
  // Not owned, and used only to compare addresses. It is set once the browse is ready, so a test
  // must open the browse before sameContext means anything.
  data::DataContext* browseContext_ = nullptr;
};

void LineActionsTest::initTestCase_data() { orvek::test::addBackendRows(); }

void LineActionsTest::init() {
  QFETCH_GLOBAL(Backend, backend);
  database_ = std::make_unique<TestDatabase>(backend);
  if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
  QString error = fixture::build(database_->db());
  if (error.isEmpty()) error = fixture::populateUsTariff(database_->db());
  QVERIFY2(error.isEmpty(), qPrintable(error));
  reporter_ = std::make_unique<data::ScopedRecordingReporter>();
  folder_ = std::make_unique<test::ProgramFolder>();
  QVERIFY(folder_->isValid());
  notices_.clear();
  reports_.clear();
  mails_.clear();
  windows_.clear();
  whileMailing_ = {};
  handBack_.clear();
  browseContext_ = nullptr;
  reportOutcome_ = report::ReportOutcome{};
  context_ = fixture::recordingWindowContext(database_->db(), selected_, messages_);
  // Must follow the assignment of context_, which would overwrite it. Sending notices to their own
  // list keeps messages_ for what should not happen.
  context_.showNotice = [this](QWidget*, const QString& title, const QString& text) {
    notices_ << title + QStringLiteral(": ") + text;
  };
}

void LineActionsTest::cleanup() {
  // Deleting a browse takes its popup menu, also a top-level widget, along.
  QList<QPointer<QWidget>> windows;
  // Deleting one window can delete others in this list. The QPointers then turn null and are
  // skipped, where plain pointers would dangle.
  for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
  for (const QPointer<QWidget>& w : windows) {
    // Finds browses that are windows of their own. One placed in an MDI area is a child of its
    // frame and is destroyed with it.
    if (w && qobject_cast<BrowseFraccionesMexicanasNewWindow*>(w.data())) {
      w->close();
      delete w.data();
    }
  }
  folder_.reset();
  QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
}

report::ReportOutcome LineActionsTest::RecordingReporter::showLineReport(data::DataContext& data,
                                                                         data::SysId sysId,
                                                                         const QString& picture,
                                                                         const report::ReportRequest& request,
                                                                         QWidget*) const {
  test_->reports_.push_back({sysId, picture, request, &data == test_->browseContext_});
  // Leaves a real file behind only when the outcome claims one, so that the mail test can look for
  // it on disk. QFile does not create folders, so the target folder must exist by now.
  if (request.destination == report::ReportRequest::Destination::Pdf && test_->reportOutcome_.pdfWritten) {
    QFile file(request.pdfFile);
    if (file.open(QIODevice::WriteOnly)) file.write("%PDF-1.4\n");
  }
  return test_->reportOutcome_;
}

// Every hook filled with a recorder; windows "registered": VentCotizador,
// BrowseImagenes, VentConversiones, VentPrintTarifa.
void LineActionsTest::withHooks() {
  context_.lineReporter = std::make_shared<RecordingReporter>(this);
  // The request is stored before whileMailing_ runs, and the click on the mail button has not
  // returned yet. Code in whileMailing_ therefore runs in the middle of the mail action, as it
  // would beside a modal window.
  context_.mail = [this](QWidget*, const report::MailRequest& request) {
    mails_.push_back(request);
    if (whileMailing_) whileMailing_();
  };
  const QStringList registered = {QStringLiteral("VentCotizador"), QStringLiteral("BrowseImagenes"),
                                  QStringLiteral("VentConversiones"), QStringLiteral("VentPrintTarifa")};
  // Captures the list by value, because the hook is used long after this function has returned.
  context_.hasWindow = [registered](const QString& p) { return registered.contains(p); };
  // Stands for a modal window: it hands its line back through selected_ before it returns. With
  // handBack_ empty, selected_ stays as the browse left it.
  context_.callWindow = [this](const QString& procedure, data::DataContext& data, QWidget*) {
    windows_.push_back({procedure, true, &data == browseContext_});
    if (!handBack_.isEmpty()) selected_.set(handBack_);
  };
  // A started window runs on its own, so nothing is handed back and called is false.
  context_.startWindow = [this](const QString& procedure, data::DataContext& data, QWidget*) {
    windows_.push_back({procedure, false, &data == browseContext_});
  };
}

BrowseFraccionesMexicanasNewWindow* LineActionsTest::openBrowse() {
  auto* w = new BrowseFraccionesMexicanasNewWindow(context_);
  w->show();
  // Both conditions matter: the list must have been filled, and no background reading may still be
  // under way when the test begins to click.
  if (!eventually([w] { return w->listReady() && !w->busy(); })) return nullptr;
  browseContext_ = &w->dataContext();
  return w;
}

void LineActionsTest::selectSysId(BrowseFraccionesMexicanasNewWindow* w, int sysId) {
  const int row = w->browse().rowOfSysId(sysId);
  QVERIFY(row >= 0);
  w->mainList()->setCurrentIndex(w->browse().model().index(row, 0));
  // Moving the current row makes the browse read the line in the background. Without this wait the
  // next click could still act on the line selected before.
  QVERIFY(eventually([w, sysId] { return !w->busy() && w->browse().currentLine().sysId == sysId; }));
}

void LineActionsTest::buttonsAndKeysStayInactiveUntilTheirWindowsAreThere() {
  // Opened on the context from init(), with no reporter, mail or registry hook. Only the US tariff
  // button can work then.
  auto* bare = openBrowse();
  QVERIFY(bare);
  QVERIFY(!bare->printButton()->isEnabled());
  QVERIFY(!bare->mailButton()->isEnabled());
  QVERIFY(!bare->quotationButton()->isEnabled());
  QVERIFY(bare->usTariffButton()->isEnabled());
  const QList<QAction*> entries = bare->popupEntries();
  QCOMPARE(entries.size(), 6);
  for (QAction* a : entries) QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
  // Without the image browse F10 is not the browse's: nothing is called.
  QTest::keyClick(bare->mainList(), Qt::Key_F10);
  QVERIFY(windows_.empty());
  bare->close();
  delete bare;

  withHooks();
  // A line report without the mail window: "Imprimir" only.
  context_.mail = {};
  auto* noMail = openBrowse();
  QVERIFY(noMail);
  QVERIFY(noMail->printButton()->isEnabled());
  QVERIFY(!noMail->mailButton()->isEnabled());
  QVERIFY(noMail->quotationButton()->isEnabled());
  // The last entry is the Excel export. It depends on VentPrintTarifa being registered and not on
  // the mail hook taken away above.
  QVERIFY(noMail->popupEntries().last()->isEnabled());
  noMail->close();
  delete noMail;
}

void LineActionsTest::printAndMailCheckTheEightDigitsSaveAsPdfDoesNot() {
  withHooks();
  reportOutcome_.pdfWritten = true;
  auto* w = openBrowse();
  QVERIFY(w);
  // Six digits only, so printing and mailing must refuse the line even though the reporter is set
  // to succeed.
  selectSysId(w, 4);  // 010121
  w->printButton()->click();
  w->mailButton()->click();
  // The two notices differ only in the accent of the last word, so the list also shows which
  // button gave which text, in the order of the clicks.
  QCOMPARE(notices_,
           (QStringList{
               QStringLiteral("Sistema: Fracción invalida, favor de seleccionar fracciones de 8 dígitos."),
               QStringLiteral("Sistema: Fracción invalida, favor de seleccionar fracciones de 8 digitos.")}));
  QVERIFY(reports_.empty());
  QVERIFY(mails_.empty());

  // The right click on "Imprimir" asks for the file, starting at PDFs/<code>.
  QString start;
  // Has to be arranged before the signal is emitted: the file dialog is modal, and the emit does
  // not return until it has been closed. Rejecting it must leave reports_ empty.
  whenShown<QFileDialog>([&start](QFileDialog* dialog) {
    start = dialog->selectedFiles().value(0);
    dialog->reject();
  });
  emit w->printButton()->customContextMenuRequested(QPoint(1, 1));
  QCOMPARE(QFileInfo(start).absoluteFilePath(),
           QDir(folder_->path()).absoluteFilePath(QStringLiteral("PDFs/010121")));
  QVERIFY(reports_.empty());
}

void LineActionsTest::saveAsPdfWritesWhereTheUserChose() {
  withHooks();
  reportOutcome_.pdfWritten = true;
  auto* w = openBrowse();
  QVERIFY(w);
  selectSysId(w, 5);
  // Given without an extension, to show that the browse adds .pdf before it asks for the report.
  const QString chosen = QDir(folder_->path()).filePath(QStringLiteral("linea"));
  whenShown<QFileDialog>([chosen](QFileDialog* dialog) {
    dialog->selectFile(chosen);
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
  });
  emit w->printButton()->customContextMenuRequested(QPoint(1, 1));
  QCOMPARE(static_cast<int>(reports_.size()), 1);
  QCOMPARE(reports_[0].sysId, qint64(5));
  QVERIFY(reports_[0].sameContext);
  QCOMPARE(reports_[0].request.destination, report::ReportRequest::Destination::Pdf);
  QCOMPARE(reports_[0].request.pdfFile, chosen + QStringLiteral(".pdf"));
  QVERIFY(mails_.empty());
  QVERIFY(notices_.isEmpty());

  // "Imprimir" on the same line previews it with the picture shown.
  w->printButton()->click();
  QCOMPARE(static_cast<int>(reports_.size()), 2);
  QCOMPARE(reports_[1].request.destination, report::ReportRequest::Destination::Preview);
  QCOMPARE(reports_[1].picture, w->picturePath());
}

void LineActionsTest::mailWritesTheLinesPdfThenOpensTheMailWindow() {
  withHooks();
  reportOutcome_.pdfWritten = true;
  QStringList order;
  auto* w = openBrowse();
  QVERIFY(w);
  selectSysId(w, 5);  // 01012101
  const QString file = QDir(folder_->path()).filePath(QStringLiteral("PDFs/01012101.pdf"));
  // Checked from inside the mail stub, because a test after the click could not tell whether the
  // file was already there when the window opened.
  whileMailing_ = [&] {
    // The file is there while the mail window is open.
    QVERIFY(QFileInfo::exists(file));
  };
  w->mailButton()->click();
  QCOMPARE(static_cast<int>(reports_.size()), 1);
  QCOMPARE(reports_[0].sysId, qint64(5));
  QCOMPARE(reports_[0].request.destination, report::ReportRequest::Destination::Pdf);
  // The file takes its name from the code without dots, 01012101, while the subject uses the
  // dotted form 0101.21.01.
  QCOMPARE(reports_[0].request.pdfFile, file);
  QCOMPARE(reports_[0].request.emailSubject, QStringLiteral("Fraccion: 0101.21.01"));
  QCOMPARE(static_cast<int>(mails_.size()), 1);
  QCOMPARE(*mails_[0].attachments, QStringList{file});
  QCOMPARE(*mails_[0].subject, QStringLiteral("Fraccion: 0101.21.01"));
  // The recipient is left unset, which is not the same as an empty address.
  QVERIFY(!mails_[0].to.has_value());
  QVERIFY(notices_.isEmpty());
}

void LineActionsTest::noMailWindowAfterACancelOrAFailedFile() {
  withHooks();
  auto* w = openBrowse();
  QVERIFY(w);
  selectSysId(w, 5);
  // The outcome is still the default one, with no file and no error. The report is asked for once,
  // and the browse stops there without a notice.
  w->mailButton()->click();  // cancelled: no output, no message
  QCOMPARE(static_cast<int>(reports_.size()), 1);
  QVERIFY(mails_.empty());
  QVERIFY(notices_.isEmpty());

  // With an error text the same click must explain itself: the text follows a fixed beginning in
  // the notice. The mail window stays closed in both cases.
  reportOutcome_.outputError = Error{QStringLiteral("Permiso denegado"), {}};
  w->mailButton()->click();
  QCOMPARE(static_cast<int>(reports_.size()), 2);
  QVERIFY(mails_.empty());
  QCOMPARE(notices_,
           QStringList{QStringLiteral("Sistema: No se pudo generar el archivo PDF: Permiso denegado")});
}

void LineActionsTest::otherReportsPreviewWhileTheMailWindowIsOpen() {
  withHooks();
  reportOutcome_.pdfWritten = true;
  auto* w = openBrowse();
  QVERIFY(w);
  selectSysId(w, 5);
  // The US report gets a data context of its own on the same database, separate from the one the
  // browse is using while its mail action is still running.
  data::DataContext usContext(data::orvekDictionary(), database_->db());
  // createTable() and insert() return an error text, so comparing with an empty QString checks for
  // success and prints the cause otherwise.
  QCOMPARE(fixture::createTable(usContext, QStringLiteral("sConfiguracion")), QString());
  QCOMPARE(fixture::insert(database_->db(), QStringLiteral("sConfiguracion"),
                           {{"SYSID", 1}, {"EMPRESA", QStringLiteral("Agencia Aduanal Ejemplo")}}),
           QString());
  output::test::ScriptedDialogs usDialogs;
  report::ReportOutcome usOutcome;
  // While the mail window waits, another print of the browse and the US line
  // report preview; neither writes a file.
  whileMailing_ = [&] {
    // Runs while the click on the mail button is still being handled. This second report must not
    // inherit the PDF destination or the file name of the first.
    w->printButton()->click();
    usOutcome = runRepFraccionesUSA(usContext, QStringLiteral("84011000"), report::ReportRequest::preview(),
                                    nullptr, &usDialogs);
  };
  w->mailButton()->click();
  QCOMPARE(static_cast<int>(mails_.size()), 1);
  QCOMPARE(static_cast<int>(reports_.size()), 2);
  // Entry 0 is the PDF made for the mail, entry 1 the preview asked for from inside the mail stub.
  QCOMPARE(reports_[1].request.destination, report::ReportRequest::Destination::Preview);
  QVERIFY(reports_[1].request.pdfFile.isEmpty());
  QVERIFY(usDialogs.previewed());
  QVERIFY(usOutcome.previewed);
  QVERIFY(!usOutcome.pdfWritten);
  // The one file is the attachment itself; a report that wrongly went to a PDF here would add a
  // second name.
  QCOMPARE(QDir(QDir(folder_->path()).filePath(QStringLiteral("PDFs"))).entryList(QDir::Files),
           QStringList{QStringLiteral("01012101.pdf")});
}

void LineActionsTest::quotationsAreCalledOnTheBrowsesContext() {
  withHooks();
  auto* w = openBrowse();
  QVERIFY(w);
  w->quotationButton()->click();
  QCOMPARE(static_cast<int>(windows_.size()), 1);
  QCOMPARE(windows_[0].procedure, QStringLiteral("VentCotizador"));
  QVERIFY(windows_[0].called);
  QVERIFY(windows_[0].sameContext);
}

void LineActionsTest::popupHasSixEntriesInOrder() {
  withHooks();
  struct ViewerCall {
    QString word;
    QString punto;
    // Copied from selected_ during the call. Read after the loop, it would show only the last
    // value and not what the viewer found when it opened.
    QString selected;
  };
  std::vector<ViewerCall> viewers;
  context_.dispatch.documentViewer = [&](QWidget*, const QString& word, const QString& punto) {
    viewers.push_back({word, punto, selected_.value()});
  };
  auto* w = openBrowse();
  QVERIFY(w);
  QStringList captions;
  for (QAction* a : w->popupEntries()) captions << a->text();
  QCOMPARE(captions,
           (QStringList{QStringLiteral("Capítulo"), QStringLiteral("Sección"),
                        QStringLiteral("Nota Explicativa"), QStringLiteral("Reglas Complementarias"),
                        QStringLiteral("Reglas Generales"), QStringLiteral("Exportar Fracción a Excel")}));
  // A right click on the list, also over its fixed columns, shows them.
  for (QTableView* view : {static_cast<QTableView*>(w->mainList()), w->mainList()->frozenView()}) {
    emit view->customContextMenuRequested(QPoint(5, 5));
    // The emit returns with the menu still open, so the menu is found as the active popup. It must
    // hold the same actions, in the same order, as popupEntries().
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->actions(), w->popupEntries());
    menu->close();
    // The menu is deleted some time after it closes. Waiting for that keeps the second pass from
    // finding the menu of the first.
    QVERIFY(eventually([menu] { return menu.isNull(); }));
  }

  selectSysId(w, 5);
  const QList<QAction*> entries = w->popupEntries();
  // Only the first five entries lead to the document viewer. The sixth starts a window and is
  // tried on its own at the end.
  for (int i = 0; i < 5; ++i) entries[i]->trigger();
  QCOMPARE(static_cast<int>(viewers.size()), 5);
  // The words given to the viewer are not the captions: "Capítulo" becomes "Capitulo" without its
  // accent, and "Nota Explicativa" becomes "Nota".
  const QStringList words = {QStringLiteral("Capitulo"), QStringLiteral("Seccion"), QStringLiteral("Nota"),
                             QStringLiteral("Reglas Complementarias"), QStringLiteral("Reglas Generales")};
  for (int i = 0; i < 5; ++i) {
    QCOMPARE(viewers[i].word, words[i]);
    QCOMPARE(viewers[i].punto, QStringLiteral("0101.21.01"));
    QCOMPARE(viewers[i].selected, QStringLiteral("01012101"));
  }
  // A level-0 row opens no viewer.
  selectSysId(w, 10);
  entries[0]->trigger();
  QCOMPARE(static_cast<int>(viewers.size()), 5);

  entries[5]->trigger();
  QCOMPARE(static_cast<int>(windows_.size()), 1);
  QCOMPARE(windows_[0].procedure, QStringLiteral("VentPrintTarifa"));
  // The export is started and not called, so the browse does not wait for it.
  QVERIFY(!windows_[0].called);
}

void LineActionsTest::usTariffLooksUpTheLineAndRepositionsOnTheLineHandedBack() {
  auto* w = openBrowse();
  QVERIFY(w);
  selectSysId(w, 5);  // 01012101: the 6-digit try finds 0101.21.00 (CONSECUTIVO 30)
  // -1 means that the US window has not been seen. The wait after the click requires a value of
  // zero or more, so a dialog that never came fails the test.
  int shownOn = -1;
  whenShown<QDialog>([&shownOn](QDialog* dialog) {
    auto* us = dialog->findChild<BrowseFraccionesUSA*>();
    QVERIFY(us);
    // The US list loads in the background too, and its current line is empty until then. Reading
    // it at once would say nothing about the position looked up.
    QVERIFY(eventually([us] { return us->listReady() && us->currentLine(); }));
    shownOn = us->currentLine()->consecutivo;
    // The user goes to 8401.10.00 and asks for its Mexican line: 8401.
    us->repositionOnConsecutivo(60);
    // Stores the line for the Mexican browse and closes the dialog. The caller then moves from
    // 01012101 to 8401, which the test awaits because the list is read again.
    us->mexicanButton()->click();
    QVERIFY(eventually([dialog] { return !dialog->isVisible(); }));
  });
  w->usTariffButton()->click();
  QVERIFY(eventually([&shownOn, w] { return shownOn >= 0 && !w->busy(); }));
  QCOMPARE(shownOn, 30);
  QVERIFY(
      eventually([w] { return !w->busy() && w->browse().currentLine().fraccion == QStringLiteral("8401"); }));
  QVERIFY(!QApplication::activeModalWidget());
}

void LineActionsTest::usTariffWithoutAMatchOpensUnpositioned() {
  auto* w = openBrowse();
  QVERIFY(w);
  selectSysId(w, 10);  // 9999: nothing in the US tariff begins with 9999
  int shownOn = -1;
  whenShown<QDialog>([&shownOn](QDialog* dialog) {
    auto* us = dialog->findChild<BrowseFraccionesUSA*>();
    QVERIFY(us);
    QVERIFY(eventually([us] { return us->listReady() && us->currentLine(); }));
    // Noted before the dialog closes, since the US browse inside it cannot be relied on
    // afterwards.
    shownOn = us->currentLine()->consecutivo;
    us->closeButton()->click();
  });
  w->usTariffButton()->click();
  QVERIFY(eventually([&shownOn, w] { return shownOn >= 0 && !w->busy(); }));
  // Record 5 is where the US list stands when no position is given. The failed search for 9999
  // must neither move it nor keep the window from opening.
  QCOMPARE(shownOn, 5);
  // Closed without a line: the list stays.
  QCOMPARE(w->browse().currentLine().sysId, 10);
}

void LineActionsTest::browseKeysWinOverTheFramesAndReposition() {
  withHooks();
  QMainWindow frame;
  auto* area = new QMdiArea(&frame);
  frame.setCentralWidget(area);
  int frameKeys = 0;
  for (const auto key : {Qt::Key_F5, Qt::Key_F10, Qt::Key_F12}) {
    // The frame claims the same three keys. Any press that the browse lets through raises
    // frameKeys, which must still be 0 at the end.
    auto* s = new QShortcut(QKeySequence(key), &frame);
    connect(s, &QShortcut::activated, this, [&frameKeys] { ++frameKeys; });
  }
  // Built here and not by openBrowse(), which would show it as a window of its own. The wait and
  // the setting of browseContext_ are therefore repeated below.
  auto* w = new BrowseFraccionesMexicanasNewWindow(context_);
  area->addSubWindow(w)->show();
  frame.show();
  // Keys reach shortcuts only in a window that is really shown, so the frame has to be exposed
  // before the first key is sent.
  QVERIFY(QTest::qWaitForWindowExposed(&frame));
  QVERIFY(eventually([w] { return w->listReady() && !w->busy(); }));
  browseContext_ = &w->dataContext();
  selectSysId(w, 5);
  w->mainList()->setFocus();

  // F10: the image browse hands another line back; the list goes there.
  handBack_ = QStringLiteral("0102");
  QTest::keyClick(w->mainList(), Qt::Key_F10);
  QCOMPARE(static_cast<int>(windows_.size()), 1);
  QCOMPARE(windows_[0].procedure, QStringLiteral("BrowseImagenes"));
  QVERIFY(windows_[0].called);
  QVERIFY(windows_[0].sameContext);
  QVERIFY(
      eventually([w] { return !w->busy() && w->browse().currentLine().fraccion == QStringLiteral("0102"); }));

  // F12: the converter hands nothing back; the list stays.
  handBack_.clear();
  QTest::keyClick(w->mainList(), Qt::Key_F12);
  QCOMPARE(static_cast<int>(windows_.size()), 2);
  QCOMPARE(windows_[1].procedure, QStringLiteral("VentConversiones"));
  QCOMPARE(w->browse().currentLine().fraccion, QStringLiteral("0102"));

  // F5: the synonym search of the browse (closed at once).
  data::DataContext synonyms(data::orvekDictionary(), database_->db());
  // The synonym search reads this table, which this test adds itself before the key is pressed.
  QCOMPARE(fixture::createTable(synonyms, QStringLiteral("sSinonimosFraccion")), QString());
  bool searched = false;
  whenShown<QDialog>([&searched](QDialog* dialog) {
    searched = true;
    dialog->reject();
  });
  // The search dialog is modal, so the key press returns only after the dialog has been rejected.
  // searched can thus be checked without another wait.
  QTest::keyClick(w->mainList(), Qt::Key_F5);
  QVERIFY(searched);
  QCOMPARE(frameKeys, 0);
}

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(LineActionsTest)
#include "line_actions_qtest.moc"
