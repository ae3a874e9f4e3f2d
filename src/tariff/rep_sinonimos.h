#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "kits/report/report_layout.h"
#include "kits/report/report_run.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::tariff {

// `RepSinonimos`: every row of sSinonimosFraccion (line, synonym, part number) in
// SysID order under the title "Mis Fracciones", with today's date, the date of the
// last data update and "Página" numbers. Always previews. Reads through the
// context's gSQLFile; belongs to the context's thread.
class RepSinonimos : public report::Report {
 public:
  explicit RepSinonimos(data::DataContext& context, QDate today = QDate::currentDate());

  QString procedureName() const override { return QStringLiteral("RepSinonimos"); }
  const report::ReportLayout& layout() override { return layout_; }
  bool noticeWhenStoppedWithoutOutput() const override { return true; }
  void prepare(report::ReportRun& run) override;
  void layoutOpened(report::ReportRun& run, const report::DrivingRow& row) override;
  void body(report::ReportRun& run, const report::DrivingRow& row) override;
  void closed() override;

 private:
  data::DataContext& context_;
  QDate today_;
  QString callerProcedure_;  // the context's procedure name before the run
  bool named_ = false;
  QString actualDate_;   // LOC:ACTUALDATE as shown
  QString lastActDate_;  // LOC:LASTACTDATE as shown
  QString fraccion_;     // SSINFRACC:FRACCION of the row being printed
  QString sinonimo_;     // SSINFRACC:SINONIMO
  QString parte_;        // SSINFRACC:PARTE
  report::ReportLayout layout_;
  report::ReportBand detail_;
};

}  // namespace orvek::tariff
