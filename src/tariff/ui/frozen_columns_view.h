#pragma once

#include <QTableView>

namespace orvek::tariff {

// A table whose first columns stay in place while the others scroll
// sideways: a second view over the same model and selection lies over the
// leading columns. Hide and show columns through setColumnShown so that both
// views agree. Belongs to the GUI thread.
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

 protected:
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

 private:
  void updateFrozenGeometry();
  void updateFrozenColumns();
  int frozenWidth() const;

  int count_;
  QTableView* frozen_ = nullptr;
};

}  // namespace orvek::tariff
