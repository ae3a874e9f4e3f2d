#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include "shell/frame_menu.h"
#include "shell/status_notice.h"
#include "shell/ui/window_registry.h"

class QAction;
class QMdiSubWindow;

namespace orvek::data {
class DataContext;
}

namespace orvek::shell {

// The application frame: menu bar, MDI area, the three-zone status bar with the
// scrolling notice, and the routing of menu items and keys to windows. Session
// work (configuration row, access log, INI files) is done by FrameSession
// before and after the frame's window exists. Belongs to the GUI thread.
class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  struct Hooks {
    // Runs when the frame closes, before the window goes (the access log's "CERRADO").
    std::function<void()> onClose;
    // Opens a file below the working folder or an address with the desktop's opener.
    std::function<void(const QString&)> shellOpen;
    // Day number of the last data update, shown in zone 3.
    std::function<int()> lastUpdateDay;
    // The data context of a window: a new one for a started window, the
    // frame's for a called one; null when it cannot be opened.
    std::function<std::shared_ptr<data::DataContext>(bool started)> contextFor;
    // Window positions per procedure name ("orvekSQL.INI"); empty = not kept.
    std::function<std::optional<QRect>(const QString& procedure)> restorePlacement;
    std::function<void(const QString& procedure, const QRect& geometry)> savePlacement;
  };

  // Windows that open where they place themselves, never at a saved position.
  static bool keepsOwnPlacement(const QString& procedure);
  // The size a window asks for: the size it was given, else its size hint;
  // taken before the window is put in a sub-window, whose layout resizes it.
  static QSize ownSize(const QWidget* window);
  // Places a shown sub-window of `area` that has no saved place: its window
  // at `own` (ownSize), inside the area and beside the side launcher (the
  // sub-window named "VentMenuVertical"), not over it.
  static void placeNewWindow(QMdiArea* area, QMdiSubWindow* sub, const QSize& own);

  explicit MainFrame(Hooks hooks, QWidget* parent = nullptr);
  ~MainFrame() override;

  QMdiArea* mdiArea() const { return mdi_; }
  // The action of a menu item by its caption (tests and the launcher use it).
  QAction* menuAction(const QString& text) const;
  // Opens the window of the procedure as an MDI child; nullptr when unknown.
  QWidget* openWindow(const QString& procedure, bool started = true);
  // True while a window of the procedure is open in the frame.
  bool isWindowOpen(const QString& procedure) const;
  // The frame's place when neither maximised nor minimised: the last one it
  // had in that state, else the one it was given before it was maximised.
  QRect normalPlacement() const;
  // Zone texts of the status bar (1 to 3).
  QString zoneText(int zone) const;
  // Advances the scrolling notice and refreshes the status bar (the timer does this).
  void tick();

 signals:
  // The frame is closing: the access row has been closed.
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenu();
  void runAction(const MenuEntry& entry);
  // Moves (and if need be shrinks) a sub-window so that it lies wholly in the
  // visible area of the frame.
  void keepInsideArea(QMdiSubWindow* sub) const;

  Hooks hooks_;
  QMdiArea* mdi_ = nullptr;
  QLabel* zone_[3] = {nullptr, nullptr, nullptr};
  StatusNotice notice_;
  QTimer noticeTimer_;
  QHash<QString, QAction*> actions_;
  bool closed_ = false;
  QRect normal_;
};

}  // namespace orvek::shell
