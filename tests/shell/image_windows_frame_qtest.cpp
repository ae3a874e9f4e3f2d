#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "quotation/ui/catalogue_browse.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/side_launcher.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "shell/ui/window_registry.h"
#include "support/frame_hooks.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/tariff_fixture.h"
#include "tariff/ui/browse_imagenes.h"
#include "tariff/ui/update_imagenes.h"

using namespace orvek;
using test::Backend;

// The image browse opened the way the user opens it (the frame's menu, its
// F10, the launcher's image button) and its "Ver " handing the line to the
// older tariff browse, here a stand-in registered under its name.
class ImageWindowsFrameTest : public QObject {
  Q_OBJECT

 private slots:
  // Global data rows: Qt Test repeats the test functions for each back end, and init fetches the
  // current one.
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    shell::registerProgramWindows(selected_, nullptr);
    // The label takes its text when it is created, so it records what selected_ held at the moment
    // the older browse was opened. Whether it was started or called is noted in olderStarted_.
    shell::WindowRegistry::instance().add(QStringLiteral("BrowseFraccionesMexicanas"),
                                          [this](const shell::WindowRequest& request) -> QWidget* {
                                            olderStarted_ << request.started;
                                            auto* w = new QLabel(selected_.value());
                                            w->setObjectName(QStringLiteral("olderBrowse"));
                                            return w;
                                          });
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    // Skips this back end's tests before any context or frame is built on it.
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    frameContext_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    QCOMPARE(tariff::fixture::createTable(*frameContext_, "sImagenes"), QString());
    QCOMPARE(tariff::fixture::insert(database_->db(), "sImagenes",
                                     {{"CONSECUTIVO", 3}, {"FRACCION", QString("01012101")}}),
             QString());
    // Built last, because it works on the context and the database; started_ receives the
    // connections of windows that are started with a context of their own.
    frame_ = std::make_unique<shell::MainFrame>(test::frameHooks(frameContext_, *database_, started_));
    QVERIFY(test::showActive(frame_.get()));
    messages_.clear();
    olderStarted_.clear();
  }

  void cleanup() {
    // The frame goes first because it uses the context, and the database last because the context
    // and the connections in started_ belong to it.
    frame_.reset();
    frameContext_.reset();
    started_.clear();
    database_.reset();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  void theMenuF10AndTheLauncherOpenTheBrowse() {
    QAction* item = frame_->menuAction(QString::fromUtf8("Imágenes de Fracciones (F10)"));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QVERIFY(browse());
    QVERIFY(test::eventually([this] { return !browse()->busy(); }));  // the list is read in the background
    QCOMPARE(browse()->list()->rowCount(), 1);
    QCOMPARE(started_.size(), 1);  // a context of its own
    closeBrowse();

    QTest::keyClick(frame_.get(), Qt::Key_F10);
    QVERIFY(browse());
    // Still 1 from the menu start before: the key adds no connection, where a second started
    // window would have made it 2.
    QCOMPARE(started_.size(), 1);  // on the frame's context
    closeBrowse();

    shell::SideLauncher::Hooks hooks;
    hooks.openWindow = [this](const QString& procedure, bool started) {
      frame_->openWindow(procedure, started);
    };
    // This launcher stands apart from the frame's own; its hook passes the request on to the
    // frame, where browse() can find the window.
    shell::SideLauncher launcher(hooks);
    launcher.button(QString::fromUtf8("Imágenes Arancelarias"))->click();
    QVERIFY(browse());
  }

  void viewOpensTheOlderBrowseOnTheLine() {
    QTest::keyClick(frame_.get(), Qt::Key_F10);
    QVERIFY(browse());
    QVERIFY(test::eventually([this] { return !browse()->busy(); }));
    browse()->viewButton()->click();
    // The handover happens through selected_, which must hold the line's FRACCION by the time the
    // older browse is created.
    QCOMPARE(selected_.value(), QString("01012101"));
    QCOMPARE(olderStarted_, QList<bool>{false});
    // The image browse closes itself after handing over, possibly only once events are handled, so
    // its absence is polled. The older browse is then the only window left.
    QTRY_VERIFY(!browse());
    QTRY_COMPARE(frame_->mdiArea()->subWindowList().size(), 1);
    auto* older = qobject_cast<QLabel*>(frame_->mdiArea()->subWindowList().first()->widget());
    QVERIFY(older);
    QCOMPARE(older->text(), QString("01012101"));
  }

  // The image form of the browse opened by F10 picks its company and country
  // through the quotation catalogues the program hands it.
  void theImageFormPicksCompanyAndCountry() {
    QCOMPARE(tariff::fixture::createTable(*frameContext_, "sEmpresas"), QString());
    QCOMPARE(tariff::fixture::createTable(*frameContext_, "gPaises"), QString());
    QCOMPARE(tariff::fixture::insert(database_->db(), "sEmpresas",
                                     {{"CLAVE_EMPRESA", QString("ACME")}, {"NOMBRE", QString("Acme SA")}}),
             QString());
    QCOMPARE(tariff::fixture::insert(database_->db(), "gPaises",
                                     {{"CLAVEM3", QString("USA")}, {"DESC_E", QString("EU")}}),
             QString());
    QTest::keyClick(frame_.get(), Qt::Key_F10);
    QVERIFY(browse());
    QStringList pickers;
    QString company;
    QString country;
    // Answers a picker by choosing its first row. When the modal window holds no picker it is
    // closed, so that the lookup waiting on it can return and the test fails on the names
    // gathered.
    const auto choose = [&pickers](QWidget* modal) {
      auto* picker = modal->findChild<quotation::CatalogueBrowse*>();
      if (!picker) {
        modal->close();
        return;
      }
      pickers << picker->objectName();
      QVERIFY(test::eventually([picker] { return !picker->busy(); }));  // the rows are read in the background
      picker->list()->selectRow(0);
      picker->chooseButton()->click();
    };
    // The action has to be queued before the click that opens the form, as that click does not
    // return while the form is up. The same holds inside: each whenModal call precedes the lookup
    // it answers. Capturing local variables by reference works because the form is gone before
    // they leave scope.
    whenModal("UpdateImagenes", [&](QWidget* modal) {
      auto* form = qobject_cast<tariff::UpdateImagenes*>(modal);
      whenModal("SelectEmpresa", choose);
      form->companyLookup();
      whenModal("BrowseGPaises", choose);
      form->countryLookup();
      company = form->empresa()->text();
      country = form->pais()->text();
      form->empresa()->clear();  // unchanged again: leaving asks nothing
      form->pais()->clear();
      form->cancelButton()->click();
      if (form->isVisible()) form->close();
    });
    browse()->insertButton()->click();
    QCOMPARE(pickers, (QStringList{"SelectEmpresa", "BrowseGPaises"}));
    QCOMPARE(company, QString("ACME"));
    QCOMPARE(country, QString("USA"));
    QVERIFY(test::eventually([this] { return !browse()->busy(); }));
    QCOMPARE(browse()->list()->rowCount(), 1);  // cancelled: nothing added
  }

 private:
  // Runs `act` on the modal window named `name` once it is shown; a wait that
  // never sees it closes whatever is modal so the test fails instead of hanging.
  void whenModal(const QString& name, std::function<void(QWidget*)> act, int tries = 2000) {
    // The first try waits 0 ms and each later one 5 ms, so with 2000 retries the search gives up
    // after about 10 seconds.
    QTimer::singleShot(tries == 2000 ? 0 : 5, this, [this, name, act, tries] {
      QWidget* modal = QApplication::activeModalWidget();
      // The name has to match, because while a picker is awaited the image form may itself still
      // be the active modal window.
      if (modal && modal->objectName() == name) return act(modal);
      if (tries > 0) return whenModal(name, act, tries - 1);
      if (modal) modal->close();
    });
  }

  // Searches the frame's windows anew on each call and returns null when the browse is not open,
  // so no pointer is kept to a window that has closed.
  tariff::BrowseImagenes* browse() const {
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
      if (auto* w = qobject_cast<tariff::BrowseImagenes*>(sub->widget())) return w;
    return nullptr;
  }

  // The browse must be open when this is called. It returns once the window has gone, so that a
  // following browse() cannot find the old one.
  void closeBrowse() {
    QTest::mouseClick(browse()->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!browse());
  }

  tariff::FraccionSeleccionada selected_;
  QStringList messages_;
  QList<bool> olderStarted_;
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> frameContext_;
  QList<QSqlDatabase> started_;
  // Declared after what it depends on, so that it is also destroyed first if cleanup has not
  // already reset it.
  std::unique_ptr<shell::MainFrame> frame_;
};

QTEST_MAIN(ImageWindowsFrameTest)
#include "image_windows_frame_qtest.moc"
