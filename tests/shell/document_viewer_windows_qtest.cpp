/*
 * Drives document windows through real menu actions and button clicks, on a frame that finds its
 * windows in the registered catalogue. Registration, message capture and the program folder are
 * set up once, while the database is rebuilt for each test and backend. The frame gets its data
 * through a hook that reads database_, so the database must exist before a window opens and the
 * frame must be gone before cleanup drops it. Message texts collect in messages_, and selected_
 * carries the chosen tariff code from the windows back to the test.
 */
#include <memory>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/ui/panel_documento.h"
#include "measures/ui/panel_documento_hooks.h"
#include "measures/ui/vent_mostrar_cap_sec_nota_exp.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/side_launcher.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/tariff_fixture.h"
#include "tariff/tariff_sql.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"

using namespace orvek;
using namespace orvek::shell;
using orvek::test::Backend;

namespace {

// Compares the texts exactly, so ampersands, full stops and double blanks count. Top entries
// without a menu are passed over, and null means that no item matched.
QAction* menuItem(QMainWindow& frame, const QString& menu, const QString& text) {
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->text() != menu || !top->menu()) continue;
    for (QAction* a : top->menu()->actions())
      if (a->text() == text) return a;
  }
  return nullptr;
}

// Recognises a window by its orvekProcedure property, not its title, and returns the inner widget
// instead of the MDI frame around it. A subwindow may hold no widget, hence the first check.
QWidget* openedWindow(MainFrame& frame, const QString& procedure) {
  for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
    if (sub->widget() && sub->widget()->property("orvekProcedure").toString() == procedure)
      return sub->widget();
  return nullptr;
}

}  // namespace

// The document viewers as the program reaches them: the frame's menu, the side
// launcher and the tariff browse's "&Consultar", with the program's window
// catalogue, on SQLite and PostgreSQL.
class DocumentViewerWindowsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<test::TestDatabase> database_;
  QTemporaryDir dir_;
  tariff::FraccionSeleccionada selected_;
  QStringList messages_;
  // Declared last and so destroyed first, while messages_, which the hook writes to, still exists.
  std::unique_ptr<measures::ScopedPanelDocumentoHooks> hooks_;

  // The hook captures the test object and looks up database_ when it is called, so a window gets
  // the database of the current test. The flag it receives makes no difference here.
  std::unique_ptr<MainFrame> newFrame() {
    MainFrame::Hooks hooks;
    hooks.contextFor = [this](bool) {
      return std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    };
    auto frame = std::make_unique<MainFrame>(hooks);
    frame->resize(1200, 800);
    frame->show();
    return frame;
  }

 private slots:
  // Rows added here form a global table: QtTest repeats the test functions for each backend, while
  // initTestCase itself runs once.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    // Done once for the whole run; selected_ is a member so that it outlasts the frames whose
    // windows use it.
    registerProgramWindows(selected_, nullptr);
    setUserMessageSink([this](const QString&, const QString& text) { messages_ << text; });
    measures::PanelDocumentoHooks hooks;
    hooks.message = [this](QWidget*, const QString&, const QString& text,
                           measures::PanelDocumentoHooks::Icon) { messages_ << text; };
    // Does nothing, so opening a document from a panel starts no outside program during the test.
    hooks.open = [](QWidget*, const QString&) {};
    hooks_ = std::make_unique<measures::ScopedPanelDocumentoHooks>(hooks);
    const QString folder = dir_.path() + QStringLiteral("/ORVEK");
    // The fixture helpers return an empty text on success, so a failure shows its reason in the
    // comparison.
    QCOMPARE(tariff::fixture::copyProgramFolder(folder), QString());
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Documentos/Publicaciones")));
    // Set once the folder is complete, so the variable never names a half-copied one.
    qputenv("ORVEK_PROGRAM_DIR", folder.toUtf8());
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    // A backend that cannot be reached skips the test with its reason instead of failing it.
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    QCOMPARE(tariff::fixture::buildDocuments(database_->db()), QString());
    messages_.clear();
    selected_.clear();
  }

  // Runs after the test function has returned, when its local frame and the windows in it are
  // already destroyed.
  void cleanup() { database_.reset(); }

  void menuItemsAndLauncherButtonsOpenTheirWindows() {
    auto frame = newFrame();
    const QString tarifa = QStringLiteral("Tarifa Arancelaria Mexicana");
    // Texts and titles are matched character by character, including the two blanks in "dos
    // Legislaciones" and the leading blank in some titles.
    const struct {
      QString menu;
      QString item;
      QString procedure;
      QString title;
    } items[] = {
        {tarifa, QStringLiteral("Capítulos y Secciones"), QStringLiteral("BrowseCapituloSeccion"),
         QStringLiteral("Capítulos y Secciones")},
        {tarifa, QStringLiteral("Consultar Reglas para Comercio Exterior y Anexos."),
         QStringLiteral("VentApendices2"), QStringLiteral("Reglas SHCP")},
        {tarifa, QStringLiteral("Consultar Reglas de Economía"), QStringLiteral("VentReglasdeEconomia"),
         QStringLiteral("Reglas de Economía")},
        {tarifa, QStringLiteral("Consultar PROSEC"), QStringLiteral("VentProsec"), QStringLiteral("PROSEC")},
        {tarifa, QStringLiteral("Consultar IMMEX"), QStringLiteral("VentIMMEX"),
         QStringLiteral("Decreto IMMEX")},
        {tarifa, QStringLiteral("Consultar Legislación"), QStringLiteral("VentLeyes"),
         QStringLiteral(" Legislación")},
        {tarifa, QStringLiteral("Consultar dos  Legislaciones"), QStringLiteral("VentCorLeyes"),
         QStringLiteral(" Consultar dos Legislaciones")},
        {tarifa, QStringLiteral("Mostrar Documentos"), QStringLiteral("VentMostrarDocumentosExtras"),
         QStringLiteral("DOCUMENTOS DE LA  FRACCIONES ARANCELARIAS MEXICANAS")},
        {QStringLiteral("Bitácora"), QStringLiteral("Bitácora de Publicaciones"),
         QStringLiteral("VentBitacoraPublicaciones"), QStringLiteral("Bitácora de Publicaciones")},
        {QStringLiteral("&NOTAS NACIONALES"), QStringLiteral("Consultar Notas Nacionales"),
         QStringLiteral("VentIndice"), QStringLiteral("INDICE")},
        {QStringLiteral("Versiones"), QStringLiteral("Historial"), QStringLiteral("BrowseActualizaciones"),
         QStringLiteral("Lista de Actualizaciones")},
    };
    for (const auto& i : items) {
      QAction* action = menuItem(*frame, i.menu, i.item);
      QVERIFY2(action, qPrintable(i.item));
      QVERIFY2(action->isEnabled(), qPrintable(i.item));
      action->trigger();
      QWidget* window = openedWindow(*frame, i.procedure);
      QVERIFY2(window, qPrintable(i.procedure));
      QCOMPARE(window->windowTitle(), i.title);
    }
    // The windows stay open through the loop, so eleven items with eleven different procedures
    // must leave eleven subwindows.
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 11);
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join(QLatin1Char('\n'))));
    frame->mdiArea()->closeAllSubWindows();
    // Closed windows are deleted through posted events, and no event loop runs here to deliver
    // them. Sending them now keeps the launcher check below from finding a window that the menu
    // had opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Launcher buttons 3, 4, 5, 6, 7 and 9.
    SideLauncher::Hooks hooks;
    MainFrame* f = frame.get();
    // The launcher only passes on a procedure name; the window appears in the frame, which is why
    // openedWindow searches there. The frame is declared before the launcher and so outlives it.
    hooks.openWindow = [f](const QString& procedure, bool started) { f->openWindow(procedure, started); };
    SideLauncher launcher(hooks);
    launcher.show();
    const struct {
      QString button;
      QString procedure;
    } buttons[] = {
        {QStringLiteral("Capítulos y Secciones"), QStringLiteral("BrowseCapituloSeccion")},
        {QStringLiteral("Reglas RCG y Anexos"), QStringLiteral("VentApendices2")},
        {QStringLiteral("Reglas de Economía"), QStringLiteral("VentReglasdeEconomia")},
        {QStringLiteral("Prosec"), QStringLiteral("VentProsec")},
        {QStringLiteral("Legislación"), QStringLiteral("VentLeyes")},
        {QStringLiteral("Bitácora de Publicaciones"), QStringLiteral("VentBitacoraPublicaciones")},
    };
    for (const auto& b : buttons) {
      QPushButton* button = launcher.button(b.button);
      QVERIFY2(button && button->isEnabled(), qPrintable(b.button));
      button->click();
      QVERIFY2(openedWindow(*frame, b.procedure), qPrintable(b.procedure));
    }
    // Nothing clears messages_ between the two halves, so this covers the whole test.
    QVERIFY(messages_.isEmpty());
  }

  void consultOnAChapterRowOpensItsDocument() {
    auto frame = newFrame();
    auto* browse = qobject_cast<tariff::BrowseFraccionesMexicanasNewWindow*>(
        frame->openWindow(QStringLiteral("BrowseFraccionesMexicanasNew")));
    QVERIFY(browse);
    // The list may not be ready when the window opens, and searching it too early would miss the
    // row.
    QVERIFY(QTest::qWaitFor([browse] { return browse->listReady(); }, 10000));
    const auto& model = browse->browse().model();
    int row = -1;
    // Looks for the chapter by its text, 84, in the Fraccion column; -1 remains if no row has it.
    // The current cell is then set on that row in the FraccionPunto column.
    for (int r = 0; r < model.rowCount(); ++r)
      if (model.index(r, static_cast<int>(tariff::MainColumn::Fraccion)).data().toString() ==
          QStringLiteral("84"))
        row = r;
    QVERIFY(row >= 0);
    browse->mainList()->setCurrentIndex(
        model.index(row, static_cast<int>(tariff::MainColumn::FraccionPunto)));
    bool shown = false;
    // Queued before the click because the viewer is modal and the click does not return until it
    // closes; the timer fires inside the viewer's own event loop. A failed check here leaves only
    // the callback, so shown is tested after the click to prove the viewer was reached.
    QTimer::singleShot(0, [&] {
      QTRY_VERIFY(qobject_cast<measures::VentMostrarCapSecNotaExp*>(QApplication::activeModalWidget()));
      auto* viewer = qobject_cast<measures::VentMostrarCapSecNotaExp*>(QApplication::activeModalWidget());
      shown = true;
      QVERIFY(test::eventually([&] { return !viewer->busy(); }));  // the section is read in the background
      QCOMPARE(viewer->windowTitle(), QStringLiteral("Fracción 84"));
      QCOMPARE(viewer->kind(), QStringLiteral("Capitulo"));
      QVERIFY(viewer->panel()->view()->toPlainText().startsWith(QStringLiteral("CAPITULO 84.")));
      // Ends the modal loop, which lets the mouse click below return.
      viewer->reject();
    });
    QVERIFY(browse->consultButton()->isEnabled());
    QTest::mouseClick(browse->consultButton(), Qt::LeftButton);
    QVERIFY(shown);
    // The consultation must also have left the row's code in the shared selection, which init had
    // cleared.
    QCOMPARE(selected_.value(), QStringLiteral("84"));
    browse->close();
  }
};

QTEST_MAIN(DocumentViewerWindowsTest)
#include "document_viewer_windows_qtest.moc"
