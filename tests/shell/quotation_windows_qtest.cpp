/*
 * Opens the program's quotation windows through a real main frame and side launcher, and checks
 * what each path opens and on which database connection. Before a test, init() builds a database
 * with its fixture rows, a shared data context and a frame; cleanup() takes them down again and
 * fails the test if a user message was left unread. The list started_ is the evidence for
 * connections: it grows when a window gets a context of its own and stays as it was when a window
 * runs on the caller's. Modal forms are worked by timer callbacks that are armed before the click
 * that opens them.
 */
#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "quotation/catalogue_fixture.h"
#include "quotation/report_fixture.h"
#include "quotation/ui/sat_catalogue_window.h"
#include "quotation/ui/update_empresas.h"
#include "quotation/ui/update_num_parte_x_empresa.h"
#include "quotation/ui/vent_conversiones.h"
#include "quotation/ui/vent_cotizador.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/side_launcher.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "support/frame_hooks.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/select_imagenes.h"

using namespace orvek;
using test::Backend;

// The unit converter, the SAT catalogues and the quotation window opened the
// way the user opens them: the frame's menu and F12, the launcher's buttons
// and its "CFDI 3.3" popup.
class QuotationWindowsFrameTest : public QObject {
  Q_OBJECT

 private slots:
  // Supplies the global rows that init() reads with QFETCH_GLOBAL, so the whole set of tests runs
  // again for each backend row.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    // The registry is filled once, before a frame exists, because menu entries and launcher
    // buttons find their windows there by procedure name. Tests share the registration and
    // selected_, while frames and databases are made anew.
    shell::registerProgramWindows(selected_, nullptr);
    // With this sink in place a user message ends up in messages_ as "title|text", where cleanup()
    // finds it, and needs nobody to dismiss it.
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    // The fixture builders return an error text, so comparing with an empty QString both checks
    // success and prints the reason on failure.
    QCOMPARE(quotation::fixture::buildConversions(database_->db()), QString());
    QCOMPARE(quotation::fixture::buildSatCatalogues(database_->db()), QString());
    // The context is shared with the frame through the hooks, and the tests also use it to turn
    // dictionary table names into SQL names.
    frameContext_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    frame_ = std::make_unique<shell::MainFrame>(test::frameHooks(frameContext_, *database_, started_));
    QVERIFY(test::showActive(frame_.get()));
    // Cleared after the frame is shown, so that a message from start-up isn't charged to the test
    // that follows.
    messages_.clear();
  }

  void cleanup() {
    // The order matters: the frame goes first because its windows use the context, then the
    // context and the handles in started_, and last the database whose connections they refer to.
    // A QSqlDatabase handle that outlives its connection's removal makes Qt warn that the
    // connection is still in use.
    frame_.reset();
    frameContext_.reset();
    started_.clear();
    database_.reset();
    // Checked last so that messages raised while the frame closes count too. A test that expects a
    // message has to clear the list itself.
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  // Opens the converter twice, first by the menu and then by F12. The first adds one entry to
  // started_; the size still being 1 after F12 shows that the second opening added none.
  void theMenuItemAndF12OpenTheConverter() {
    QAction* item = frame_->menuAction(QStringLiteral("Convertidor de Unidades (F12)"));
    QVERIFY(item->isEnabled());
    item->trigger();
    auto* started = converter();
    QVERIFY(started);
    QVERIFY(test::eventually([&] { return !started->busy(); }));  // the units are read in the background
    QCOMPARE(started->fromUnits()->count(), 6);
    QCOMPARE(started_.size(), 1);  // a context of its own
    QTest::mouseClick(started->closeButton(), Qt::LeftButton);
    // The window leaves the frame through the event loop, so its absence is polled for. It must be
    // gone before F12, or converter() could return the old window.
    QTRY_VERIFY(!frame_->isWindowOpen(QStringLiteral("VentConversiones")));
    QVERIFY(frame_->mdiArea()->subWindowList().isEmpty());

    QTest::keyClick(frame_.get(), Qt::Key_F12);
    auto* called = converter();
    QVERIFY(called);
    QVERIFY(test::eventually([&] { return !called->busy(); }));  // the units are read in the background
    QCOMPARE(called->fromUnits()->count(), 6);
    QCOMPARE(started_.size(), 1);  // on the frame's context
  }

  void theLaunchersPopupOpensTheCatalogues() {
    // Both the popup hook and the loop below work on this variable: the hook captures it by
    // reference, so changing it decides which entry the next popup "picks" without building
    // another launcher.
    int choice = 0;
    shell::SideLauncher::Hooks hooks;
    hooks.openWindow = [this](const QString& procedure, bool started) {
      frame_->openWindow(procedure, started);
    };
    QList<bool> offered;
    hooks.popup = [&choice, &offered](const QStringList&, const QList<bool>& enabled) {
      offered = enabled;
      return choice;
    };
    shell::SideLauncher launcher(hooks);
    // The popup's answer counts from 1: choice 1 opens "VentProductosServicios" with 5 fixture
    // rows, 2 opens "VentMaterialesPeligrosos" with 2 and 3 opens "VentEmbalajes" with 3.
    const struct {
      int choice;
      const char* procedure;
      int rows;
    } cases[] = {
        {1, "VentProductosServicios", 5}, {2, "VentMaterialesPeligrosos", 2}, {3, "VentEmbalajes", 3}};
    // Nothing closes the windows between rounds, so the one just opened is taken as the active
    // subwindow. All three share the class SatCatalogueWindow, which makes the object name the
    // proof that the right catalogue came up.
    for (const auto& c : cases) {
      choice = c.choice;
      launcher.button(QStringLiteral("CFDI 3.3"))->click();
      QCOMPARE(offered, (QList<bool>{true, true, true}));  // registered, so offered
      QVERIFY(frame_->isWindowOpen(QString::fromLatin1(c.procedure)));
      auto* w = qobject_cast<quotation::SatCatalogueWindow*>(frame_->mdiArea()->activeSubWindow()->widget());
      QVERIFY(w);
      QCOMPARE(w->objectName(), QString::fromLatin1(c.procedure));
      QCOMPARE(w->model()->rowCount(), c.rows);
    }
    QVERIFY(started_.isEmpty());  // called on the caller's context
  }

  void theMenuAndTheLauncherOpenTheQuotationWindow() {
    // init() builds only the conversion and SAT tables, so the quotation tables and one quotation
    // are added here, before a window reads them.
    QCOMPARE(quotation::fixture::build(database_->db()), QString());
    QCOMPARE(quotation::fixture::addQuotation(database_->db(), QStringLiteral("20240305-001-ACME"),
                                              QStringLiteral("ACME")),
             QString());
    QAction* item = frame_->menuAction(QStringLiteral("Cotizador de Impuestos"));
    QVERIFY(item->isEnabled());
    item->trigger();
    auto* started = quotationWindow();
    QVERIFY(started);
    QCOMPARE(started_.size(), 1);  // a context of its own
    // The list isn't ready as soon as the window exists; reading the current number or the row
    // counts before this wait could see an empty list.
    QTRY_VERIFY(started->listReady());
    QCOMPARE(started->currentNumber(), QStringLiteral("20240305-001-ACME"));
    QCOMPARE(started->companies()->rowCount(), 2);
    started->button(QStringLiteral("salir"))->click();
    // quotationWindow() returns the first match it finds, so the first window has to be gone
    // before the launcher opens the second.
    QTRY_VERIFY(!frame_->isWindowOpen(QStringLiteral("VentCotizador")));

    shell::SideLauncher::Hooks hooks;
    hooks.openWindow = [this](const QString& procedure, bool asStarted) {
      frame_->openWindow(procedure, asStarted);
    };
    shell::SideLauncher launcher(hooks);
    QVERIFY(launcher.button(QStringLiteral("Cotizador de Impuestos"))->isEnabled());
    launcher.button(QStringLiteral("Cotizador de Impuestos"))->click();
    auto* called = quotationWindow();
    QVERIFY(called);
    QCOMPARE(started_.size(), 1);  // on the frame's context
    QTRY_VERIFY(called->listReady());
    QCOMPARE(called->quotations()->rowCount(), 1);
  }

  // "&Nuevo", "&Editar" and "&Borrar" of "EMPRESAS" in the registered window
  // reach the company form, which saves on the window's context.
  void theCompanyButtonsReachTheCompanyForm() {
    QCOMPARE(quotation::fixture::build(database_->db()), QString());
    // A second context on the same connection, used just to create the extra table from its
    // dictionary definition.
    data::DataContext maker(data::orvekDictionary(), database_->db());
    QCOMPARE(tariff::fixture::createTable(maker, QStringLiteral("sNumPartesXEmpresa")), QString());
    frame_->menuAction(QStringLiteral("Cotizador de Impuestos"))->trigger();
    auto* w = quotationWindow();
    QVERIFY(w);
    QTRY_VERIFY(w->listReady());
    QCOMPARE(w->companies()->rowCount(), 2);
    for (const char* name : {"empresaNuevo", "empresaEditar", "empresaBorrar"})
      QVERIFY2(w->button(QString::fromLatin1(name))->isEnabled(), name);

    QStringList seen;
    // Armed before the click, because the lines after the click read its results at once: the
    // form's own event loop runs this callback, and the click returns when the form has closed.
    // Capturing the local list by reference works for the same reason.
    onCompanyForm([&seen](quotation::UpdateEmpresas* form) {
      seen << form->windowTitle();
      form->entry(QStringLiteral("CLAVE_EMPRESA"))->setText(QStringLiteral("NUEVA"));
      form->entry(QStringLiteral("NOMBRE"))->setText(QStringLiteral("Nueva SA"));
      form->acceptButton()->click();
    });
    w->button(QStringLiteral("empresaNuevo"))->click();
    QCOMPARE(seen, QStringList{"Agregar Empresa"});
    QCOMPARE(w->companies()->rowCount(), 3);
    // The added company is left as the current row, and the edit and delete steps below depend on
    // that: they click without selecting anything first.
    QCOMPARE(w->currentCompany(), QStringLiteral("NUEVA"));
    QCOMPARE(count("sConfiguracionCotizador"), 1);  // its defaults, saved with it

    onCompanyForm([&seen](quotation::UpdateEmpresas* form) {
      seen << form->windowTitle() + ':' + form->entry(QStringLiteral("NOMBRE"))->text();
      form->entry(QStringLiteral("NOMBRE"))->setText(QStringLiteral("Nueva y Cia"));
      form->acceptButton()->click();
    });
    w->button(QStringLiteral("empresaEditar"))->click();
    QCOMPARE(seen.last(), QStringLiteral("Editar Empresa:Nueva SA"));
    QCOMPARE(w->currentCompany(), QStringLiteral("NUEVA"));
    QVERIFY(rowTexts(w->companies(), w->companies()->currentRow()).contains(QStringLiteral("Nueva y Cia")));

    QStringList asked;
    // The setter hands back the sink it replaces. It is put back right after the click, since this
    // lambda refers to a local list and would answer yes to later questions as well.
    const auto kept = shell::setUserQuestionSink([&asked](const QString&, const QString& text) {
      asked << text;
      return true;
    });
    w->button(QStringLiteral("empresaBorrar"))->click();
    shell::setUserQuestionSink(kept);
    QCOMPARE(asked, QStringList{"Esta seguro que desea borrar la empresa NUEVA?"});
    QCOMPARE(w->companies()->rowCount(), 2);
    // count() gives -1 when the query fails, so 0 here means that the query ran and found no row,
    // in the company table and in its settings alike.
    QCOMPARE(count("sEmpresas"), 0);
    QCOMPARE(count("sConfiguracionCotizador"), 0);
  }

  // A part number added through the company form of the registered window
  // takes its picture through the picture picker the program hands the form.
  void thePartFormPicksAPictureThroughTheProgramsPicker() {
    QCOMPARE(quotation::fixture::build(database_->db()), QString());
    data::DataContext maker(data::orvekDictionary(), database_->db());
    for (const char* t : {"sNumPartesXEmpresa", "sImagenes", "gPaises"})
      QCOMPARE(tariff::fixture::createTable(maker, QString::fromLatin1(t)), QString());
    // The one picture on file. Its part number, tariff code, country, description and path are the
    // five values that the part form must show after the pick.
    QCOMPARE(tariff::fixture::insert(database_->db(), "sImagenes",
                                     {{"CONSECUTIVO", 1},
                                      {"EMPRESA", QString("ACME")},
                                      {"NUMPARTE", QString("P-1")},
                                      {"FRACCION", QString("01012101")},
                                      {"PAIS", QString("USA")},
                                      {"DESCRIPCION", QString("Caballo")},
                                      {"RUTA", QString("/img/a.jpg")}}),
             QString());
    QCOMPARE(tariff::fixture::insert(database_->db(), "gPaises",
                                     {{"CLAVEM3", QString("USA")}, {"DESC_E", QString("EU")}}),
             QString());
    frame_->menuAction(QStringLiteral("Cotizador de Impuestos"))->trigger();
    auto* w = quotationWindow();
    QVERIFY(w);
    QTRY_VERIFY(w->listReady());
    w->companies()->selectRow(0);
    QCOMPARE(w->currentCompany(), QStringLiteral("ACME"));

    QStringList part;
    int listed = -1;
    // Three modal forms are open at once here, so the callbacks are nested: each is armed inside
    // the form that opens the next one, just before the call that does so. The picker closes
    // first, then the part form, then the company form, and only then does the outer click return
    // with part and listed filled in.
    onCompanyForm([&](quotation::UpdateEmpresas* form) {
      whenModal(QStringLiteral("UpdateNumParteXEmpresa"), [&](QWidget* modal) {
        auto* partForm = qobject_cast<quotation::UpdateNumParteXEmpresa*>(modal);
        whenModal(QStringLiteral("SelectImagenes"), [](QWidget* picker) {
          auto* select = qobject_cast<tariff::SelectImagenes*>(picker);
          select->list()->selectRow(0);
          select->chooseButton()->click();
        });
        partForm->partLookup();
        part << partForm->numParte()->text() << partForm->fraccion()->text() << partForm->pais()->text()
             << partForm->descripcion()->toPlainText() << partForm->foto()->text();
        partForm->acceptButton()->click();
        // A part form that refuses to accept stays visible and would keep its event loop running.
        // Rejecting it lets the test go on to its comparisons and fail there.
        if (partForm->isVisible()) partForm->done(QDialog::Rejected);
      });
      form->newPartButton()->click();
      listed = form->parts()->rowCount();
      form->acceptButton()->click();
    });
    w->button(QStringLiteral("empresaEditar"))->click();
    QCOMPARE(part, (QStringList{"P-1", "01012101", "USA", "Caballo", "/img/a.jpg"}));
    QCOMPARE(listed, 1);
    // Reads the table itself, as the row in the form's list doesn't prove that the part was
    // stored. trimmed() drops blanks that a fixed-width column may add.
    QSqlQuery q(database_->db());
    QVERIFY(q.exec(QStringLiteral("SELECT NUMPARTE FROM %1 WHERE EMPRESA='ACME'")
                       .arg(frameContext_->sqlTableName(QStringLiteral("sNumPartesXEmpresa")))));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString().trimmed(), QStringLiteral("P-1"));
  }

 private:
  // Runs `act` on the modal window named `name` once it is shown; a wait that
  // never sees it closes whatever is modal so the test fails instead of hanging.
  void whenModal(const QString& name, std::function<void(QWidget*)> act, int tries = 2000) {
    // The timer fires inside the modal window's own event loop, which is how code runs while the
    // opening call is blocked. The first look comes at 0 ms and later ones every 5 ms, so 2000
    // retries make a wait of at least 10 s. The default of 2000 also marks the first call.
    QTimer::singleShot(tries == 2000 ? 0 : 5, this, [this, name, act, tries] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal->objectName() == name) return act(modal);
      if (tries > 0) return whenModal(name, act, tries - 1);
      if (modal) modal->close();
    });
  }
  void onCompanyForm(std::function<void(quotation::UpdateEmpresas*)> act) {
    whenModal(QStringLiteral("UpdateEmpresas"),
              [act](QWidget* modal) { act(qobject_cast<quotation::UpdateEmpresas*>(modal)); });
  }

  // Rows of `table` whose key column is "NUEVA".
  int count(const char* table) {
    // Returns -1 when the query fails, which no expected count equals, so a missing table can't
    // pass as "no rows".
    QSqlQuery q(database_->db());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE CLAVE_EMPRESA='NUEVA'")
                    .arg(frameContext_->sqlTableName(QString::fromLatin1(table)))) ||
        !q.next())
      return -1;
    return q.value(0).toInt();
  }

  // Cells without an item are left out, so a position in the result need not be the column number;
  // it serves for contains().
  static QStringList rowTexts(const QTableWidget* table, int row) {
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
      if (const QTableWidgetItem* item = table->item(row, c)) texts << item->text();
    return texts;
  }

  // Looks through the frame's subwindows and returns the first of this class, or null if none is
  // open.
  quotation::VentCotizador* quotationWindow() const {
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
      if (auto* w = qobject_cast<quotation::VentCotizador*>(sub->widget())) return w;
    return nullptr;
  }

  quotation::VentConversiones* converter() const {
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
      if (auto* w = qobject_cast<quotation::VentConversiones*>(sub->widget())) return w;
    return nullptr;
  }

  // Members are destroyed from the last to the first, so the frame goes before the handles, the
  // context and the database, even if a run ends without cleanup().
  tariff::FraccionSeleccionada selected_;
  QStringList messages_;
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> frameContext_;
  QList<QSqlDatabase> started_;
  std::unique_ptr<shell::MainFrame> frame_;
};

QTEST_MAIN(QuotationWindowsFrameTest)
#include "quotation_windows_qtest.moc"
