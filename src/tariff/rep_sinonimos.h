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
class RepSinonimos : public output::Report {
 public:
  explicit RepSinonimos(data::DataContext& context, QDate today = QDate::currentDate());

  QString procedureName() const override { return QStringLiteral("RepSinonimos"); }
  const output::ReportLayout& layout() override { return layout_; }
  bool noticeWhenStoppedWithoutOutput() const override { return true; }
  void prepare(output::ReportRun& run) override;
  void layoutOpened(output::ReportRun& run, const output::DrivingRow& row) override;
  void body(output::ReportRun& run, const output::DrivingRow& row) override;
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
  output::ReportLayout layout_;
  output::ReportBand detail_;
};

}  // namespace orvek::tariff
