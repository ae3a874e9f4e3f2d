/*
 * Ties the application to the desktop session, the system tray and the visible screen area.
 * Session-manager requests arrive through Qt signals and are answered by handlers the owner sets;
 * windows that asked for an alert get a posted event when the session asks to end. Tray icons are
 * kept in a map by id, and activating one comes out as a single show-window signal. Two free
 * functions place a window within the screens and bring it to the front.
 */
#include "shell/ui/window_event_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QWidget>

#include "shell/visible_desktop.h"

namespace orvek::shell {

QEvent::Type AlertEvent::eventType() {
  // The static registers the type on the first call, so later calls compare against the same
  // number.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

WindowEventService::WindowEventService(QObject* parent) : QObject(parent) {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Direct connection, because the session manager has to be answered before the signal returns.
    connect(app, &QGuiApplication::commitDataRequest, this, &WindowEventService::onCommitData,
            Qt::DirectConnection);
    connect(app, &QGuiApplication::saveStateRequest, this, &WindowEventService::onSaveState,
            Qt::DirectConnection);
  }
}

WindowEventService::~WindowEventService() {
  // The icons are created without a parent, so they are deleted here.
  for (auto& [id, icon] : trayIcons_) {
    icon->hide();
    delete icon;
  }
}

void WindowEventService::setOkToEndSessionHandler(std::function<int()> handler) {
  okToEnd_ = std::move(handler);
}

void WindowEventService::setEndSessionHandler(std::function<void()> handler) {
  endSession_ = std::move(handler);
}

int WindowEventService::queryEndSession() {
  deliver(AlertMessage::QueryEndSession);
  // With no handler set the answer is 1, which lets the session end.
  return okToEnd_ ? okToEnd_() : 1;
}

void WindowEventService::endSession() {
  if (endSession_) endSession_();
}

void WindowEventService::onCommitData(QSessionManager& manager) {
  // An answer of 0, for example, cancels the logoff, but only where the manager allows
  // interaction.
  if (queryEndSession() != 1 && manager.allowsInteraction()) manager.cancel();
}

void WindowEventService::onSaveState(QSessionManager& /*manager*/) { endSession(); }

void WindowEventService::alert(QObject* window, AlertMessage message) {
  if (!window) return;
  // Connects on the window's first alert only; a second message just joins its set. The destroyed
  // window serves as a key and is not dereferenced.
  if (!alerts_.contains(window))
    connect(window, &QObject::destroyed, this, [this, window] { alerts_.remove(window); });
  alerts_[window].insert(static_cast<int>(message));
}

void WindowEventService::alertsOff(QObject* window) {
  if (alerts_.remove(window)) disconnect(window, &QObject::destroyed, this, nullptr);
}

bool WindowEventService::isAlerted(QObject* window, AlertMessage message) const {
  const auto it = alerts_.constFind(window);
  return it != alerts_.constEnd() && it->contains(static_cast<int>(message));
}

void WindowEventService::deliver(AlertMessage message) {
  // Works on a copy of the keys. Events are posted, so windows handle them later from the event
  // loop, which then deletes them.
  const auto windows = alerts_.keys();
  for (QObject* w : windows)
    if (isAlerted(w, message)) QCoreApplication::postEvent(w, new AlertEvent(message));
}

int WindowEventService::addTrayIcon(const QIcon& icon, const QString& toolTip) {
  // 0 means that no icon was added.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return 0;
  auto* tray = new QSystemTrayIcon(icon);
  tray->setToolTip(toolTip);
  connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
      emit showWindowRequested();
  });
  tray->show();
  const int id = nextTrayId_++;
  trayIcons_[id] = tray;
  return id;
}

bool WindowEventService::changeTrayIcon(int id, const QIcon& icon, const QString& toolTip) {
  const auto it = trayIcons_.find(id);
  if (it == trayIcons_.end()) return false;
  it->second->setIcon(icon);
  it->second->setToolTip(toolTip);
  it->second->show();
  return true;
}

void WindowEventService::removeTrayIcon(int id) {
  const auto it = trayIcons_.find(id);
  if (it == trayIcons_.end()) return;
  it->second->hide();
  delete it->second;
  trayIcons_.erase(it);
}

bool WindowEventService::hasTrayIcon(int id) const { return trayIcons_.count(id) != 0; }

void keepOnVisibleDesktop(QWidget* window) {
  if (!window) return;
  QList<QRect> screens;
  for (QScreen* s : QGuiApplication::screens()) screens << s->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QRect target = clampToVisibleDesktop(frame, screens);
  if (target == frame) return;
  // Clamping works on the outer frame, but resize() takes the inner size. A frame of 816x639
  // around 800x600 gives margins of 16x39, so a 700x500 target resizes to 684x461.
  const QSize margins = frame.size() - window->geometry().size();
  if (target.size() != frame.size()) window->resize(target.size() - margins);
  window->move(target.topLeft());
}

void showWindow(QWidget* window) {
  if (!window) return;
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace orvek::shell
