/*
 * Runs the work sheet report as a preview, either on the context given or on a second one opened
 * over the same database. The second function only settles which context is used and then calls
 * the first, so the report is built and run in one place.
 */
#include "output/ui/rep_hoja_trabajo_runner.h"

#include "data/background_reader.h"
#include "data/data_context.h"
#include "kits/report/configuration_rows.h"
#include "kits/report/ui/report_runner.h"
#include "output/rep_hoja_trabajo.h"
#include "platform/program_paths.h"

namespace orvek::output {

report::ReportOutcome runRepHojaTrabajo(data::DataContext& context, const QString& folio, QWidget* parent,
                                        report::ReportDialogs* dialogs) {
  RepHojaTrabajo report(context, folio, platform::programFolder());
  report::ConfigurationRows rows(context);
  return report::runReport(report, rows, report::ReportRequest::preview(), dialogs, parent);
}

report::ReportOutcome runRepHojaTrabajoOnOwnContext(data::DataContext& catalogue, const QString& folio,
                                                    QWidget* parent, report::ReportDialogs* dialogs) {
  // Counts up for as long as the program runs, so that each context gets a name of its own:
  // RepHojaTrabajo-1, then RepHojaTrabajo-2.
  static int serial = 0;
  if (data::BackgroundReader::canReadInBackground(catalogue)) {
    auto own = catalogue.forThread(QStringLiteral("RepHojaTrabajo-%1").arg(++serial));
    if (own) {
      (*own)->setReporter(catalogue.reporter());
      (*own)->setTrace(catalogue.sharedTrace());
      return runRepHojaTrabajo(**own, folio, parent, dialogs);
    }
  }
  return runRepHojaTrabajo(catalogue, folio, parent, dialogs);
}

}  // namespace orvek::output
