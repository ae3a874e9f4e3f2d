#include "measures/ui/rep_prosec_runner.h"

#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"

namespace orvek::measures {

output::ReportOutcome runRepProsec(data::DataContext& context, const RepProsecParameters& parameters,
                                   QWidget* parent, output::ReportDialogs* dialogs) {
  RepProsec report(context, parameters);
  output::ConfigurationRows rows(context);
  return output::runReport(report, rows, output::ReportRequest::preview(), dialogs, parent);
}

}  // namespace orvek::measures
