#pragma once

#include <QString>

#include "kits/report/report_run.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::tariff {

// Runs `RepFraccionesUSA` for a US code without dots on the caller's thread:
// progress window, then the previewer (ReportRequest::preview()) or the PDF
// file an explicit request names. `dialogs` replaces the message boxes and the
// previewer (tests); nullptr uses the windows.
report::ReportOutcome runRepFraccionesUSA(
    data::DataContext& context, const QString& code,
    const report::ReportRequest& request = report::ReportRequest::preview(), QWidget* parent = nullptr,
    report::ReportDialogs* dialogs = nullptr);

}  // namespace orvek::tariff
