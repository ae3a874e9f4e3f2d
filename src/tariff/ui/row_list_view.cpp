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

}  // namespace orvek::tariff
