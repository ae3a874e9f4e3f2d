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

void TextRowsModel::stableSortBy(int source) {
  // Compared in place: a row's text is not copied for each comparison.
  static const QString none;
  auto key = [source](const QStringList& row) -> const QString& {
    return source >= 0 && source < row.size() ? row.at(source) : none;
  };
  auto before = [&key](const QStringList& a, const QStringList& b) { return key(a) < key(b); };
  beginResetModel();
  // Lists usually come in that order already, or in a few stretches of it
  // (read in the order of another column): the stretches in order are merged
  // two at a time, each merge keeping equal rows in their order. A list in
  // order is one pass over it.
  std::vector<std::size_t> runs{0};
  for (std::size_t i = 1; i < rows_.size(); ++i)
    if (before(rows_[i], rows_[i - 1])) runs.push_back(i);
  runs.push_back(rows_.size());
  while (runs.size() > 2) {
    std::vector<std::size_t> merged{0};
    std::size_t r = 0;
    for (; r + 2 < runs.size(); r += 2) {
      std::inplace_merge(rows_.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                         rows_.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                         rows_.begin() + static_cast<std::ptrdiff_t>(runs[r + 2]), before);
      merged.push_back(runs[r + 2]);
    }
    if (r + 1 < runs.size()) merged.push_back(runs.back());  // the last stretch, without a partner
    runs = std::move(merged);
  }
  endResetModel();
}

void TextRowsModel::setRow(int row, QStringList values) {
  if (row < 0 || row >= rowCount()) return;
  rows_[row] = std::move(values);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString TextRowsModel::text(int row, int source) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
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
  if (role == Qt::TextAlignmentRole && index.column() < static_cast<int>(alignments_.size()) &&
      alignments_[index.column()] != Qt::Alignment())
    return QVariant::fromValue(alignments_[index.column()]);
  return {};
}

void TextRowsModel::setColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  if (alignments_.size() < columns_.size()) alignments_.resize(columns_.size());
  alignments_[column] = alignment;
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
