/*
 * Keeps the first count_ columns of a table in place while the others scroll sideways, by laying a
 * second table view over the left edge of the main one. Both views share the model, the selection
 * and the vertical position; column widths and row heights are copied from the main view to the
 * overlay. Sideways scrolling stops only where a column starts right beside the fixed ones:
 * columnOffsets() lists these positions, alignSideways() snaps to them, and lastSideways_ holds
 * the last settled one to tell the direction.
 */
#include "tariff/ui/frozen_columns_view.h"

#include <QHeaderView>
#include <QList>
#include <QScrollBar>

namespace orvek::tariff {

FrozenColumnsView::FrozenColumnsView(int frozenColumns, QWidget* parent)
    : QTableView(parent), count_(frozenColumns) {
  frozen_ = new QTableView(this);
  // The keyboard stays with the main view, whose moveCursor() knows about the fixed columns; a
  // click on the overlay hands the focus back below.
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->verticalHeader()->hide();
  frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
  // The overlay has to lie above the viewport, or the scrolling columns would be painted over it.
  viewport()->stackUnder(frozen_);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
    if (index < count_) {
      frozen_->setColumnWidth(index, size);
      updateFrozenGeometry();
    }
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int index, int, int size) { frozen_->setRowHeight(index, size); });
  // The two vertical bars drive each other. This does not loop, because setValue() emits
  // valueChanged only when the value really changes.
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  // The offsets used for snapping are pixels, so the horizontal bar has to count pixels and not
  // columns.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, &FrozenColumnsView::alignSideways);
  connect(frozen_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
  connect(frozen_, &QAbstractItemView::clicked, this, [this] { setFocus(); });
}

// The base call gives this view a new selection model, so it is shared with the overlay again each
// time. The overlay needs the model first, because a view refuses a selection model that belongs
// to another model.
void FrozenColumnsView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  frozen_->setModel(model);
  frozen_->setItemDelegate(itemDelegate());
  frozen_->setSelectionModel(selectionModel());
  frozen_->setSelectionBehavior(selectionBehavior());
  frozen_->setSelectionMode(selectionMode());
  updateFrozenColumns();
  updateFrozenGeometry();
}

// Hides or shows a column in both views, then fits the overlay to the new total width. The width
// is copied only when showing, since a hidden column reports a width of 0.
void FrozenColumnsView::setColumnShown(int column, bool shown) {
  setColumnHidden(column, !shown);
  if (column < count_) {
    frozen_->setColumnHidden(column, !shown);
    if (shown) frozen_->setColumnWidth(column, columnWidth(column));
  }
  updateFrozenGeometry();
}

void FrozenColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // Remembered before the base call, which may scroll sideways without regard to the overlay.
  const int sideways = horizontalScrollBar()->value();
  QTableView::scrollTo(index, hint);
  if (!index.isValid() || index.column() < count_ || isColumnHidden(index.column())) {
    // A fixed column is always in view: only the rows scroll.
    horizontalScrollBar()->setValue(sideways);
    return;
  }
  // A scrolling column comes into view beside the fixed ones, never under them.
  const int start = horizontalHeader()->sectionPosition(index.column());
  const int end = start + columnWidth(index.column());
  int wanted = sideways;
  // Example: a fixed width of 100, scrolling columns of 80, 120 and 90, and a viewport of 250. At
  // position 200 the 120 column starts at 180, under the overlay (180 < 300), so the view goes to
  // 80.
  if (start < sideways + frozenWidth()) {
    wanted = start - frozenWidth();
  } else if (end > sideways + viewport()->width()) {
    // In the same example at position 0, the last column ends at 390 and needs at least 140. That
    // is rounded up to offset 200; rounding down to 80 would cut off its right end.
    wanted = end - viewport()->width();
    for (int offset : columnOffsets()) {
      if (offset >= wanted) {
        wanted = offset;
        break;
      }
    }
  }
  lastSideways_ = wanted;
  horizontalScrollBar()->setValue(wanted);
}

// Lists the positions in ascending order without duplicates, starting with 0; the callers stop at
// the first match and rely on that order. Columns of 80, 120 and 90 give 0, 80 and 200. The walk
// follows the visual order, and hidden columns add no stop.
QList<int> FrozenColumnsView::columnOffsets() const {
  QList<int> offsets{0};
  const QHeaderView* header = horizontalHeader();
  const int fixed = frozenWidth();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (column < count_ || isColumnHidden(column)) continue;
    const int offset = header->sectionPosition(column) - fixed;
    if (offset > offsets.last()) offsets << offset;
  }
  return offsets;
}

// Rounds in the direction of travel. With offsets 0, 80 and 200, a step from 0 to 1 goes on to 80,
// and a step from 80 to 79 goes back to 0. The setValue() at the end calls this slot again, which
// then finds a listed offset and returns.
void FrozenColumnsView::alignSideways(int value) {
  const QList<int> offsets = columnOffsets();
  if (offsets.contains(value)) {
    lastSideways_ = value;
    return;
  }
  int aligned = 0;
  if (value > lastSideways_) {
    aligned = offsets.last();
    for (int offset : offsets) {
      if (offset >= value) {
        aligned = offset;
        break;
      }
    }
  } else {
    for (int offset : offsets) {
      if (offset > value) break;
      aligned = offset;
    }
  }
  lastSideways_ = aligned;
  horizontalScrollBar()->setValue(aligned);
}

// The base call computes the bar's range and steps anew, so the adjustments have to come after it,
// each time.
void FrozenColumnsView::updateGeometries() {
  QTableView::updateGeometries();
  // A step of the arrows or the wheel moves on to the next column, whatever its width.
  horizontalScrollBar()->setSingleStep(1);
  // The last scrolling column may need a position past the plain end so that
  // it, too, can start at the edge of the fixed columns.
  QScrollBar* bar = horizontalScrollBar();
  const QList<int> offsets = columnOffsets();
  for (int offset : offsets) {
    if (offset >= bar->maximum()) {
      // With columns of 80, 120 and 90 beside 100 fixed pixels in a viewport of 250, the plain end
      // is 140 and is raised to 200. A maximum of 0 means that everything fits, and it stays so.
      if (offset > bar->maximum() && bar->maximum() > 0) bar->setMaximum(offset);
      break;
    }
  }
}

void FrozenColumnsView::updateFrozenColumns() {
  if (!model()) return;
  for (int c = 0; c < model()->columnCount(); ++c) {
    frozen_->setColumnHidden(c, c >= count_ || isColumnHidden(c));
    if (c < count_) frozen_->setColumnWidth(c, columnWidth(c));
  }
}

// Hidden columns count for nothing, so the edge moves left when a fixed column is hidden.
int FrozenColumnsView::frozenWidth() const {
  int width = 0;
  for (int c = 0; c < count_; ++c) {
    if (!isColumnHidden(c)) width += columnWidth(c);
  }
  return width;
}

// The overlay starts right of the row header, inside the frame, and is tall enough to cover the
// column header with its own. The selection settings are copied again because they may have
// changed since setModel().
void FrozenColumnsView::updateFrozenGeometry() {
  frozen_->setSelectionBehavior(selectionBehavior());
  frozen_->setSelectionMode(selectionMode());
  frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                       viewport()->height() + horizontalHeader()->height());
}

void FrozenColumnsView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  updateFrozenGeometry();
}

// Moving left can land on a column that the base class regards as visible although the overlay
// covers it. With 100 fixed pixels, position 200 and a cell at x = -20, the new position is 200 -
// 20 - 100 = 80, which puts the cell right beside the fixed columns.
QModelIndex FrozenColumnsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
  if (cursorAction == MoveLeft && current.column() >= count_ &&
      visualRect(current).topLeft().x() < frozenWidth()) {
    const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth();
    lastSideways_ = newValue;
    horizontalScrollBar()->setValue(newValue);
  }
  return current;
}

}  // namespace orvek::tariff
