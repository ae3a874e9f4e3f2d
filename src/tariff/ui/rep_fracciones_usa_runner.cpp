#include "tariff/ui/rep_fracciones_usa_runner.h"

#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "tariff/rep_fracciones_usa.h"

namespace orvek::tariff {

output::ReportOutcome runRepFraccionesUSA(data::DataContext& context, const QString& code,
                                          const output::ReportRequest& request, QWidget* parent,
                                          output::ReportDialogs* dialogs) {
  RepFraccionesUSA report(context, code);
  output::ConfigurationRows rows(context);
  output::ReportRequest withMetadata = request;
  withMetadata.pdfMetadata = RepFraccionesUSA::pdfMetadata();
  return output::runReport(report, rows, withMetadata, dialogs, parent);
}

}  // namespace orvek::tariff
