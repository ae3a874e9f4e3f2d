#pragma once

#include <functional>
#include <map>

#include <QEvent>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QSessionManager;
class QSystemTrayIcon;
class QWidget;

namespace orvek::shell {

// Messages a window can ask to receive as events of its own.
enum class AlertMessage {
  QueryEndSession = 17,  // the session asks whether it may end (log off, shut down)
  SessionChange = 689,   // the user's session was locked, unlocked or switched
};

// Delivered to an alerted window when its message arrives.
class AlertEvent : public QEvent {
 public:
  explicit AlertEvent(AlertMessage message) : QEvent(eventType()), message_(message) {}
  AlertMessage message() const { return message_; }
  static QEvent::Type eventType();

 private:
  AlertMessage message_;
};

// The program's window-event service: session end, alerts, the notification-area
// icon and keeping windows on the visible desktop. One instance, created by
// start-up on the GUI thread and handed to the frame; it is the only owner of the
// tray icon. GUI thread only.
class WindowEventService : public QObject {
  Q_OBJECT

 public:
  explicit WindowEventService(QObject* parent = nullptr);
  ~WindowEventService() override;

  // Answer 1 lets the session end; anything else asks the session manager to
  // cancel (where the session allows it).
  void setOkToEndSessionHandler(std::function<int()> handler);
  void setEndSessionHandler(std::function<void()> handler);

  // What the session manager's requests run; public so that a test can stand in
  // for the session.
  int queryEndSession();
  void endSession();

  // The window receives an AlertEvent for each arrival of the message until it is
  // switched off or the window is destroyed.
  void alert(QObject* window, AlertMessage message);
  void alertsOff(QObject* window);
  bool isAlerted(QObject* window, AlertMessage message) const;

  // Notification-area icon: the id of the new icon, 0 when the platform has no
  // notification area (the caller may try again later).
  int addTrayIcon(const QIcon& icon, const QString& toolTip);
  // Shows the icon again with the same picture and text; false for an unknown id.
  bool changeTrayIcon(int id, const QIcon& icon, const QString& toolTip);
  void removeTrayIcon(int id);
  bool hasTrayIcon(int id) const;

 signals:
  // The user activated the tray icon: the frame should show itself (showWindow).
  void showWindowRequested();

 private:
  void onCommitData(QSessionManager& manager);
  void onSaveState(QSessionManager& manager);
  void deliver(AlertMessage message);

  std::function<int()> okToEnd_;
  std::function<void()> endSession_;
  QHash<QObject*, QSet<int>> alerts_;
  std::map<int, QSystemTrayIcon*> trayIcons_;
  int nextTrayId_ = 1;
};

// Moves (and, when it is larger than the screen, shrinks) a window just placed
// at a saved position so that it lies wholly on the visible desktop.
void keepOnVisibleDesktop(QWidget* window);

// Shows a window that may be hidden or minimised and brings it to the front.
void showWindow(QWidget* window);

}  // namespace orvek::shell
