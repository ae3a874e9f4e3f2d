/*
 * Fills the set of calls through which the report actions reach a browse window: notices, save
 * dialog, mail and report. It also tells which of the actions can be offered, judged by which
 * services the context holds.
 */
#include "tariff/ui/line_report_calls.h"

#include "platform/program_paths.h"

namespace orvek::tariff {

LineReportCalls lineReportCalls(const TariffWindowContext& context, data::DataContext& data,
                                QWidget* window) {
  LineReportCalls calls;
  calls.programFolder = platform::programFolder();
  calls.parent = window;
  // The lambdas keep their own copy of the context, so the caller's context may go away; `window`
  // is a plain pointer and may not.
  calls.notice = [context, window](const QString& title, const QString& text) {
    context.notice(window, title, text);
  };
  calls.reporter = context.lineReporter.get();
  calls.data = &data;
  calls.chooseSaveFile = [context, window](const QString& start) {
    return context.fileDialog(window, QStringLiteral("Guardar Archivo"),
                              QStringLiteral("Archivos PDF (*.pdf)"), start, true);
  };
  calls.mail = context.mail;
  return calls;
}

bool lineReportOffered(const TariffWindowContext& context) { return static_cast<bool>(context.lineReporter); }

bool lineMailOffered(const TariffWindowContext& context) {
  return static_cast<bool>(context.lineReporter) && static_cast<bool>(context.mail);
}

}  // namespace orvek::tariff
