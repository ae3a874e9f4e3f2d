/*
 * Feeds the configuration table to a report run as driving rows: open() readies the table, next()
 * copies one record into a label-keyed row, and close() allows a fresh open().
 */
#include "kits/report/configuration_rows.h"

#include "data/data_context.h"
#include "data/table.h"

namespace orvek::report {

ConfigurationRows::ConfigurationRows(data::DataContext& context)
    : table_(context.table(QStringLiteral("sConfiguracion"))) {}

qint64 ConfigurationRows::size() {
  if (!table_.isOpen()) return 1;
  // A failed count and a count of zero both answer 1, as a closed table does, so the size is never
  // below 1.
  const Result<qint64> rows = table_.records();
  return rows && *rows > 0 ? *rows : 1;
}

Status ConfigurationRows::open() {
  if (!opened_) {
    if (!table_.open()) return Error{};  // the data layer has said why
    opened_ = true;
  }
  Status ordered = table_.setOrder();
  if (!ordered.ok()) return ordered;
  return {};
}

Result<std::optional<DrivingRow>> ConfigurationRows::next() {
  if (!opened_) return std::optional<DrivingRow>();
  if (const Status read = table_.tryNext(); !read) {
    // A failed read ends the run with an error; another unsuccessful answer means no more rows.
    if (data::readFailed(read)) return Error{QString(), read.error().detail};
    return std::optional<DrivingRow>();
  }
  DrivingRow row;
  const data::Record& record = table_.record();
  for (int index = 0; index < record.size(); ++index) {
    row.fields.insert(record.def().fields[static_cast<size_t>(index)].label, record.at(index));
  }
  row.bytes = 1;
  return std::optional<DrivingRow>(std::move(row));
}

void ConfigurationRows::close() {
  if (opened_) table_.close();
  opened_ = false;
}

}  // namespace orvek::report
