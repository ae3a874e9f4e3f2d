#include "platform/ui/enter_as_tab.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

namespace orvek::platform {
namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool takesKey(EnterAsTab::Kind kind, int key) {
  using K = EnterAsTab::Kind;
  const bool enter = isEnter(key);
  const bool upDown = key == Qt::Key_Up || key == Qt::Key_Down;
  const bool leftRight = key == Qt::Key_Left || key == Qt::Key_Right;
  switch (kind) {
    case K::Entry:
    case K::SingleLineText:
      return enter || upDown;
    case K::MultiLineText:
    case K::SpinBox:
    case K::ComboBox:
    case K::RadioButton:
      return enter;
    case K::List:
      return enter || leftRight;
    case K::Button:
      return upDown || leftRight;
    case K::CheckBox:
      return enter || upDown || leftRight;
    case K::None:
      return false;
  }
  return false;
}

// A widget inside another control (a spin box's or combo box's own line edit, a
// text box's viewport, an item view's editor) is handled as that control.
bool isInnerPart(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
    if (EnterAsTab::kindOf(p) != EnterAsTab::Kind::None) return true;
  }
  return false;
}

}  // namespace

EnterAsTab::EnterAsTab(QWidget* window) : QObject(window), window_(window) {}

void EnterAsTab::AddExcluded(QWidget* control) {
  if (control && !isExcluded(control)) excluded_.append(control);
}

bool EnterAsTab::isExcluded(const QWidget* control) const {
  for (const auto& e : excluded_) {
    if (e && (e == control || e->isAncestorOf(control))) return true;
  }
  return false;
}

EnterAsTab::Kind EnterAsTab::kindOf(const QWidget* c) {
  if (!c) return Kind::None;
  if (qobject_cast<const QLineEdit*>(c)) return Kind::Entry;
  if (qobject_cast<const QTextEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c)) {
    return c->property("singleLine").toBool() ? Kind::SingleLineText : Kind::MultiLineText;
  }
  if (qobject_cast<const QAbstractSpinBox*>(c)) return Kind::SpinBox;
  if (qobject_cast<const QComboBox*>(c)) return Kind::ComboBox;
  if (qobject_cast<const QAbstractItemView*>(c)) return Kind::List;
  if (qobject_cast<const QCheckBox*>(c)) return Kind::CheckBox;
  if (qobject_cast<const QRadioButton*>(c)) return Kind::RadioButton;
  if (qobject_cast<const QPushButton*>(c) || qobject_cast<const QToolButton*>(c)) return Kind::Button;
  return Kind::None;
}

void EnterAsTab::Setup() {
  if (!window_) return;
  for (const auto& e : excluded_) {
    // A focused push button is pressed by Enter, in a dialog and elsewhere.
    if (auto* push = qobject_cast<QPushButton*>(e.data())) push->setAutoDefault(true);
  }
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    if (controls_.contains(w) || isExcluded(w) || isInnerPart(w)) continue;
    const Kind kind = kindOf(w);
    if (kind == Kind::None) continue;
    controls_.insert(w, kind);
    w->installEventFilter(this);
    // Key presses may land on the parts of a control (an editable combo box's
    // line edit, a text box's viewport): they count as the control's.
    for (QWidget* part : w->findChildren<QWidget*>()) part->installEventFilter(this);
    connect(w, &QObject::destroyed, this, [this, w] { controls_.remove(w); });
  }
  inited_ = true;
}

QWidget* EnterAsTab::controlOf(QWidget* widget) const {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (controls_.contains(w)) return w;
    if (w == window_) break;
  }
  return nullptr;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || pressing_ || !watched->isWidgetType()) return false;
  return handleFor(controlOf(static_cast<QWidget*>(watched)), static_cast<QKeyEvent*>(event));
}

bool EnterAsTab::HandleKey(QKeyEvent* event) {
  if (!window_ || !event) return false;
  QWidget* focus = window_->focusWidget();
  return handleFor(focus ? controlOf(focus) : nullptr, event);
}

bool EnterAsTab::handleFor(QWidget* control, QKeyEvent* event) {
  if (!inited_ || !control || isExcluded(control)) return false;
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  const Kind kind = controls_.value(control, Kind::None);
  const int key = event->key();
  if (kind == Kind::Button && isEnter(key)) {
    // Enter presses the button, also outside dialogs, where Qt buttons ignore it.
    auto* push = qobject_cast<QPushButton*>(control);
    if (push && (push->autoDefault() || push->isDefault())) return false;
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->isEnabled())
      button->click();
    event->accept();
    return true;
  }
  if (!takesKey(kind, key)) return false;
  if (isEnter(key)) {
    if (kind == Kind::MultiLineText) {
      pressNewLine(control);
    } else {
      pressTab(true);
    }
  } else if (key == Qt::Key_Down || key == Qt::Key_Right) {
    pressTab(true);
  } else {
    pressTab(false);
  }
  event->accept();
  return true;
}

void EnterAsTab::pressTab(bool forward) {
  if (!window_) return;
  // A Tab or Shift+Tab given to the window moves the focus along its tab chain.
  QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                forward ? Qt::NoModifier : Qt::ShiftModifier);
  pressing_ = true;
  QApplication::sendEvent(window_, &tab);
  pressing_ = false;
}

void EnterAsTab::pressNewLine(QWidget* control) {
  // The box gets its own Enter, so it starts a new line as typed.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  pressing_ = true;
  QApplication::sendEvent(control, &enter);
  pressing_ = false;
}

}  // namespace orvek::platform
