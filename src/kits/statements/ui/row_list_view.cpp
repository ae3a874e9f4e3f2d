#include "kits/statements/ui/row_list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include "kits/statements/text_rows_model.h"

namespace orvek::statements {

void setUpRowList(QTableView* view) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->setItemDelegate(new CutTextTooltipDelegate(view));
}

void standOnRow(QTableView* list, int row) {
  const QModelIndex target = shownIndexOfRow(list, row);
  if (!target.isValid()) return;
  if (list->currentIndex() != target) list->setCurrentIndex(target);
  list->scrollTo(target);
}

void fitColumnsToTexts(QTableView* view, int maxCharacters) {
  const QAbstractItemModel* model = view->model();
  if (!model) return;
  QHeaderView* header = view->horizontalHeader();
  const int widest = view->fontMetrics().averageCharWidth() * maxCharacters;
  for (int column = 0; column < model->columnCount(); ++column) {
    if (view->isColumnHidden(column)) continue;
    const int wanted = qMax(header->sectionSizeHint(column),
                            static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
    view->setColumnWidth(column, qMin(wanted, widest));
  }
}

void fitColumnToWidestText(QTableView* view, int column) {
  const QAbstractItemModel* model = view->model();
  if (!model || column < 0 || column >= model->columnCount() || view->isColumnHidden(column)) return;
  const QFontMetrics metrics = view->fontMetrics();
  int widestRow = -1;
  int widest = -1;
  // Codes repeat from row to row (a line and its suffixes): each text is measured once.
  QSet<QString> measured;
  // A list of texts is read directly rather than through a value per row.
  const auto* texts = qobject_cast<const TextRowsModel*>(model);
  const int source = texts ? texts->columns()[static_cast<size_t>(column)].source : -1;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString text = texts ? texts->text(row, source) : model->index(row, column).data().toString();
    const qsizetype before = measured.size();
    measured.insert(text);
    if (measured.size() == before) continue;
    const int advance = metrics.horizontalAdvance(text);
    if (advance > widest) {
      widest = advance;
      widestRow = row;
    }
  }
  int wanted = view->horizontalHeader()->sectionSizeHint(column);
  if (widestRow >= 0)
    wanted = qMax(
        wanted, view->sizeHintForIndex(model->index(widestRow, column)).width() + (view->showGrid() ? 1 : 0));
  if (wanted > view->columnWidth(column)) view->setColumnWidth(column, wanted);
}

bool CutTextTooltipDelegate::isCut(const QStyleOptionViewItem& option, const QString& text) {
  if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) return true;
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
  return option.fontMetrics.horizontalAdvance(text) + 2 * margin > option.rect.width();
}

bool CutTextTooltipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!event || event->type() != QEvent::ToolTip || !index.isValid() || index.data(Qt::ToolTipRole).isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty() && isCut(option, text)) {
    QToolTip::showText(event->globalPos(), text, view, option.rect);
  } else {
    QToolTip::hideText();
  }
  return true;
}

}  // namespace orvek::statements
