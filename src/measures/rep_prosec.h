#pragma once

#include <QImage>
#include <QString>

#include "data/statement.h"
#include "kits/report/report_layout.h"
#include "kits/report/report_run.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::measures {

// What VentProsec hands RepProsec: the range bounds, the article ("4" or "5"),
// the sector key and whether every line of the sector prints.
struct RepProsecParameters {
  QString upper;
  QString lower;
  QString article;
  QString sector;
  bool allLines = true;
};

// `RepProsec`: the PROSEC rates of one sector under one article, seven line-and-rate
// pairs across each row of the page, under a header with the company's name and
// address, the two logos of the working folder and the title line. Always
// previews. Reads through the context's gSQLFile; belongs to the context's thread.
class RepProsec : public report::Report {
 public:
  // Layout measures, thousandths of an inch.
  static constexpr double kBandWidth = 1115;
  static constexpr double kBandHeight = 188;

  RepProsec(data::DataContext& context, RepProsecParameters parameters);

  QString procedureName() const override { return QStringLiteral("RepProsec"); }
  const report::ReportLayout& layout() override { return layout_; }
  void prepare(report::ReportRun& run) override;
  void layoutOpened(report::ReportRun& run, const report::DrivingRow& row) override;
  void body(report::ReportRun& run, const report::DrivingRow& row) override;
  void closed() override;

  const QString& title() const { return title_; }
  const QString& address() const { return address_; }

 private:
  data::DataContext& context_;
  data::SqlForms forms_;
  RepProsecParameters parameters_;
  QString callerProcedure_;
  bool named_ = false;
  QString company_;
  QString address_;  // LOC:DOMICILIO
  QString title_;    // LOC:TITULO
  QString fraccion_;
  QString tasa_;
  report::ReportLayout layout_;
  report::ReportBand detail_;
};

}  // namespace orvek::measures
