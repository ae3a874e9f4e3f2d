/*
 * Checks session-end alerts, tray icon ids and two window placement helpers against real widgets.
 * A window registers for one kind of alert, the service is queried, and the test then flushes
 * posted events before it counts what arrived, since an alert may still be waiting in the queue.
 * Tray expectations follow what the platform reports, so the test holds with or without a
 * notification area.
 */
#include <memory>

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QtTest>

#include "shell/ui/window_event_service.h"

using namespace orvek::shell;

namespace {

// Counts the alerts a window receives.
class AlertedWindow : public QWidget {
 public:
  QList<AlertMessage> received;

 protected:
  // The type test has to come first, because the cast is valid only for an AlertEvent. Other
  // events go on to QWidget, which still has to show and paint the window.
  bool event(QEvent* e) override {
    if (e->type() == AlertEvent::eventType()) {
      received << static_cast<AlertEvent*>(e)->message();
      return true;
    }
    return QWidget::event(e);
  }
};

}  // namespace

class WindowEventServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void sessionEndAsksTheHandlerAndAlertsTheWindows() {
    WindowEventService service;
    QCOMPARE(service.queryEndSession(), 1);  // no handler: the session may end
    int answer = 0;
    int ended = 0;
    service.setOkToEndSessionHandler([&answer] { return answer; });
    service.setEndSessionHandler([&ended] { ++ended; });

    AlertedWindow alerted;
    AlertedWindow other;
    auto gone = std::make_unique<AlertedWindow>();
    service.alert(&alerted, AlertMessage::QueryEndSession);
    service.alert(&other, AlertMessage::SessionChange);
    service.alert(gone.get(), AlertMessage::QueryEndSession);
    gone.reset();  // a destroyed window is forgotten

    // The refused query alerts the window as well: one alert here and one after answer becomes 1
    // make the two expected below.
    QCOMPARE(service.queryEndSession(), 0);
    answer = 1;
    QCOMPARE(service.queryEndSession(), 1);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(alerted.received,
             (QList<AlertMessage>{AlertMessage::QueryEndSession, AlertMessage::QueryEndSession}));
    QVERIFY(other.received.isEmpty());

    service.alertsOff(&alerted);
    QVERIFY(!service.isAlerted(&alerted, AlertMessage::QueryEndSession));
    service.queryEndSession();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(alerted.received.size(), 2);

    service.endSession();
    QCOMPARE(ended, 1);
  }

  void trayIconExistsOnlyWhereThePlatformHasANotificationArea() {
    WindowEventService service;
    const int id = service.addTrayIcon(QIcon(), QStringLiteral("Kave@"));
    QCOMPARE(id != 0, QSystemTrayIcon::isSystemTrayAvailable());
    // Id 0 stands for no icon, so changing it must fail exactly where adding failed.
    QCOMPARE(service.changeTrayIcon(id, QIcon(), QStringLiteral("Kave@")), id != 0);
    service.removeTrayIcon(id);
    QVERIFY(!service.hasTrayIcon(id));
    QVERIFY(!service.changeTrayIcon(12345, QIcon(), QString()));
  }

  void restoredWindowIsBroughtOntoTheDesktopAndShown() {
    QWidget w;
    w.resize(300, 200);
    w.move(40000, -40000);
    w.show();
    keepOnVisibleDesktop(&w);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // frameGeometry counts the title bar and borders too, so the whole frame has to fit, not just
    // the 300 by 200 content.
    QVERIFY2(desktop.contains(w.frameGeometry()), "window left off the visible desktop");

    w.hide();
    showWindow(&w);
    QVERIFY(w.isVisible());
  }
};

QTEST_MAIN(WindowEventServiceTest)
#include "window_event_service_qtest.moc"
