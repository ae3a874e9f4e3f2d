#pragma once

#include "tariff/line_report_actions.h"
#include "tariff/ui/tariff_window_context.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::tariff {

// The calls of the report actions for a tariff browse `window`: messages
// through the context's notice, the line report through its lineReporter on
// `data` (the browse's data context), the save dialog "Guardar Archivo"
// ("Archivos PDF (*.pdf)", through the context's fileDialog) and the mail window through the context's mail.
// The program folder is platform::programFolder(). GUI thread; `data` and `window` must outlive the calls.
LineReportCalls lineReportCalls(const TariffWindowContext& context, data::DataContext& data, QWidget* window);

// True when "Imprimir" can run (a line report is at hand), and when "Correo"
// can (the line report and the mail window).
bool lineReportOffered(const TariffWindowContext& context);
bool lineMailOffered(const TariffWindowContext& context);

}  // namespace orvek::tariff
