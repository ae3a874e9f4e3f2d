#pragma once

class QAbstractItemView;
class QModelIndex;
class QTableView;

namespace orvek::tariff {

// Sets up a list of whole rows as every tariff list shows them: one row
// selected at a time, read-only, no row numbers, compact rows.
void setUpRowList(QTableView* view);

// The index by which a list stands on `row`: in its current column when that
// column is shown, else in its first shown column (a list cannot show or
// scroll to a cell of a hidden column). Invalid when the row is out of range.
QModelIndex shownIndexOfRow(const QAbstractItemView* view, int row);

}  // namespace orvek::tariff
