#include "shell/ui/window_placement.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

#include "shell/ui/window_event_service.h"
#include "shell/window_positions.h"

namespace orvek::shell {

namespace {

// The widget whose place is the window's place: the window itself when it is
// a window, the frame window holding it in an MDI area, or the window it is
// shown in (the modal frame of a called window). Null when it has none.
QWidget* placedFrame(QWidget* window) {
  if (window->isWindow()) return window;
  for (QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
    if (qobject_cast<QMdiSubWindow*>(w) || w->isWindow()) return w;
  }
  return nullptr;
}

// Saves the window's placement when it closes or hides after having been
// shown: closed by its title bar, or ended by its own buttons (accept, reject,
// "Salir"), which hide it before anything else happens. A window inside an MDI
// area keeps the place of its frame window there.
class PlacementSaver : public QObject {
 public:
  PlacementSaver(QWidget* window, QString procedure, WindowPositions* positions)
      : QObject(window), window_(window), procedure_(std::move(procedure)), positions_(positions) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        shown_ = true;
        break;
      case QEvent::Close:
        if (window_->isVisible()) save();
        break;
      case QEvent::Hide:
        if (shown_) save();
        shown_ = false;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void save() {
    QWidget* frame = placedFrame(window_);
    if (!frame) return;
    // A frame window maximised or minimised in its area keeps the place it had before.
    if (!frame->isWindow() && (frame->isMaximized() || frame->isMinimized())) return;
    const QRect geometry = frame->isWindow() ? frame->normalGeometry() : frame->geometry();
    if (geometry.width() <= 0 || geometry.height() <= 0) return;
    const WindowPlacement placement{geometry, frame->isWindow() && frame->isMaximized()};
    if (Status saved = positions_->save(procedure_, placement); !saved)
      qWarning("window position not saved: %s", qPrintable(saved.error().text()));
  }

  QWidget* window_;
  QString procedure_;
  WindowPositions* positions_;
  bool shown_ = false;
};

}  // namespace

void keepWindowPlacement(QWidget* window, const QString& procedure, WindowPositions* positions) {
  if (!window || !positions) return;
  if (const auto placed = positions->restore(procedure)) {
    window->setGeometry(placed->geometry);
    keepOnVisibleDesktop(window);
    if (placed->maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
  }
  new PlacementSaver(window, procedure, positions);
}

}  // namespace orvek::shell
