/*
 * Remembers what a form's controls held at the last save and puts one value back on Ctrl+H. save()
 * reads each registered control that still exists through valueOf() into a FieldHistoryRecord; a
 * key press caught by eventFilter() goes through fieldOf() to restore(), which writes the value
 * with setValueOf() and emits restored. The record is held by shared pointer, so it can outlast
 * the FieldHistory that filled it. Controls must be registered with addField() before their keys
 * are watched.
 */
#include "platform/ui/field_history.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace orvek::platform {

std::optional<QVariant> FieldHistoryRecord::value(const QString& field) const {
  if (!saved_) return std::nullopt;
  const auto it = values_.constFind(field);
  if (it == values_.cend()) return std::nullopt;
  return *it;
}

// saved_ is kept apart from the hash, so a save with no fields still counts as saved.
void FieldHistoryRecord::store(const QHash<QString, QVariant>& values) {
  values_ = values;
  saved_ = true;
}

void FieldHistoryRecord::clear() {
  values_.clear();
  saved_ = false;
}

// Without a record from the caller a private one is made, so record_ is never null after
// construction.
FieldHistory::FieldHistory(QWidget* window, std::shared_ptr<FieldHistoryRecord> record)
    : QObject(window), record_(record ? std::move(record) : std::make_shared<FieldHistoryRecord>()) {}

void FieldHistory::addField(QWidget* control, const QString& field) {
  // valueOf() doubles as the test of the kind: a push button that is not checkable gives an
  // invalid QVariant and is refused, while an empty line edit gives a valid empty string.
  if (!control || isHistoryField(control) || !valueOf(control).isValid()) return;
  fields_.append(Field{control, field});
  control->installEventFilter(this);
  // Keys reach the inner editor of a spin box or editable combo box first.
  for (QWidget* inner : control->findChildren<QWidget*>()) inner->installEventFilter(this);
}

bool FieldHistory::isHistoryField(const QWidget* control) const {
  for (const Field& f : fields_)
    if (f.control == control) return true;
  return false;
}

// The pointer points into fields_, so a later addField() may invalidate it. isAncestorOf() stops
// at window borders, so a widget in a combo box's popup finds no field.
const FieldHistory::Field* FieldHistory::fieldOf(const QWidget* widget) const {
  for (const Field& f : fields_) {
    if (f.control && (f.control == widget || f.control->isAncestorOf(widget))) return &f;
  }
  return nullptr;
}

bool FieldHistory::restore(QWidget* control) {
  const Field* f = fieldOf(control);
  if (!f) return false;
  const std::optional<QVariant> saved = record_->value(f->name);
  if (!saved) return false;
  QWidget* target = f->control;
  if (!setValueOf(target, *saved)) return false;
  // setText() clears the modified flag, so it is set afterwards; IncrementalLocator, for one,
  // ignores an entry that is not modified.
  if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->setModified(true);
  emit restored(target);
  return true;
}

void FieldHistory::save() {
  QHash<QString, QVariant> values;
  // Two controls under one name leave the later one's value. A destroyed control is skipped, and
  // as store() replaces everything, its earlier value goes too.
  for (const Field& f : fields_)
    if (f.control) values.insert(f.name, valueOf(f.control));
  record_->store(values);
}

bool FieldHistory::isHistoryKey(const QKeyEvent* event) {
  // The modifiers must equal Ctrl exactly, so Ctrl+Shift+H does not count.
  return event->key() == Qt::Key_H && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool FieldHistory::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
    return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !isHistoryKey(key) || !fieldOf(widget)) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::ShortcutOverride) {
    // The key belongs to the field: no shortcut of the window takes it.
    event->accept();
    return true;
  }
  restore(widget);
  return true;
}

QVariant FieldHistory::valueOf(const QWidget* c) {
  if (!c) return {};
  if (auto* e = qobject_cast<const QLineEdit*>(c)) return e->text();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(c)) return e->toPlainText();
  if (auto* e = qobject_cast<const QTextEdit*>(c)) return e->toPlainText();
  // The text is kept rather than the index, so a refilled or reordered list still gives the same
  // item.
  if (auto* e = qobject_cast<const QComboBox*>(c)) return e->currentText();
  if (auto* e = qobject_cast<const QSpinBox*>(c)) return e->value();
  if (auto* e = qobject_cast<const QDoubleSpinBox*>(c)) return e->value();
  if (auto* e = qobject_cast<const QDateTimeEdit*>(c)) return e->dateTime();
  if (auto* e = qobject_cast<const QAbstractButton*>(c); e && e->isCheckable()) return e->isChecked();
  return {};
}

bool FieldHistory::setValueOf(QWidget* c, const QVariant& value) {
  if (!c) return false;
  if (auto* e = qobject_cast<QLineEdit*>(c)) {
    e->setText(value.toString());
    return true;
  }
  if (auto* e = qobject_cast<QPlainTextEdit*>(c)) {
    e->setPlainText(value.toString());
    return true;
  }
  if (auto* e = qobject_cast<QTextEdit*>(c)) {
    e->setPlainText(value.toString());
    return true;
  }
  if (auto* e = qobject_cast<QComboBox*>(c)) {
    if (e->isEditable()) {
      e->setEditText(value.toString());
    } else {
      // The match is exact and case-sensitive. If the saved item has left the list, findText()
      // gives -1, the selection stays and restore() emits nothing.
      const int i = e->findText(value.toString());
      if (i < 0) return false;
      e->setCurrentIndex(i);
    }
    return true;
  }
  if (auto* e = qobject_cast<QSpinBox*>(c)) {
    // The spin box clamps to its range: a saved 120 with a maximum of 100 shows 100, and the
    // result is still true.
    e->setValue(value.toInt());
    return true;
  }
  if (auto* e = qobject_cast<QDoubleSpinBox*>(c)) {
    e->setValue(value.toDouble());
    return true;
  }
  if (auto* e = qobject_cast<QDateTimeEdit*>(c)) {
    e->setDateTime(value.toDateTime());
    return true;
  }
  if (auto* e = qobject_cast<QAbstractButton*>(c); e && e->isCheckable()) {
    e->setChecked(value.toBool());
    return true;
  }
  return false;
}

}  // namespace orvek::platform
