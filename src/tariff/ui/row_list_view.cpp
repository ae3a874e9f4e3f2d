/*
 * Gives row lists a common look and finds, for a row number, an index in a column the user can
 * see.
 */
#include "tariff/ui/row_list_view.h"

#include <QHeaderView>
#include <QTableView>

namespace orvek::tariff {

void setUpRowList(QTableView* view) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

QModelIndex shownIndexOfRow(const QAbstractItemView* view, int row) {
  const QAbstractItemModel* model = view->model();
  if (!model || row < 0 || row >= model->rowCount()) return {};
  const auto* table = qobject_cast<const QTableView*>(view);
  auto shown = [table](int column) { return !table || !table->isColumnHidden(column); };
  const QModelIndex current = view->currentIndex();
  if (current.isValid() && shown(current.column())) return model->index(row, current.column());
  if (table) {
    const QHeaderView* header = table->horizontalHeader();
    // Goes by position on screen because columns can be moved: with columns 0 and 1 swapped,
    // column 1 is tried first.
    for (int visual = 0; visual < header->count(); ++visual) {
      const int column = header->logicalIndex(visual);
      if (shown(column)) return model->index(row, column);
    }
  }
  // Reached by a view that is not a table and has no current index, or by a table whose columns
  // are all hidden.
  return model->index(row, 0);
}

}  // namespace orvek::tariff
