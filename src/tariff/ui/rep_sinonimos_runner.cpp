#include "tariff/ui/rep_sinonimos_runner.h"

#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "tariff/rep_sinonimos.h"

namespace orvek::tariff {

output::ReportOutcome runRepSinonimos(data::DataContext& context, QWidget* parent,
                                      output::ReportDialogs* dialogs, QDate today) {
  RepSinonimos report(context, today);
  output::ConfigurationRows rows(context);
  return output::runReport(report, rows, output::ReportRequest::preview(), dialogs, parent);
}

}  // namespace orvek::tariff
