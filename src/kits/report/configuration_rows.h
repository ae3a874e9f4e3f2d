#pragma once

#include "kits/report/report_run.h"

namespace orvek::data {
class DataContext;
class Table;
}  // namespace orvek::data

namespace orvek::report {

// The rows of the configuration table sConfiguracion as the driving rows of a
// report run (the table holds one row, so a report's body runs once). Each row's
// fields are handed over by their labels (FECHAULTIMAACT, EMPRESA, ...). Reads
// through the context's sConfiguracion table object; belongs to the context's thread.
class ConfigurationRows : public DrivingRows {
 public:
  explicit ConfigurationRows(data::DataContext& context);

  QString tableName() const override { return QStringLiteral("sConfiguracion"); }
  qint64 size() override;
  Status open() override;
  Result<std::optional<DrivingRow>> next() override;
  void close() override;

 private:
  data::Table& table_;
  bool opened_ = false;
};

}  // namespace orvek::report
