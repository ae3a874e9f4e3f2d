#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "kits/statements/column_def.h"
#include "kits/statements/statement_runner.h"

namespace orvek::statements {

// Role of a list's horizontal header data that gives a column's group heading
// (one heading over several neighbouring columns).
inline constexpr int kGroupHeadingRole = Qt::UserRole + 1;

// The positions 0 .. count - 1 in the order of their texts `text(i)` (a const
// QString&; QString's order, equal texts keeping their order). Lists usually
// come in that order already, or in a few stretches of it (read in the order
// of another column): the stretches in order are merged two at a time, each
// merge keeping equal texts in their order. A list in order is one pass.
template <typename TextOf>
std::vector<int> stableOrder(int count, const TextOf& text) {
  std::vector<int> order(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  auto before = [&text](int a, int b) { return text(a) < text(b); };
  std::vector<std::size_t> runs{0};
  for (std::size_t i = 1; i < order.size(); ++i)
    if (before(order[i], order[i - 1])) runs.push_back(i);
  runs.push_back(order.size());
  while (runs.size() > 2) {
    std::vector<std::size_t> merged{0};
    std::size_t r = 0;
    for (; r + 2 < runs.size(); r += 2) {
      std::inplace_merge(order.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                         order.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]),
                         order.begin() + static_cast<std::ptrdiff_t>(runs[r + 2]), before);
      merged.push_back(runs[r + 2]);
    }
    if (r + 1 < runs.size()) merged.push_back(runs.back());  // the last stretch, without a partner
    runs = std::move(merged);
  }
  return order;
}

// A list of text rows with named columns: each shown column takes one
// position of the row. Hidden columns stay in the rows (the row's SYSID, its
// code) and are read through text(). Belongs to the GUI thread.
class TextRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Column {
    QString heading;
    int source = 0;  // position in the row
    bool hidden = false;
    QString group;  // group heading over this and its neighbours of the same group
  };

  explicit TextRowsModel(std::vector<Column> columns, QObject* parent = nullptr);
  // Columns of a list built from its definitions: column i takes position i.
  static std::vector<Column> fromDefs(const std::vector<ColumnDef>& defs);
  static std::vector<Column> fromStatementColumns(const std::vector<StatementColumn>& columns);

  void setRows(TextRows rows);
  const TextRows& rows() const { return rows_; }
  // Adds rows at the end.
  void appendRows(TextRows rows);
  // Puts the rows in the order of their texts at `source` (QString's order;
  // rows with equal texts keep theirs) and resets the list as setRows() does.
  void stableSortBy(int source);
  // Puts the rows in the order given (row order[i] first to last, as
  // stableOrder() gives it) and resets the list as setRows() does; false, and
  // the rows left as they are, when `order` is not one of the rows' orders.
  bool reorder(const std::vector<int>& order);
  // The text stableSortBy(source) orders a row by.
  static const QString& sortText(const QStringList& row, int source);
  // Replaces one row in place (the list keeps its current row).
  void setRow(int row, QStringList values);
  // The text at a row's source position; empty when out of range.
  QString text(int row, int source) const;
  const std::vector<Column>& columns() const { return columns_; }
  // How the texts of a column are aligned in their cells (default: the view's).
  void setColumnAlignment(int column, Qt::Alignment alignment);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<Column> columns_;
  std::vector<Qt::Alignment> alignments_;  // per column; empty entries: the view's
  TextRows rows_;
};

}  // namespace orvek::statements
