/*
 * Turns keys typed in a list into a search text and moves the list to the row that `locate_` gives
 * for it. Two event filters feed it: one on the list, which edits the entry's text, and one on the
 * entry, which waits for Enter or Tab. Both end in moveTo, the single place that changes the
 * list's current row.
 */
#include "tariff/ui/incremental_locator.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace orvek::tariff {

IncrementalLocator::IncrementalLocator(QLineEdit* entry, QAbstractItemView* list,
                                       std::function<int(const QString&)> locate, QObject* parent)
    : QObject(parent), entry_(entry), list_(list), locate_(std::move(locate)) {
  list_->installEventFilter(this);
  entry_->installEventFilter(this);
  // This also covers the focus leaving the entry by mouse.
  connect(entry_, &QLineEdit::editingFinished, this, &IncrementalLocator::positionOnEntry);
}

void IncrementalLocator::positionOnEntry() {
  if (entry_) moveTo(entry_->text());
}

void IncrementalLocator::moveTo(const QString& text) {
  if (!list_ || !list_->model()) return;
  const int row = locate_(text);
  if (row < 0) return;
  const QModelIndex current = list_->currentIndex();
  // The current column is kept, so that a search moves the list up or down and not sideways.
  const QModelIndex target = list_->model()->index(row, current.isValid() ? current.column() : 0);
  if (target != current) list_->setCurrentIndex(target);
  // Done even when the row was already current, as the user may have scrolled it out of view.
  list_->scrollTo(target);
  emit positioned(row);
}

bool IncrementalLocator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == entry_ && event->type() == QEvent::KeyPress) {
    // Enter and Tab position the list; the key then goes on to the window.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) positionOnEntry();
    return false;
  }
  if (watched != list_ || event->type() != QEvent::KeyPress || !entry_)
    return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Shortcuts such as Ctrl+C stay with the list; Shift is let through for capitals.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  QString text = entry_->text();
  if (key->key() == Qt::Key_Backspace) {
    text.chop(1);
  } else {
    const QString typed = key->text();
    // Arrow and function keys carry no printable text and go on to the list.
    if (typed.size() != 1 || !typed.at(0).isPrint()) return false;
    // A full text still swallows the key, or the list would start its own keyboard search with it.
    if (text.size() >= kMaxSearch) return true;
    text += typed;
  }
  entry_->setText(text);
  moveTo(text);
  return true;
}

}  // namespace orvek::tariff
