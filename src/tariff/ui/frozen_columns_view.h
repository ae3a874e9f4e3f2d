#pragma once

#include <QTableView>

namespace orvek::tariff {

// A table whose first columns stay in place while the others scroll
// sideways: a second view over the same model and selection lies over the
// leading columns. The others scroll by whole columns, so that the column next
// to the fixed ones always starts at their edge and no cell reads half covered.
// Hide and show columns through setColumnShown so that both views agree.
// Belongs to the GUI thread.
class FrozenColumnsView : public QTableView {
  Q_OBJECT

 public:
  // Columns 0 .. frozenColumns-1 stay in place.
  explicit FrozenColumnsView(int frozenColumns, QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  void setColumnShown(int column, bool shown);
  // A cell of a frozen column is always in view sideways: only the rows scroll.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QTableView* frozenView() const { return frozen_; }
  // Pixels the fixed columns cover, from the left edge of the cells.
  int frozenWidth() const;
  // The sideways scroll positions at which a scrolling column starts at the
  // edge of the fixed ones, ascending, from 0.
  QList<int> columnOffsets() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

 private:
  void updateGeometries() override;
  void updateFrozenGeometry();
  void updateFrozenColumns();
  // Brings a sideways position that falls inside a column to that column's
  // start or the next one's, in the direction the user scrolled.
  void alignSideways(int value);

  int count_;
  QTableView* frozen_ = nullptr;
  int lastSideways_ = 0;
};

}  // namespace orvek::tariff
