/*
 * Sets up table views that show lists of rows and gives their columns a width that suits their
 * texts. fitColumnsToTexts() works from a size hint per column and caps the width, while
 * WidestTextFit measures row by row, remembers where the widest text stands and then widens the
 * column without a cap. Texts that do not fit are shown whole by the tooltip delegate, which
 * setUpRowList() installs.
 */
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
  // setItemDelegate() does not take ownership, so the view is made the delegate's parent and
  // deletes it.
  view->setItemDelegate(new CutTextTooltipDelegate(view));
}

void standOnRow(QTableView* list, int row) {
  const QModelIndex target = shownIndexOfRow(list, row);
  if (!target.isValid()) return;
  if (list->currentIndex() != target) list->setCurrentIndex(target);
  list->scrollTo(target);
}

namespace {

// What QTableView::sizeHintForColumn gives `column`, with one size hint per
// distinct text: in a list of texts the cells of a column differ only by
// their text. The view's own answer when its rows are not simply the first
// ones from the top (scrolled, hidden or moved rows).
int columnTextsHint(QTableView* view, const TextRowsModel* texts, int column) {
  const QHeaderView* rows = view->verticalHeader();
  const int precision = view->horizontalHeader()->resizeContentsPrecision();
  // A precision of 0 or less stands for the visible rows or all rows, not for a count from the
  // top. The call goes through the base class because QTableView makes sizeHintForColumn()
  // protected; being virtual, it still runs the table's version.
  if (!texts || precision <= 0 || rows->hiddenSectionCount() > 0 || rows->sectionsMoved() ||
      rows->visualIndexAt(0) > 0)
    return static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
  // As the view's own: its style and font first, then the first rows, as
  // many as its header's precision.
  view->ensurePolished();
  const int looked = qMin(precision, texts->rowCount());
  const int source = texts->columns()[static_cast<size_t>(column)].source;
  QSet<QString> measured;
  int hint = 0;
  for (int row = 0; row < looked; ++row) {
    const QModelIndex index = texts->index(row, column);
    if (view->itemDelegateForIndex(index) != view->itemDelegate())
      return static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
    const qsizetype before = measured.size();
    measured.insert(texts->text(row, source));
    // The set did not grow, so an earlier row had the same text.
    if (measured.size() == before) continue;
    hint = qMax(hint, view->sizeHintForIndex(index).width());
  }
  return view->showGrid() ? hint + 1 : hint;
}

}  // namespace

void fitColumnsToTexts(QTableView* view, int maxCharacters) {
  const QAbstractItemModel* model = view->model();
  if (!model) return;
  QHeaderView* header = view->horizontalHeader();
  // With an average character 7 pixels wide and 60 characters, a column gets at most 420 pixels,
  // even if its heading needs more.
  const int widest = view->fontMetrics().averageCharWidth() * maxCharacters;
  const auto* texts = qobject_cast<const TextRowsModel*>(model);
  for (int column = 0; column < model->columnCount(); ++column) {
    if (view->isColumnHidden(column)) continue;
    const int wanted = qMax(header->sectionSizeHint(column), columnTextsHint(view, texts, column));
    view->setColumnWidth(column, qMin(wanted, widest));
  }
}

void fitColumnToWidestText(QTableView* view, int column) {
  WidestTextFit fit(view, column);
  fit.measureNewRows();
  fit.fit();
}

WidestTextFit::WidestTextFit(QTableView* view, int column)
    : view_(view), column_(column), metrics_(view->fontMetrics()) {}

bool WidestTextFit::measures() const {
  const QAbstractItemModel* model = view_->model();
  return model && column_ >= 0 && column_ < model->columnCount() && !view_->isColumnHidden(column_);
}

// Keeps the row of the widest text as well as its width, because fit() asks the view for that
// cell's full size hint. An empty text at the start equals `last_` and is skipped, so a column of
// empty texts is left to its heading.
void WidestTextFit::measureText(const QString& text, int row) {
  // Codes repeat from row to row (a line and its suffixes): each text is measured once.
  if (text == last_) return;
  last_ = text;
  const qsizetype before = measured_.size();
  measured_.insert(text);
  if (measured_.size() == before) return;
  const int advance = metrics_.horizontalAdvance(text);
  if (advance > widest_) {
    widest_ = advance;
    widestRow_ = row;
  }
}

// Reads the texts from `rows` itself, so it can run before the model takes them. Parts must follow
// on without gaps, as everything before the new end counts as measured: 200 rows from row 200 on
// move `measuredRows_` to 400.
void WidestTextFit::measure(const TextRows& rows, int firstRow) {
  const auto* texts = qobject_cast<const TextRowsModel*>(view_->model());
  if (!texts || !measures()) return;
  const int source = texts->columns()[static_cast<size_t>(column_)].source;
  for (size_t i = 0; i < rows.size(); ++i) measureText(rows[i].value(source), firstRow + static_cast<int>(i));
  measuredRows_ = qMax(measuredRows_, firstRow + static_cast<int>(rows.size()));
}

void WidestTextFit::measureNewRows() {
  if (!measures()) return;
  const QAbstractItemModel* model = view_->model();
  // A list of texts is read directly rather than through a value per row.
  const auto* texts = qobject_cast<const TextRowsModel*>(model);
  const int source = texts ? texts->columns()[static_cast<size_t>(column_)].source : -1;
  const int rows = model->rowCount();
  // Starts after what is already covered: with 400 rows measured and 450 in the model, rows 400 to
  // 449 are read.
  for (int row = measuredRows_; row < rows; ++row)
    measureText(texts ? texts->text(row, source) : model->index(row, column_).data().toString(), row);
  measuredRows_ = qMax(measuredRows_, rows);
}

// Widens the column but does not narrow it. `widestRow_` is a row number, so the rows must keep
// their places between measuring and this call.
void WidestTextFit::fit() const {
  if (!measures()) return;
  const QAbstractItemModel* model = view_->model();
  int wanted = view_->horizontalHeader()->sectionSizeHint(column_);
  // The widest row may not be in the model yet; then the heading alone decides.
  if (widestRow_ >= 0 && widestRow_ < model->rowCount())
    wanted = qMax(wanted, view_->sizeHintForIndex(model->index(widestRow_, column_)).width() +
                              (view_->showGrid() ? 1 : 0));
  if (wanted > view_->columnWidth(column_)) view_->setColumnWidth(column_, wanted);
}

bool CutTextTooltipDelegate::isCut(const QStyleOptionViewItem& option, const QString& text) {
  // A text with line breaks counts as cut however wide the cell is.
  if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) return true;
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
  // With a margin of 3 on each side, a text 95 wide needs 101 and is cut in a cell of 100.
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
    // Takes away a tooltip still showing from another cell.
    QToolTip::hideText();
  }
  return true;
}

}  // namespace orvek::statements
