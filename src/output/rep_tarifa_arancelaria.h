#pragma once

#include <QDate>
#include <QString>

#include "kits/report/report_layout.h"
#include "kits/report/report_run.h"
#include "output/tarifa_statements.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::output {

// `RepTarifaArancelaria`: the Mexican tariff as a printed list, every level
// (chapters, headings, subheadings and lines) of a line range, a chapter range
// or the whole tariff, in `FRACCION` order, one detail band and one progress
// step per row, under the title "Tarifa Arancelaria Mexicana" with today's date,
// the date of the last data update and "Página" numbers. Always previews.
// Reads through the context's gSQLFile; belongs to the context's thread.
class RepTarifaArancelaria : public report::Report {
 public:
  RepTarifaArancelaria(data::DataContext& context, TarifaRange range, QDate today = QDate::currentDate());

  QString procedureName() const override { return QStringLiteral("RepTarifaArancelaria"); }
  const report::ReportLayout& layout() override { return layout_; }
  void prepare(report::ReportRun& run) override;
  void layoutOpened(report::ReportRun& run, const report::DrivingRow& row) override;
  void body(report::ReportRun& run, const report::DrivingRow& row) override;
  void closed() override;

 private:
  data::DataContext& context_;
  TarifaRange range_;
  QDate today_;
  QString callerProcedure_;
  bool named_ = false;
  QString actualDate_;
  QString lastActDate_;
  // SFRACC:FRACCIONPUNTO, DESCRIPCION, UMABREVIACION, ADVIMPOTXT, ADVEXPOTXT, DOF of the row printed.
  QString fields_[6];
  report::ReportLayout layout_;
  report::ReportBand detail_;
};

}  // namespace orvek::output
