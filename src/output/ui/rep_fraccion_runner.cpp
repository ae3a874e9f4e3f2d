/*
 * Builds the `RepFraccion` report and the configuration rows on the caller's data context, adds
 * the program folder, and hands both to the shared report runner, whose outcome goes back to the
 * caller unchanged.
 */
#include "output/ui/rep_fraccion_runner.h"

#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "output/rep_fraccion.h"
#include "platform/program_paths.h"

namespace orvek::output {

report::ReportOutcome runRepFraccion(data::DataContext& context, data::SysId sysid,
                                     const report::ReportRequest& request, report::ReportDialogs* dialogs,
                                     QWidget* parent, const QString& picture) {
  RepFraccion report(context, sysid, picture, platform::programFolder());
  report::ConfigurationRows rows(context);
  return report::runReport(report, rows, request, dialogs, parent);
}

}  // namespace orvek::output
