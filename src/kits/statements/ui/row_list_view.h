#pragma once

#include <QFontMetrics>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>

#include "kits/statements/statement_runner.h"
#include "platform/ui/incremental_locator.h"

class QAbstractItemView;
class QModelIndex;
class QTableView;

namespace orvek::statements {

// Sets up a list of whole rows as every tariff list shows them: one row
// selected at a time, read-only, no row numbers, compact rows, and a cell whose
// text does not fit shows the whole text as its tooltip.
void setUpRowList(QTableView* view);

// Sizes the shown columns of a list to their heading and texts, each at most
// `maxCharacters` average characters wide (a longer text is cut and read in
// its tooltip); the last column takes the room left.
void fitColumnsToTexts(QTableView* view, int maxCharacters = 60);

// Widens the shown `column` of a list, when need be, to its widest text over
// every row of the model, not only the rows in view, and to its heading: key
// columns (codes) are never cut.
void fitColumnToWidestText(QTableView* view, int column);

// fitColumnToWidestText for a list whose rows come in parts: each part is
// measured as it arrives (each distinct text once), so that after the last
// part the column is exactly as wide as fitColumnToWidestText would make it.
class WidestTextFit {
 public:
  WidestTextFit(QTableView* view, int column);

  // Measures the column's texts in `rows`, which the view's model (a
  // TextRowsModel) holds, or is about to hold, from `firstRow` on.
  void measure(const TextRows& rows, int firstRow);
  // Measures the rows of the view's model not measured yet.
  void measureNewRows();
  // Widens the column, when need be, to the widest text measured among the
  // model's rows and to its heading.
  void fit() const;

 private:
  bool measures() const;
  void measureText(const QString& text, int row);

  QTableView* view_;
  int column_;
  QFontMetrics metrics_;
  QSet<QString> measured_;
  QString last_;
  int measuredRows_ = 0;
  int widest_ = -1;
  int widestRow_ = -1;
};

// The index by which a list stands on a row (see platform::shownIndexOfRow).
using platform::shownIndexOfRow;

// Makes `row` of the list's model its current row and scrolls it into view;
// nothing when the list does not show that row.
void standOnRow(QTableView* list, int row);

// Draws cells as usual; the tooltip of a cell is the model's own tooltip when
// it has one, else the cell's whole text when that text does not fit in the
// cell (cut or on several lines). Belongs to the GUI thread.
class CutTextTooltipDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // True when `text` cannot be read whole in a cell laid out as `option`.
  static bool isCut(const QStyleOptionViewItem& option, const QString& text);

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace orvek::statements
