/*
 * Runs the main window: it turns the menu and key tables into actions, opens registered windows as
 * MDI children and keeps the status bar moving. Menu items and keys meet in openWindow, which asks
 * the registry for the widget, wraps it in a sub-window and places it. The hooks supply data
 * contexts, saved placements and the update date, and most may be left empty. Move, resize and
 * state events together track the last normal geometry, which normalPlacement returns.
 */
#include "shell/ui/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QWindowStateChangeEvent>

#include "platform/day_numbers.h"
#include "platform/orvek_version.h"
#include "platform/ui/file_dialog.h"
#include "shell/visible_desktop.h"

namespace orvek::shell {

namespace {

// "mmm dd,yyyy" of a day number; empty for 0.
QString zoneThreeDate(int day) {
  if (day <= 0) return {};
  const QDate d = platform::dateFromDayNumber(day);
  // The day is padded to two digits, so 5 appears as 05.
  return QStringLiteral("%1 %2,%3")
      .arg(platform::spanishMonthAbbreviation(d.month()))
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(d.year());
}

}  // namespace

MainFrame::MainFrame(Hooks hooks, QWidget* parent) : QMainWindow(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("Main"));
  setWindowTitle(QStringLiteral("ORVEK              VERSION [ %1]")
                     .arg(QString::fromLatin1(ORVEK_FILE_VERSION).trimmed()));
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  buildMenu();

  const int widths[3] = {500, 100, 50};
  for (int i = 0; i < 3; ++i) {
    zone_[i] = new QLabel(this);
    zone_[i]->setMinimumWidth(widths[i]);
    statusBar()->addWidget(zone_[i], i == 0 ? 1 : 0);
  }
  zone_[1]->setText(QStringLiteral("FECHA DE ACTUALIZACION"));
  zone_[0]->setText(StatusNotice::defaultText());
  connect(&noticeTimer_, &QTimer::timeout, this, &MainFrame::tick);
  noticeTimer_.start(150);
  // Fills zones 1 and 3 now instead of after the first 150 ms.
  tick();
}

MainFrame::~MainFrame() = default;

void MainFrame::buildMenu() {
  QHash<QString, QMenu*> menus;
  // Finds or makes the chain of submenus for a path. Keys hold the whole path so far, so {A, B}
  // uses "/A" and "/A/B", and equal names under different parents stay separate menus.
  auto menuFor = [&](const QStringList& path) -> QMenu* {
    QMenu* parent = nullptr;
    QString key;
    for (const QString& part : path) {
      key += QLatin1Char('/') + part;
      QMenu*& m = menus[key];
      if (!m) m = parent ? parent->addMenu(part) : menuBar()->addMenu(part);
      parent = m;
    }
    return parent;
  };
  for (const MenuEntry& e : frameMenu()) {
    QAction* a = nullptr;
    if (e.menuPath.isEmpty()) {
      a = menuBar()->addAction(e.text);
    } else {
      a = menuFor(e.menuPath)->addAction(e.text);
    }
    if (!e.shortcut.isEmpty()) {
      // The caption names the key already ("Sinónimos de Fracciones F5"): the
      // key works through a shortcut of the frame, so the menu does not show it twice.
      auto* key = new QShortcut(QKeySequence(e.shortcut), this);
      connect(key, &QShortcut::activated, a, &QAction::trigger);
    }
    const bool windowAction = e.action == MenuAction::Start || e.action == MenuAction::Call;
    // Checked once, while the menu is built: a window registered after the frame exists stays
    // greyed out here.
    a->setEnabled(!windowAction || WindowRegistry::instance().has(e.target));
    connect(a, &QAction::triggered, this, [this, e] { runAction(e); });
    // Captions act as keys, so of two entries with the same text the later one is found by
    // menuAction.
    actions_.insert(e.text, a);
  }
  for (const FrameKey& k : frameKeys()) {
    auto* s = new QShortcut(QKeySequence(k.shortcut), this);
    const QString target = k.target;
    // Keys open their window as a called one, not a started one. An unknown target does nothing,
    // because openWindow returns early.
    connect(s, &QShortcut::activated, this, [this, target] { openWindow(target, false); });
  }
}

QAction* MainFrame::menuAction(const QString& text) const { return actions_.value(text); }

void MainFrame::runAction(const MenuEntry& e) {
  switch (e.action) {
    case MenuAction::Start:
      openWindow(e.target, true);
      break;
    case MenuAction::Call:
      openWindow(e.target, false);
      break;
    case MenuAction::ShellOpen:
      if (hooks_.shellOpen) hooks_.shellOpen(e.target);
      break;
    case MenuAction::PrinterSetup: {
      QPrinter printer;
      QPrintDialog dialog(&printer, this);
      // Its file-name completer lists folders; the "..." dialog is guarded at start-up.
      platform::listNamesOnly(&dialog);
      dialog.exec();
      break;
    }
    case MenuAction::CloseFrame:
      // Goes through closeEvent, so the closing steps run as they do for the window's own close
      // button.
      close();
      break;
    case MenuAction::None:
    case MenuAction::Popup:
      break;
  }
}

QWidget* MainFrame::openWindow(const QString& procedure, bool started) {
  if (!WindowRegistry::instance().has(procedure)) return nullptr;
  // The started flag chooses the context. Without the hook the window is created with a null
  // context.
  WindowRequest request{procedure, started, hooks_.contextFor ? hooks_.contextFor(started) : nullptr};
  QWidget* w = WindowRegistry::instance().create(request);
  if (!w) return nullptr;
  if (w->parentWidget()) return w;  // the window placed itself (a single window brought forward)
  w->setProperty("orvekProcedure", procedure);
  w->setAttribute(Qt::WA_DeleteOnClose);
  const QSize own = ownSize(w);
  QMdiSubWindow* sub = mdi_->addSubWindow(w);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  bool placed = false;
  if (!keepsOwnPlacement(procedure) && hooks_.restorePlacement) {
    if (const auto saved = hooks_.restorePlacement(procedure)) {
      sub->setGeometry(*saved);
      placed = true;
    }
  }
  if (!keepsOwnPlacement(procedure) && hooks_.savePlacement) {
    const auto save = hooks_.savePlacement;
    // Runs when the window is destroyed. The QPointer is null once the sub-window has gone, and
    // then nothing is saved.
    connect(w, &QObject::destroyed, this, [save, procedure, sub = QPointer<QMdiSubWindow>(sub)] {
      if (sub) save(procedure, sub->geometry());
    });
  }
  // A window that closes itself (its own "SALIR") takes its frame window along.
  connect(w, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
  sub->show();
  if (!placed) placeNewWindow(mdi_, sub, own);
  // Applies to saved places as well, which may come from a time when the frame was larger.
  keepInsideArea(sub);
  return w;
}

void MainFrame::keepInsideArea(QMdiSubWindow* sub) const {
  const QRect room(QPoint(0, 0), mdi_->viewport()->size());
  // With no visible area yet there is nothing to fit into, and the sub-window stays as it is.
  if (room.isEmpty()) return;
  QRect g = sub->geometry();
  // Shrinking comes first so that the upper limits below cannot be negative. In an area 800 wide,
  // a window 1000 wide at 50 becomes 800 wide and moves to 0.
  g.setSize(g.size().boundedTo(room.size()));
  g.moveLeft(qBound(0, g.left(), room.width() - g.width()));
  g.moveTop(qBound(0, g.top(), room.height() - g.height()));
  if (g != sub->geometry()) sub->setGeometry(g);
}

QSize MainFrame::ownSize(const QWidget* window) {
  return window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
}

void MainFrame::placeNewWindow(QMdiArea* area, QMdiSubWindow* sub, const QSize& own) {
  QWidget* w = sub->widget();
  if (!w) return;
  // Stays a null rectangle when no visible launcher is found.
  QRect launcher;
  for (QMdiSubWindow* other : area->subWindowList())
    if (other != sub && other->objectName() == QLatin1String("VentMenuVertical") && other->isVisible())
      launcher = other->geometry();
  // The frame around the window: its title bar and borders.
  const QMargins frame = sub->contentsMargins();
  const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
  // A widget without a layout reports an invalid minimum hint of -1 by -1; the last step raises
  // that to zero.
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize()).expandedTo(QSize(0, 0));
  const QRect room(QPoint(0, 0), area->viewport()->size());
  // A window without a size of its own (no layout) gets half the area.
  const QSize wanted = own.isEmpty() ? room.size() / 2 : own;
  // Sub-window geometry includes the frame, so both sizes get the margins added: 400 by 300 with 4
  // left, right and bottom and 30 on top becomes 408 by 334.
  sub->setGeometry(firstPlacement(wanted.expandedTo(least) + extra, least + extra, room, launcher));
}

bool MainFrame::keepsOwnPlacement(const QString& procedure) {
  static const QStringList own = {
      QStringLiteral("BrowseFraccionesMexicanasNew"), QStringLiteral("BrowseFraccionesMexicanas"),
      QStringLiteral("UpdateRequisitoPrevio"), QStringLiteral("VentMostrarAladi")};
  return own.contains(procedure);
}

bool MainFrame::isWindowOpen(const QString& procedure) const {
  // Relies on the property openWindow sets on the windows it places.
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (sub->widget() && sub->widget()->property("orvekProcedure").toString() == procedure) return true;
  return false;
}

QString MainFrame::zoneText(int zone) const {
  return zone >= 1 && zone <= 3 ? zone_[zone - 1]->text() : QString();
}

void MainFrame::tick() {
  zone_[0]->setText(notice_.step());
  zone_[2]->setText(zoneThreeDate(hooks_.lastUpdateDay ? hooks_.lastUpdateDay() : 0));
}

namespace {
constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
}

QRect MainFrame::normalPlacement() const {
  // The tracked rectangle comes first, then Qt's normal geometry, then the current one.
  if (normal_.width() > 0 && normal_.height() > 0) return normal_;
  // Some window systems report no normal geometry for a window shown maximised.
  const QRect n = normalGeometry();
  return n.width() > 0 && n.height() > 0 ? n : geometry();
}

void MainFrame::changeEvent(QEvent* event) {
  // Leaving the normal state for the first time: its geometry is still the normal one.
  if (event->type() == QEvent::WindowStateChange && !normal_.isValid() &&
      !(static_cast<QWindowStateChangeEvent*>(event)->oldState() & kNotNormal))
    normal_ = geometry();
  QMainWindow::changeEvent(event);
}

void MainFrame::moveEvent(QMoveEvent* event) {
  // Geometry from a hidden, maximised or minimised window is not recorded, as it would overwrite
  // the normal place. changeEvent covers a window that leaves the normal state before any was
  // recorded.
  if (isVisible() && !(windowState() & kNotNormal)) normal_ = geometry();
  QMainWindow::moveEvent(event);
}

void MainFrame::resizeEvent(QResizeEvent* event) {
  if (isVisible() && !(windowState() & kNotNormal)) normal_ = geometry();
  QMainWindow::resizeEvent(event);
}

void MainFrame::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    // Stopped first, so no timer tick calls the hooks during closing. closed_ keeps a repeated
    // close event from running these steps again.
    noticeTimer_.stop();
    if (hooks_.onClose) hooks_.onClose();
    emit closing();
    mdi_->closeAllSubWindows();
  }
  // Accepted in any case: a sub-window that refuses to close does not keep the frame open.
  event->accept();
}

}  // namespace orvek::shell
