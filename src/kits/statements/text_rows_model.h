#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "kits/statements/column_def.h"
#include "kits/statements/statement_runner.h"

namespace orvek::statements {

// Role of a list's horizontal header data that gives a column's group heading
// (one heading over several neighbouring columns).
inline constexpr int kGroupHeadingRole = Qt::UserRole + 1;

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
