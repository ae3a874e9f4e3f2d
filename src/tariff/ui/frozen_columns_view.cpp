#include "tariff/ui/frozen_columns_view.h"

#include <QHeaderView>
#include <QScrollBar>

namespace orvek::tariff {

FrozenColumnsView::FrozenColumnsView(int frozenColumns, QWidget* parent)
    : QTableView(parent), count_(frozenColumns) {
  frozen_ = new QTableView(this);
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->verticalHeader()->hide();
  frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
  viewport()->stackUnder(frozen_);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
    if (index < count_) {
      frozen_->setColumnWidth(index, size);
      updateFrozenGeometry();
    }
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int index, int, int size) { frozen_->setRowHeight(index, size); });
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(frozen_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
  connect(frozen_, &QAbstractItemView::clicked, this, [this] { setFocus(); });
}

void FrozenColumnsView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  frozen_->setModel(model);
  frozen_->setSelectionModel(selectionModel());
  frozen_->setSelectionBehavior(selectionBehavior());
  frozen_->setSelectionMode(selectionMode());
  updateFrozenColumns();
  updateFrozenGeometry();
}

void FrozenColumnsView::setColumnShown(int column, bool shown) {
  setColumnHidden(column, !shown);
  if (column < count_) {
    frozen_->setColumnHidden(column, !shown);
    if (shown) frozen_->setColumnWidth(column, columnWidth(column));
  }
  updateFrozenGeometry();
}

void FrozenColumnsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.column() >= count_) {
    QTableView::scrollTo(index, hint);
    return;
  }
  const int sideways = horizontalScrollBar()->value();
  QTableView::scrollTo(index, hint);
  horizontalScrollBar()->setValue(sideways);
}

void FrozenColumnsView::updateFrozenColumns() {
  if (!model()) return;
  for (int c = 0; c < model()->columnCount(); ++c) {
    frozen_->setColumnHidden(c, c >= count_ || isColumnHidden(c));
    if (c < count_) frozen_->setColumnWidth(c, columnWidth(c));
  }
}

int FrozenColumnsView::frozenWidth() const {
  int width = 0;
  for (int c = 0; c < count_; ++c) {
    if (!isColumnHidden(c)) width += columnWidth(c);
  }
  return width;
}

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

QModelIndex FrozenColumnsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
  if (cursorAction == MoveLeft && current.column() >= count_ &&
      visualRect(current).topLeft().x() < frozenWidth()) {
    const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth();
    horizontalScrollBar()->setValue(newValue);
  }
  return current;
}

}  // namespace orvek::tariff
