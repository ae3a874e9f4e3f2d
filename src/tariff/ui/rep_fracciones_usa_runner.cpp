/*
 * Builds the report for one US code and its configuration rows on the caller's data context, then
 * passes both to the shared report run.
 */
#include "tariff/ui/rep_fracciones_usa_runner.h"

#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "tariff/rep_fracciones_usa.h"

namespace orvek::tariff {

report::ReportOutcome runRepFraccionesUSA(data::DataContext& context, const QString& code,
                                          const report::ReportRequest& request, QWidget* parent,
                                          report::ReportDialogs* dialogs) {
  RepFraccionesUSA report(context, code);
  report::ConfigurationRows rows(context);
  // The request is const, so the PDF metadata goes into a copy, replacing what the caller set
  // there.
  report::ReportRequest withMetadata = request;
  withMetadata.pdfMetadata = RepFraccionesUSA::pdfMetadata();
  return report::runReport(report, rows, withMetadata, dialogs, parent);
}

}  // namespace orvek::tariff
