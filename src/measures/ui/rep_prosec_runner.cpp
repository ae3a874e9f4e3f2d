/*
 * Runs the PROSEC report as a preview and returns its outcome; the report and its configuration
 * rows are locals that live only for the call.
 */
#include "measures/ui/rep_prosec_runner.h"

#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"

namespace orvek::measures {

report::ReportOutcome runRepProsec(data::DataContext& context, const RepProsecParameters& parameters,
                                   QWidget* parent, report::ReportDialogs* dialogs) {
  RepProsec report(context, parameters);
  report::ConfigurationRows rows(context);
  return report::runReport(report, rows, report::ReportRequest::preview(), dialogs, parent);
}

}  // namespace orvek::measures
