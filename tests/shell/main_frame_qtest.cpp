#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "shell/frame_menu.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/side_launcher.h"
#include "shell/ui/window_registry.h"

using namespace orvek::shell;

// The frame window and the side launcher, offscreen.
class MainFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void captionMenuBarAndStatusBar() {
    WindowRegistry::instance().add(QStringLiteral("BrowseEmails"),
                                   [](const WindowRequest&) { return new QWidget; });
    WindowRegistry::instance().add(QStringLiteral("BrowseSinonimos"),
                                   [](const WindowRequest&) { return new QWidget; });
    MainFrame::Hooks h;
    h.lastUpdateDay = [] { return 81453; };
    MainFrame frame(h);
    frame.show();
    QCOMPARE(frame.windowTitle(), QStringLiteral("ORVEK              VERSION [ 1.0.0.0]"));

    QStringList bar;
    for (QAction* a : frame.menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, frameMenuTitles());

    QCOMPARE(frame.zoneText(2), QStringLiteral("FECHA DE ACTUALIZACION"));
    QCOMPARE(frame.zoneText(3), QStringLiteral("Ene 01,2024"));
    QVERIFY(frame.zoneText(1).startsWith(QStringLiteral("A INFORMACI")) ||
            frame.zoneText(1).startsWith(QStringLiteral("LA INFORMACI")));

    // Items whose windows exist are enabled; the others wait for their window.
    QVERIFY(frame.menuAction(QStringLiteral("Lista de Correos"))->isEnabled());
    QVERIFY(!frame.menuAction(QStringLiteral("Cotizador de Impuestos"))->isEnabled());
    QVERIFY(frame.menuAction(QStringLiteral("Consultar Manuales"))->isEnabled());
    // the caption names F5: the menu shows the key once, and F5 still opens the window
    QAction* synonyms = frame.menuAction(QString::fromUtf8("Sinónimos de Fracciones F5"));
    QVERIFY(synonyms->shortcut().isEmpty());
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_F5);
    QVERIFY(frame.isWindowOpen(QStringLiteral("BrowseSinonimos")));
    frame.mdiArea()->closeAllSubWindows();

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame.menuAction(QStringLiteral("Lista de Correos"))->trigger();
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    QVERIFY(frame.isWindowOpen(QStringLiteral("BrowseEmails")));
  }

  void windowPositionsAreKeptPerProcedureExceptTheTariffBrowses() {
    WindowRegistry::instance().add(QStringLiteral("VentProsec"),
                                   [](const WindowRequest&) { return new QWidget; });
    WindowRegistry::instance().add(QStringLiteral("BrowseFraccionesMexicanasNew"),
                                   [](const WindowRequest&) { return new QWidget; });
    QHash<QString, QRect> store{{QStringLiteral("VentProsec"), QRect(40, 30, 300, 200)},
                                {QStringLiteral("BrowseFraccionesMexicanasNew"), QRect(10, 10, 100, 100)}};
    MainFrame::Hooks hooks;
    hooks.restorePlacement = [&](const QString& p) -> std::optional<QRect> {
      return store.contains(p) ? std::optional<QRect>(store[p]) : std::nullopt;
    };
    QStringList saved;
    hooks.savePlacement = [&](const QString& p, const QRect&) { saved << p; };
    MainFrame frame(hooks);
    frame.resize(900, 700);
    frame.show();
    QWidget* prosec = frame.openWindow(QStringLiteral("VentProsec"));
    QCOMPARE(prosec->parentWidget()->geometry(), QRect(40, 30, 300, 200));
    QWidget* browse = frame.openWindow(QStringLiteral("BrowseFraccionesMexicanasNew"));
    QVERIFY(browse->parentWidget()->geometry() != QRect(10, 10, 100, 100));
    frame.mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(saved, QStringList{QStringLiteral("VentProsec")});
  }

  void noticeScrollsOneCharacterPerTick() {
    MainFrame frame(MainFrame::Hooks{});
    const QString before = frame.zoneText(1);
    frame.tick();
    QCOMPARE(frame.zoneText(1).left(20), before.mid(1, 20));
  }

  void closingRunsTheCloseHookOnce() {
    int closes = 0;
    MainFrame::Hooks h;
    h.onClose = [&] { ++closes; };
    MainFrame frame(h);
    frame.show();
    QVERIFY(frame.close());
    QCOMPARE(closes, 1);
  }

  void launcherRefusesCloseUntilSalir() {
    for (const char* p : {"BrowseFraccionesMexicanasNew", "VentProsec", "VentMaterialesPeligrosos"})
      WindowRegistry::instance().add(QString::fromLatin1(p),
                                     [](const WindowRequest&) { return new QWidget; });
    int programCloses = 0;
    QStringList opened;
    bool browseOpen = false;
    SideLauncher::Hooks hooks;
    hooks.closeProgram = [&] { ++programCloses; };
    hooks.openWindow = [&](const QString& p, bool started) { opened << p + (started ? "+" : "="); };
    hooks.tariffBrowseOpen = [&] { return browseOpen; };
    QStringList informed;
    hooks.inform = [&](const QString& title, const QString& text) { informed << title + '|' + text; };
    hooks.popup = [](const QStringList&, const QList<bool>&) { return 2; };
    SideLauncher launcher(hooks);
    launcher.setLastUpdate(81453, 7);
    QCOMPARE(launcher.updateText(), QStringLiteral("007 01 Ene 24"));
    launcher.show();

    QVERIFY(!launcher.close());
    QVERIFY(launcher.isVisible());

    launcher.button(QStringLiteral("Fracciones"))->click();
    browseOpen = true;
    launcher.button(QStringLiteral("Fracciones"))->click();
    launcher.button(QStringLiteral("Prosec"))->click();
    launcher.button(QStringLiteral("CFDI 3.3"))->click();
    QCOMPARE(opened,
             (QStringList{"BrowseFraccionesMexicanasNew=", "VentProsec+", "VentMaterialesPeligrosos="}));

    launcher.button(QString::fromUtf8("Conexión Remota"))->click();
    QCOMPARE(informed,
             QStringList{QString::fromUtf8("ORVEK|No cuentas con la herramienta de conexión remota")});
    QCOMPARE(opened.size(), 3);

    launcher.button(QStringLiteral("SALIR"))->click();
    QCOMPARE(programCloses, 1);
    QVERIFY(launcher.close());
  }

  // Buttons and catalogue entries whose windows are not registered are shown
  // disabled and open nothing; they come alive once their window is registered.
  void launcherOffersOnlyRegisteredWindows() {
    QStringList opened;
    QList<bool> offered;
    int chosen = 1;
    SideLauncher::Hooks hooks;
    hooks.openWindow = [&](const QString& p, bool) { opened << p; };
    hooks.popup = [&](const QStringList&, const QList<bool>& enabled) {
      offered = enabled;
      return chosen;
    };
    SideLauncher launcher(hooks);
    launcher.show();
    QVERIFY(!launcher.button(QStringLiteral("Contactanos"))->isEnabled());
    QVERIFY(!launcher.button(QStringLiteral("Cotizador de Impuestos"))->isEnabled());
    QVERIFY(launcher.button(QStringLiteral("SALIR"))->isEnabled());
    QVERIFY(launcher.button(QString::fromUtf8("Conexión Remota"))->isEnabled());
    // only "Materiales Peligrosos" of the catalogues is registered (by the test above)
    QVERIFY(launcher.button(QStringLiteral("CFDI 3.3"))->isEnabled());
    launcher.button(QStringLiteral("CFDI 3.3"))->click();
    QCOMPARE(offered, (QList<bool>{false, true, false}));
    QCOMPARE(opened, QStringList());  // an entry shown disabled opens nothing, even if chosen

    WindowRegistry::instance().add(QStringLiteral("VentContactanos"),
                                   [](const WindowRequest&) { return new QWidget; });
    launcher.updateAvailability();
    QVERIFY(launcher.button(QStringLiteral("Contactanos"))->isEnabled());
    launcher.button(QStringLiteral("Contactanos"))->click();
    QCOMPARE(opened, QStringList{QStringLiteral("VentContactanos")});
  }

  // A window that closes itself takes its frame window along, and a window
  // opened again lies inside the frame's visible area.
  void windowsCloseWithTheirFrameWindowAndOpenInsideTheArea() {
    WindowRegistry::instance().add(QStringLiteral("VentLeyes"), [](const WindowRequest&) {
      auto* w = new QWidget;
      w->setMinimumSize(700, 500);
      auto* salir = new QPushButton(QStringLiteral("SALIR"), w);
      QObject::connect(salir, &QPushButton::clicked, w, &QWidget::close);
      return w;
    });
    MainFrame frame(MainFrame::Hooks{});
    frame.resize(1000, 760);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QWidget* first = frame.openWindow(QStringLiteral("VentLeyes"));
    QVERIFY(first);
    first->findChild<QPushButton*>()->click();
    QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 0);

    const QRect area(QPoint(0, 0), frame.mdiArea()->viewport()->size());
    for (int i = 0; i < 3; ++i) {
      QWidget* w = frame.openWindow(QStringLiteral("VentLeyes"));
      QVERIFY(area.contains(w->parentWidget()->geometry()));
    }
  }

  // A window opened for the first time takes its own size, inside the area
  // and clear of the side launcher; one given a size keeps it.
  void firstPlacementIsTheOwnSizeBesideTheLauncher() {
    WindowRegistry::instance().add(QStringLiteral("VentConversionUnidades"), [](const WindowRequest&) {
      auto* w = new QWidget;
      auto* row = new QHBoxLayout(w);
      row->addWidget(new QLabel(QStringLiteral("Cantidad:"), w));
      row->addWidget(new QLineEdit(w));
      return w;
    });
    WindowRegistry::instance().add(QStringLiteral("VentLeyes"), [](const WindowRequest&) {
      auto* w = new QWidget;
      w->resize(640, 420);
      return w;
    });
    MainFrame frame(MainFrame::Hooks{});
    frame.resize(1200, 800);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto* launcher = frame.mdiArea()->addSubWindow(new QWidget, Qt::FramelessWindowHint);
    launcher->setObjectName(QStringLiteral("VentMenuVertical"));
    launcher->setGeometry(0, 0, 230, 600);
    launcher->show();

    const QRect area(QPoint(0, 0), frame.mdiArea()->viewport()->size());
    QWidget* form = frame.openWindow(QStringLiteral("VentConversionUnidades"));
    const QRect placed = form->parentWidget()->geometry();
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(placed.x())
                                                   .arg(placed.y())
                                                   .arg(placed.width())
                                                   .arg(placed.height())));
    QVERIFY(!placed.intersects(launcher->geometry()));
    QVERIFY(form->width() >= form->sizeHint().width());
    QVERIFY(form->height() >= form->sizeHint().height());
    // a one-line form, not most of the area
    QVERIFY(placed.width() < area.width() / 2);
    QVERIFY(placed.height() < area.height() / 2);

    QWidget* sized = frame.openWindow(QStringLiteral("VentLeyes"));
    QCOMPARE(sized->size(), QSize(640, 420));
    QVERIFY(area.contains(sized->parentWidget()->geometry()));
    QVERIFY(!sized->parentWidget()->geometry().intersects(launcher->geometry()));
  }

  void launcherButtonsWorkFromTheKeyboard() {
    QStringList opened;
    SideLauncher::Hooks hooks;
    hooks.openWindow = [&](const QString& p, bool started) { opened << p + (started ? "+" : "="); };
    WindowRegistry::instance().add(QStringLiteral("VentProsec"),
                                   [](const WindowRequest&) { return new QWidget; });
    SideLauncher launcher(hooks);
    launcher.show();
    launcher.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&launcher));
    QPushButton* prosec = launcher.button(QStringLiteral("Prosec"));
    prosec->setFocus();
    QTest::keyClick(prosec, Qt::Key_Return);
    QCOMPARE(opened, QStringList{"VentProsec+"});
    QTest::keyClick(prosec, Qt::Key_Down);
    QCOMPARE(launcher.focusWidget(), launcher.button(QString::fromUtf8("Legislación")));
    QTest::keyClick(launcher.focusWidget(), Qt::Key_Up);
    QCOMPARE(launcher.focusWidget(), prosec);
  }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_qtest.moc"
