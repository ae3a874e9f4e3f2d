#pragma once

#include "kits/report/report_run.h"
#include "measures/rep_prosec.h"

class QWidget;

namespace orvek::measures {

// Runs `RepProsec` on the caller's thread: progress window ("Imprimiendo", no
// Cancel button; Esc asks), then the previewer, from which the user may print.
// Returns when the previewer is closed or the run ends without output.
// `dialogs` replaces the message boxes and the previewer (tests); nullptr uses the
// windows.
report::ReportOutcome runRepProsec(data::DataContext& context, const RepProsecParameters& parameters,
                                   QWidget* parent = nullptr, report::ReportDialogs* dialogs = nullptr);

}  // namespace orvek::measures
