/*
 * Moves a list to the row matching a typed text. eventFilter() takes keys from both widgets:
 * typedInList() handles those of the list, positionOnEntry() acts on the entry's text, and both
 * kinds of search end in moveTo(), which asks locate_ for the row. In the other direction,
 * follow() shows the list's value in the entry. The entry's modified flag tells typed text from
 * followed text, and moving_ keeps the locator's own moves from coming back through follow().
 */
#include "platform/ui/incremental_locator.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace orvek::platform {

QModelIndex shownIndexOfRow(const QAbstractItemView* view, int row) {
  const QAbstractItemModel* model = view->model();
  if (!model || row < 0 || row >= model->rowCount()) return {};
  const auto* table = qobject_cast<const QTableView*>(view);
  auto shown = [table](int column) { return !table || !table->isColumnHidden(column); };
  const QModelIndex current = view->currentIndex();
  if (current.isValid() && shown(current.column())) return model->index(row, current.column());
  if (table) {
    const QHeaderView* header = table->horizontalHeader();
    // Goes by visual order: with column 0 hidden and the others dragged into the order 2, 1,
    // column 2 is chosen.
    for (int visual = 0; visual < header->count(); ++visual) {
      const int column = header->logicalIndex(visual);
      if (shown(column)) return model->index(row, column);
    }
  }
  return model->index(row, 0);
}

IncrementalLocator::IncrementalLocator(QLineEdit* entry, QAbstractItemView* list,
                                       std::function<int(const QString&)> locate, QObject* parent, Kind kind)
    : QObject(parent), entry_(entry), list_(list), locate_(std::move(locate)), kind_(kind) {
  list_->installEventFilter(this);
  entry_->installEventFilter(this);
  // Enter can arrive twice, by the event filter and by this signal; the cleared modified flag
  // makes the second call do nothing.
  connect(entry_, &QLineEdit::editingFinished, this, &IncrementalLocator::positionOnEntry);
  connect(entry_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (movesWhileTyping_ && !text.isEmpty()) moveTo(text);
  });
}

void IncrementalLocator::positionOnEntry() {
  // Only a text typed into the entry positions: passing through it (Tab, the
  // focus leaving it) while it shows the list's own value leaves the list alone.
  if (!entry_ || !entry_->isModified()) return;
  // What was typed has been acted on: the entry may follow the row again.
  entry_->setModified(false);
  search_.clear();
  moveTo(entry_->text());
}

void IncrementalLocator::listFilled() {
  if (entry_ && !entry_->text().isEmpty()) moveTo(entry_->text());
}

void IncrementalLocator::follow(const QString& value) {
  // Without the moving_ test, a follow() caused by setCurrentIndex() would clear search_ after
  // each key, so typing "ab" would look for "a" and then "b".
  if (moving_ || !entry_) return;
  search_.clear();
  if (entry_->hasFocus() && entry_->isModified()) return;
  entry_->setText(value);
}

void IncrementalLocator::moveTo(const QString& text) {
  if (!list_ || !list_->model()) return;
  const int row = locate_(text);
  if (row < 0) return;
  const QModelIndex target = shownIndexOfRow(list_, row);
  if (!target.isValid()) return;
  moving_ = true;
  // An unchanged index is not set again, but the row is still scrolled into view.
  if (target != list_->currentIndex()) list_->setCurrentIndex(target);
  list_->scrollTo(target);
  moving_ = false;
  emit positioned(row);
}

bool IncrementalLocator::typedInList(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString typed = key->text();
  const bool printable = typed.size() == 1 && typed.at(0).isPrint();
  if (kind_ == Kind::Entry) {
    if (!printable) return false;
    entry_->setFocus(Qt::OtherFocusReason);
    entry_->setText(typed);
    // setText() clears this flag, and positionOnEntry() would then ignore the typed character.
    entry_->setModified(true);
    return true;
  }
  if (key->key() == Qt::Key_Backspace) {
    // Chopping an empty search leaves it empty, so locate_ must accept an empty text.
    search_.chop(1);
  } else {
    if (!printable) return false;
    // The 41st character is swallowed; returning false would hand it to the view's own keyboard
    // search.
    if (search_.size() >= kMaxSearch) return true;
    search_ += typed;
  }
  entry_->setText(search_);
  moveTo(search_);
  return true;
}

bool IncrementalLocator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == entry_ && event->type() == QEvent::KeyPress) {
    // Enter and Tab position the list; the key then goes on to the window.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) positionOnEntry();
    return false;
  }
  // typedInList() uses entry_ unchecked, so a destroyed entry is ruled out here.
  if (watched == list_ && event->type() == QEvent::KeyPress && entry_) return typedInList(event);
  return QObject::eventFilter(watched, event);
}

}  // namespace orvek::platform
