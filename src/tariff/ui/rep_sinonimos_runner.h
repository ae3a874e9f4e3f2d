#pragma once

#include <QDate>

#include "kits/report/report_run.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::tariff {

// Runs `RepSinonimos` on the caller's thread: progress window, then the previewer,
// from which the user may print. Returns when the previewer is closed or the run
// ends without output. `dialogs` replaces the message boxes and the previewer
// (tests); nullptr uses the windows.
report::ReportOutcome runRepSinonimos(data::DataContext& context, QWidget* parent = nullptr,
                                      report::ReportDialogs* dialogs = nullptr,
                                      QDate today = QDate::currentDate());

}  // namespace orvek::tariff
