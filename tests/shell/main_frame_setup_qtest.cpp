#include <functional>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "admin/ui/vent_g_actualizacion_sistema.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/messages.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_frame_setup.h"
#include "shell/ui/program_main.h"
#include "shell/ui/side_launcher.h"
#include "shell/ui/user_message.h"
#include "support/loopback_servers.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/browse_sinonimos.h"
#include "tariff/ui/vent_buscar_sinonimo.h"

using namespace orvek;
using test::Backend;

// The frame built on a real database as start-up hands it over, on SQLite and
// on the test PostgreSQL server.
class FrameMainTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  QStringList messages_;
  std::unique_ptr<test::TestDatabase> database_;

  std::unique_ptr<shell::StartupSession> session() {
    auto s = std::make_unique<shell::StartupSession>();
    s->workingFolder = folder_.path();
    s->positions = std::make_unique<shell::WindowPositions>(folder_.filePath("orvekSQL.INI"));
    if (!s->positions->open()) qFatal("window positions not opened");
    s->events = std::make_unique<shell::WindowEventService>();
    if (database_->backend() == Backend::Sqlite) {
      s->database.driver = QStringLiteral("sqlite");
      s->database.database = database_->databaseName();
    } else {
      const auto server = test::postgresServer();
      s->database.driver = QStringLiteral("postgresql");
      s->database.server = server->host;
      s->database.port = server->port;
      s->database.user = server->user;
      s->database.password = server->password;
      s->database.database = database_->databaseName();
    }
    return s;
  }

  QString column(const QString& statement) {
    QString out;
    QSqlQuery q(database_->db());
    q.exec(statement);
    while (q.next()) out += q.value(0).toString().trimmed() + ' ';
    return out.trimmed();
  }
  QString accessStates() { return column("SELECT estado FROM gaccesos ORDER BY consecutivo"); }

  bool prepare(Backend backend) {
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) return false;
    auto ctx = data::DataContext::open(data::orvekDictionary(), session()->database, "setup");
    return ctx.ok() && data::ensureTables(**ctx).ok();
  }

  static shell::MainFrame* start(shell::StartupSession& s) {
    auto* frame = qobject_cast<shell::MainFrame*>(shell::createMainFrame(s));
    if (frame) frame->show();
    return frame;
  }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    qputenv("ORVEK_KEY_FILE", folder_.filePath("secret.key").toUtf8());
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
  }

  void cleanup() {
    database_.reset();
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
  }

  void firstStartsRecordEveryRunAndClose_data() { orvek::test::addBackendRows(); }

  void firstStartsRecordEveryRunAndClose() {
    QFETCH(Backend, backend);
    if (!prepare(backend)) QSKIP("no PostgreSQL test server");

    auto s = session();
    shell::MainFrame* frame = start(*s);
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("ORVEK              VERSION [ 1.0.0.0]"));
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(frame->mdiArea()->subWindowList().first()->objectName(), QStringLiteral("VentMenuVertical"));
    QCOMPARE(column("SELECT empresa FROM sconfiguracion"), QStringLiteral("***** NO DEFINIDA *****"));
    QTRY_COMPARE(column("SELECT connectiontype FROM sconfiguracion"), QStringLiteral("Local"));
    QCOMPARE(accessStates(), QStringLiteral("ABIERTO"));

    // The tariff browse opens from the menu once; a second start brings it forward.
    QAction* browse = frame->menuAction(QStringLiteral("Consulta de Fracciones Arancelarias Mexicanas"));
    QVERIFY(browse->isEnabled());
    QVERIFY(frame->menuAction(QStringLiteral("Hojas de Trabajo"))->isEnabled());
    browse->trigger();
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 2);
    QVERIFY(frame->isWindowOpen(QStringLiteral("BrowseFraccionesMexicanasNew")));
    browse->trigger();
    QCOMPARE(frame->mdiArea()->subWindowList().size(), 2);

    // "Salir" closes the run.
    frame->menuAction(QStringLiteral("Salir"))->trigger();
    QTRY_VERIFY(!frame->isVisible());
    QCOMPARE(accessStates(), QStringLiteral("CERRADO"));
    delete frame;

    // The next run gets the next number; the launcher's "SALIR" closes it too.
    auto again = session();
    frame = start(*again);
    QVERIFY(frame);
    QCOMPARE(accessStates(), QStringLiteral("CERRADO ABIERTO"));
    auto* launcher = qobject_cast<shell::SideLauncher*>(frame->mdiArea()->subWindowList().first()->widget());
    QVERIFY(launcher);
    QVERIFY(!launcher->close());
    launcher->button(QStringLiteral("SALIR"))->click();
    QTRY_VERIFY(!frame->isVisible());
    QCOMPARE(accessStates(), QStringLiteral("CERRADO CERRADO"));
    QCOMPARE(column("SELECT count(*) FROM sconfiguracion"), QStringLiteral("1"));
    delete frame;
  }

  // The frame asks the update source what is pending when it opens, and says so once.
  // Every window the menu and the launcher offer is built and registered: none stays disabled.
  void everyMenuItemAndLauncherButtonOpensAWindow() {
    if (!prepare(Backend::Sqlite)) QSKIP("no database");
    auto s = session();
    shell::MainFrame* frame = start(*s);
    QVERIFY(frame);
    QStringList disabled;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        const QString name = path + " > " + a->text();
        if (!a->isEnabled()) disabled << name;
        if (a->menu()) walk(a->menu(), name);
      }
    };
    for (QAction* top : frame->menuBar()->actions()) {
      if (!top->isEnabled()) disabled << top->text();
      if (top->menu()) walk(top->menu(), top->text());
    }
    auto* launcher = qobject_cast<shell::SideLauncher*>(frame->mdiArea()->subWindowList().first()->widget());
    QVERIFY(launcher);
    for (QPushButton* b : launcher->findChildren<QPushButton*>())
      if (!b->isEnabled()) disabled << "launcher: " + b->text();
    QVERIFY2(disabled.isEmpty(), qPrintable(disabled.join('\n')));
    frame->close();
  }

  void aStartedFrameChecksTheUpdateSourceOnce_data() { firstStartsRecordEveryRunAndClose_data(); }
  void aStartedFrameChecksTheUpdateSourceOnce() {
    QFETCH(Backend, backend);
    if (!prepare(backend)) QSKIP("no PostgreSQL test server");
    QTemporaryDir source;
    QVERIFY(test::writeAll(source.filePath("indice.log"), "20991231-001kavel_log.zip|10\r\n"));
    QVERIFY(test::writeAll(source.filePath("Actualizaciones.log"), ""));
    test::LoopbackServer http;
    if (!http.startHttp(source.path())) QSKIP(qPrintable(http.reason()));
    test::clearProxyEnvironment();

    auto first = session();
    shell::MainFrame* frame = start(*first);
    QVERIFY(frame);
    frame->menuAction(QStringLiteral("Salir"))->trigger();
    QTRY_VERIFY(!frame->isVisible());
    delete frame;
    QSqlQuery q(database_->db());
    QVERIFY(q.exec(QStringLiteral("UPDATE sconfiguracion SET tipoactualizacion = 'HTTP', paginahttp = "
                                  "'http://127.0.0.1:%1/'")
                       .arg(http.port())));

    auto again = session();
    frame = start(*again);
    QVERIFY(frame);
    QTRY_COMPARE(messages_.size(), 1);
    QVERIFY2(messages_.first().startsWith(QStringLiteral("Actualización|Existen actualizaciones pendientes")),
             qPrintable(messages_.first()));
    messages_.clear();
    // "Actualizar Sistema" opens the update window on what the check found.
    QAction* update = frame->menuAction(QStringLiteral("Actualizar Sistema"));
    QVERIFY(update->isEnabled());
    update->trigger();
    auto* window = frame->findChild<admin::VentGActualizacionSistema*>();
    QVERIFY(window);
    QCOMPARE(window->statusLabel()->text(), QStringLiteral("TIENE ACTUALIZACIONES PENDIENTES"));
    QCOMPARE(window->packageList()->topLevelItem(0)->text(1), QStringLiteral("20991231-001kavel_log.zip"));
    update->trigger();  // a second start brings the same window forward
    QCOMPARE(frame->findChildren<admin::VentGActualizacionSistema*>().size(), 1);
    window->parentWidget()->close();
    QTRY_VERIFY(!frame->isWindowOpen(QStringLiteral("VentGActualizacionSistema")));
    frame->menuAction(QStringLiteral("Salir"))->trigger();
    QTRY_VERIFY(!frame->isVisible());
    delete frame;
    QVERIFY(messages_.isEmpty());
  }

  // Before the program-end test: the end it asks for leaves no nested event
  // loop (a modal window's) running in this process.
  void synonymWindowsOpenFromTheMenuAndF5_data() { firstStartsRecordEveryRunAndClose_data(); }

  void synonymWindowsOpenFromTheMenuAndF5() {
    QFETCH(Backend, backend);
    if (!prepare(backend)) QSKIP("no PostgreSQL test server");
    auto s = session();
    shell::MainFrame* frame = start(*s);
    QVERIFY(frame);
    QVERIFY(QTest::qWaitForWindowActive(frame));
    const QString browseSinonimos = QStringLiteral("BrowseSinonimos");

    // While the tariff browse has the focus its F5 opens the synonym search
    // and the frame's F5 does not fire.
    frame->menuAction(QStringLiteral("Consulta de Fracciones Arancelarias Mexicanas"))->trigger();
    auto* tariff = tariff::BrowseFraccionesMexicanasNewWindow::instance();
    QVERIFY(tariff);
    QTRY_VERIFY(tariff->listReady());
    tariff->locatorEntry()->setFocus();
    bool searchOpened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&searchOpened] {
      if (auto* d = qobject_cast<tariff::VentBuscarSinonimo*>(QApplication::activeModalWidget())) {
        searchOpened = true;
        d->reject();
      }
    });
    closer.start(10);
    QTest::keyClick(tariff->locatorEntry(), Qt::Key_F5);
    QVERIFY(!frame->isWindowOpen(browseSinonimos));
    QTRY_VERIFY(searchOpened);
    closer.stop();
    tariff->close();
    QTRY_VERIFY(!frame->isWindowOpen(QStringLiteral("BrowseFraccionesMexicanasNew")));

    // Elsewhere in the frame F5 opens the synonym maintenance, as its menu item does.
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame->mdiArea(), Qt::Key_F5);
    QVERIFY(frame->isWindowOpen(browseSinonimos));
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
      if (qobject_cast<tariff::BrowseSinonimos*>(sub->widget())) sub->close();
    QTRY_VERIFY(!frame->isWindowOpen(browseSinonimos));
    QAction* item = frame->menuAction(QString::fromUtf8("Sinónimos de Fracciones F5"));
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(frame->isWindowOpen(browseSinonimos));
    QAction* import = frame->menuAction(QString::fromUtf8("Subir Sinónimos desde archivo CSV."));
    QVERIFY(import->isEnabled());
    import->trigger();
    QVERIFY(frame->isWindowOpen(QStringLiteral("VentSubirInfo")));

    frame->close();
    QTRY_VERIFY(!frame->isVisible());
    delete frame;
  }

  void aMessageThatEndsTheProgramClosesTheFrameFirst() {
    QVERIFY(prepare(Backend::Sqlite));
    auto s = session();
    shell::MainFrame* frame = start(*s);
    QVERIFY(frame);
    QCOMPARE(accessStates(), QStringLiteral("ABIERTO"));
    data::endProgram(data::ShownMessage{26, data::MessageLevel::Ends, "Error de Acceso", "x", "Main"});
    QTRY_VERIFY(!frame->isVisible());
    QCOMPARE(accessStates(), QStringLiteral("CERRADO"));
    delete frame;
  }

  void aPlaceSavedOffTheDesktopComesBackOnIt() {
    QVERIFY(prepare(Backend::Sqlite));
    // Saved on a monitor that is no longer there.
    const QRect away(-20000, -20000, 640, 480);
    {
      auto s = session();
      QVERIFY(s->positions->save(QStringLiteral("Main"), shell::WindowPlacement{away, false}));
    }
    auto s = session();
    shell::MainFrame* frame = start(*s);
    QVERIFY(frame);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(
        desktop.contains(frame->frameGeometry()),
        qPrintable(QStringLiteral("%1,%2").arg(frame->frameGeometry().x()).arg(frame->frameGeometry().y())));
    frame->close();
    QTRY_VERIFY(!frame->isVisible());
    delete frame;
  }

  // A frame that opens maximised keeps its normal place beside the state.
  void aMaximisedFrameSavesItsNormalPlace() {
    QVERIFY(prepare(Backend::Sqlite));
    QFile::remove(folder_.filePath("orvekSQL.INI"));  // no place of its own yet: it opens maximised
    {
      auto s = session();
      shell::MainFrame* frame = start(*s);
      QVERIFY(frame);
      QTRY_VERIFY(frame->isMaximized());
      frame->close();
      QTRY_VERIFY(!frame->isVisible());
      delete frame;
    }
    auto saved = session()->positions->restore(QStringLiteral("Main"));
    QVERIFY(saved.has_value());
    QVERIFY(saved->maximized);
    QVERIFY2(saved->geometry.width() > 0 && saved->geometry.height() > 0,
             qPrintable(QStringLiteral("%1x%2").arg(saved->geometry.width()).arg(saved->geometry.height())));
    QVERIFY(saved->geometry.width() < 2000);

    // un-maximised and moved, the new place is kept with the state
    auto s = session();
    shell::MainFrame* frame = start(*s);
    QVERIFY(frame);
    QTRY_VERIFY(frame->isMaximized());
    frame->showNormal();
    QTRY_VERIFY(!frame->isMaximized());
    frame->setGeometry(QRect(QPoint(30, 40), frame->minimumSizeHint().expandedTo(QSize(700, 500))));
    QTRY_COMPARE(frame->geometry().topLeft(), QPoint(30, 40));
    const QRect placed = frame->geometry();
    frame->close();
    QTRY_VERIFY(!frame->isVisible());
    delete frame;
    saved = session()->positions->restore(QStringLiteral("Main"));
    QVERIFY(!saved->maximized);
    QCOMPARE(saved->geometry, placed);
  }

  void theLauncherKeepsItsPlaceInTheFrame() {
    QVERIFY(prepare(Backend::Sqlite));
    const QRect saved(40, 10, 200, 300);
    {
      auto s = session();
      QVERIFY(s->positions->save(QStringLiteral("VentMenuVertical"), shell::WindowPlacement{saved, false}));
    }
    auto s = session();
    shell::MainFrame* frame = start(*s);
    QVERIFY(frame);
    QMdiSubWindow* sub = frame->mdiArea()->subWindowList().first();
    QCOMPARE(sub->objectName(), QStringLiteral("VentMenuVertical"));
    QCOMPARE(sub->geometry(), saved);
    sub->setGeometry(QRect(60, 20, 210, 320));
    frame->close();
    QTRY_VERIFY(!frame->isVisible());
    delete frame;
    QCOMPARE(session()->positions->restore(QStringLiteral("VentMenuVertical"))->geometry,
             QRect(60, 20, 210, 320));
  }

  // Closing a maximised window activates the launcher, which the area would
  // maximise over the whole frame: it keeps its own place and size.
  void closingAMaximisedWindowLeavesTheLauncherInItsPlace() {
    QVERIFY(prepare(Backend::Sqlite));
    auto s = session();
    shell::MainFrame* frame = start(*s);
    QVERIFY(frame);
    QMdiSubWindow* launcher = frame->mdiArea()->subWindowList().first();
    QCOMPARE(launcher->objectName(), QStringLiteral("VentMenuVertical"));
    launcher->setGeometry(
        QRect(QPoint(20, 10), launcher->sizeHint().expandedTo(launcher->minimumSizeHint())));
    for (int round = 0; round < 2; ++round) {
      QWidget* window = frame->openWindow(QStringLiteral("BrowseSinonimos"));
      QVERIFY(window);
      auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
      QVERIFY(sub);
      frame->mdiArea()->setActiveSubWindow(sub);
      sub->showMaximized();
      QVERIFY(sub->isMaximized());
      const QRect placed = launcher->geometry();
      QCOMPARE(placed.topLeft(), QPoint(20, 10));
      QPointer<QMdiSubWindow> closing(sub);
      sub->close();
      QVERIFY(QTest::qWaitFor([&] { return closing.isNull(); }));
      QVERIFY(!launcher->isMaximized());
      QCOMPARE(launcher->geometry(), placed);
    }
    frame->close();
    QTRY_VERIFY(!frame->isVisible());
    delete frame;
  }
};

QTEST_MAIN(FrameMainTest)
#include "main_frame_setup_qtest.moc"
