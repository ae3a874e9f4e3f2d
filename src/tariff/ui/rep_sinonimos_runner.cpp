/*
 * Runs the report for the given date, always as a preview; the report and its configuration rows
 * share the caller's data context and live until the run returns.
 */
#include "tariff/ui/rep_sinonimos_runner.h"

#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "tariff/rep_sinonimos.h"

namespace orvek::tariff {

report::ReportOutcome runRepSinonimos(data::DataContext& context, QWidget* parent,
                                      report::ReportDialogs* dialogs, QDate today) {
  RepSinonimos report(context, today);
  report::ConfigurationRows rows(context);
  return report::runReport(report, rows, report::ReportRequest::preview(), dialogs, parent);
}

}  // namespace orvek::tariff
