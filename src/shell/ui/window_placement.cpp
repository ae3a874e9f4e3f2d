#include "shell/ui/window_placement.h"

#include <QEvent>
#include <QWidget>

#include "shell/ui/window_event_service.h"
#include "shell/window_positions.h"

namespace orvek::shell {

namespace {

// Saves the window's placement once, when it closes or hides.
class PlacementSaver : public QObject {
 public:
  PlacementSaver(QWidget* window, QString procedure, WindowPositions* positions)
      : QObject(window), window_(window), procedure_(std::move(procedure)), positions_(positions) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && (event->type() == QEvent::Close || event->type() == QEvent::Hide) &&
        window_->isVisible()) {
      const WindowPlacement placement{window_->normalGeometry(), window_->isMaximized()};
      if (Status saved = positions_->save(procedure_, placement); !saved)
        qWarning("window position not saved: %s", qPrintable(saved.error().text()));
    }
    return false;
  }

 private:
  QWidget* window_;
  QString procedure_;
  WindowPositions* positions_;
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
