/*
 * Shows rows of text as a table model, each column picking one position out of the row through its
 * `source`. The rows change between the begin and end calls of a reset or insertion, or are
 * followed by dataChanged, so that attached views stay in step. Sorting has two parts:
 * stableOrder() works out an order of row numbers, then reorder() checks it and moves the rows.
 */
#include "kits/statements/text_rows_model.h"

#include <algorithm>
#include <iterator>

namespace orvek::statements {

TextRowsModel::TextRowsModel(std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

std::vector<TextRowsModel::Column> TextRowsModel::fromDefs(const std::vector<ColumnDef>& defs) {
  std::vector<Column> out;
  for (size_t i = 0; i < defs.size(); ++i)
    out.push_back({defs[i].heading, static_cast<int>(i), defs[i].hidden, defs[i].group});
  return out;
}

std::vector<TextRowsModel::Column> TextRowsModel::fromStatementColumns(
    const std::vector<StatementColumn>& columns) {
  std::vector<Column> out;
  for (const StatementColumn& c : columns) out.push_back({c.heading, c.source, false, c.group});
  return out;
}

void TextRowsModel::setRows(TextRows rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void TextRowsModel::appendRows(TextRows rows) {
  // An empty part must stop here, or beginInsertRows() would get a last row before the first. With
  // 3 rows held and 2 new ones the range is 3 to 4.
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  if (rows_.empty()) {
    rows_ = std::move(rows);
  } else {
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  endInsertRows();
}

const QString& TextRowsModel::sortText(const QStringList& row, int source) {
  // Returned by reference, so the empty text has to outlive the call.
  static const QString none;
  return source >= 0 && source < row.size() ? row.at(source) : none;
}

void TextRowsModel::stableSortBy(int source) {
  // Compared in place: a row's text is not copied for each comparison.
  reorder(stableOrder(rowCount(), [this, source](int i) -> const QString& {
    return sortText(rows_[static_cast<std::size_t>(i)], source);
  }));
}

bool TextRowsModel::reorder(const std::vector<int>& order) {
  // The whole order is checked before a row is moved: right length, each number in range and none
  // twice. For rows a, b, c the order {2, 0, 1} gives c, a, b, while {0, 0, 1} is refused.
  if (order.size() != rows_.size()) return false;
  std::vector<bool> taken(rows_.size());
  for (int i : order) {
    if (i < 0 || static_cast<std::size_t>(i) >= rows_.size() || taken[static_cast<std::size_t>(i)])
      return false;
    taken[static_cast<std::size_t>(i)] = true;
  }
  beginResetModel();
  TextRows ordered;
  ordered.reserve(rows_.size());
  for (int i : order) ordered.push_back(std::move(rows_[static_cast<std::size_t>(i)]));
  rows_ = std::move(ordered);
  endResetModel();
  return true;
}

void TextRowsModel::setRow(int row, QStringList values) {
  if (row < 0 || row >= rowCount()) return;
  rows_[row] = std::move(values);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString TextRowsModel::text(int row, int source) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  // value() gives an empty text when `source` is negative or past the end of the row.
  return rows_[row].value(source);
}

int TextRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Column& c = columns_[index.column()];
  if (role == Qt::DisplayRole || role == Qt::EditRole) return text(index.row(), c.source);
  // `alignments_` may be shorter than the columns or hold no flags for this one; both leave the
  // choice to the view.
  if (role == Qt::TextAlignmentRole && index.column() < static_cast<int>(alignments_.size()) &&
      alignments_[index.column()] != Qt::Alignment())
    return QVariant::fromValue(alignments_[index.column()]);
  return {};
}

void TextRowsModel::setColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  if (alignments_.size() < columns_.size()) alignments_.resize(columns_.size());
  alignments_[column] = alignment;
  // Without rows there is no cell to name in the signal.
  if (!rows_.empty())
    emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::DisplayRole) return columns_[section].heading;
  if ((role == kGroupHeadingRole || role == Qt::ToolTipRole) && !columns_[section].group.isEmpty())
    return columns_[section].group;
  return {};
}

}  // namespace orvek::statements
