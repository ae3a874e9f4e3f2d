#pragma once

#include <memory>

#include <QAbstractTableModel>

#include "kits/statements/statement_runner.h"
#include "platform/result.h"
#include "quotation/sat_catalogues.h"

namespace orvek::quotation {

// The rows of a SAT catalogue list, read a page at a time as the list is
// scrolled (the product catalogue has thousands of rows). Column 0 is the
// row's SYSID, then the definition's columns. Belongs to the thread of its
// runner (the GUI thread of the window).
class SatRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kPageRows = 200;

  SatRowsModel(const SatCatalogueDef& def, data::SqlForms forms,
               std::shared_ptr<statements::StatementRunner> runner, QObject* parent = nullptr);

  // Lists the view from its first page. A refused statement leaves the list
  // empty and returns the driver's text as the error's detail.
  Status load(const SatView& view);
  const SatView& view() const { return view_; }
  const SatCatalogueDef& definition() const { return def_; }

  // Reads pages until row `row` is present or the view has no more rows.
  Status fetchThrough(int row);
  // The row of the first row at or after `text` in the view's order (the last
  // row when every row comes before it; 0 for an empty text); -1 when the list
  // is empty or `text` cannot be compared with the order's column.
  Result<int> locate(const QString& text);

  // The text of a row at a column (0: SYSID); empty out of range.
  QString text(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // A later page was refused: the list keeps what it has.
  void readFailed(const QString& driverText);

 private:
  Status readPage();

  SatCatalogueDef def_;
  data::SqlForms forms_;
  std::shared_ptr<statements::StatementRunner> runner_;
  SatView view_;
  statements::TextRows rows_;
  bool atEnd_ = true;
};

}  // namespace orvek::quotation
