/*
 * Feeds a Qt table view from a catalogue statement, appending pages to `rows_` as they are needed.
 * load() starts a view over, and fetchMore(), fetchThrough() and locate() all extend it through
 * readPage(), which takes the number of rows held as the next offset. `atEnd_` stops further
 * reading after a short page or an error, until the next load().
 */
#include "quotation/sat_rows_model.h"

namespace orvek::quotation {

SatRowsModel::SatRowsModel(const SatCatalogueDef& def, data::SqlForms forms,
                           std::shared_ptr<statements::StatementRunner> runner, QObject* parent)
    : QAbstractTableModel(parent), def_(def), forms_(std::move(forms)), runner_(std::move(runner)) {}

Status SatRowsModel::load(const SatView& view) {
  // The reset ends before the first page is read, because readPage() announces its rows with its
  // own insert notification and the two must not nest.
  beginResetModel();
  view_ = view;
  rows_.clear();
  atEnd_ = false;
  endResetModel();
  const Status s = readPage();
  if (!s) atEnd_ = true;
  return s;
}

Status SatRowsModel::readPage() {
  if (atEnd_) return {};
  const int offset = static_cast<int>(rows_.size());
  auto page = runner_->run(satPageStatement(forms_, def_, view_, offset, kPageRows));
  if (!page) {
    // Without this the view would ask for the refused page again whenever it scrolled.
    atEnd_ = true;
    return page.error();
  }
  statements::TextRows& rows = page.value();
  // A full page may still be the last one: with exactly 400 rows, a third, empty read sets the
  // end.
  atEnd_ = static_cast<int>(rows.size()) < kPageRows;
  if (!rows.empty()) {
    // Qt expects an inclusive last row, so an empty page must not get here.
    beginInsertRows({}, offset, offset + static_cast<int>(rows.size()) - 1);
    for (QStringList& r : rows) rows_.push_back(std::move(r));
    endInsertRows();
  }
  return {};
}

Status SatRowsModel::fetchThrough(int row) {
  // Ends because a page either adds rows or sets `atEnd_`. Asking for row 450 with 200 rows held
  // reads two pages, up to 600.
  while (!atEnd_ && row >= static_cast<int>(rows_.size())) {
    if (Status s = readPage(); !s) return s;
  }
  return {};
}

Result<int> SatRowsModel::locate(const QString& text) {
  if (rows_.empty()) return -1;
  if (text.isEmpty()) return 0;
  const auto statement = satPositionStatement(forms_, def_, view_, text);
  if (!statement) return -1;
  auto count = runner_->run(*statement);
  if (!count) return count.error();
  const int before = static_cast<int>(statements::firstNumber(*count));
  if (Status s = fetchThrough(before); !s) return s.error();
  // When all rows come before the text, the count equals the number of rows, one past the last.
  return qMin(before, static_cast<int>(rows_.size()) - 1);
}

QString SatRowsModel::text(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  return rows_[static_cast<size_t>(row)].value(column);
}

int SatRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SatRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(def_.columns.size()) + 1;
}

QVariant SatRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int c = index.column();
  if (role == Qt::DisplayRole || role == Qt::EditRole) return text(index.row(), c);
  if (role == Qt::ToolTipRole) {
    const QString t = text(index.row(), c);
    return t.size() > 40 ? QVariant(t) : QVariant();
  }
  // Column 0 is SYSID and has no definition, hence the shift by one.
  if (role == Qt::TextAlignmentRole && c > 0 && def_.columns[static_cast<size_t>(c - 1)].number)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant SatRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == 0) return QStringLiteral("SYSID");
  if (section < 0 || section > static_cast<int>(def_.columns.size())) return {};
  return def_.columns[static_cast<size_t>(section - 1)].heading;
}

bool SatRowsModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void SatRowsModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid()) return;
  // fetchMore() cannot return a status, so the error leaves by signal.
  if (Status s = readPage(); !s) emit readFailed(s.error().text());
}

}  // namespace orvek::quotation
