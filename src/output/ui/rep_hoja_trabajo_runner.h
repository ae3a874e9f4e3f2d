#pragma once

#include <QString>

#include "kits/report/report_run.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::output {

// Runs `RepHojaTrabajo` for sheet `folio` on `context`, on the caller's
// thread: progress window, then the previewer, from which the user may print.
// `dialogs` replaces the message boxes and the previewer (tests); nullptr uses
// the windows.
report::ReportOutcome runRepHojaTrabajo(data::DataContext& context, const QString& folio,
                                        QWidget* parent = nullptr, report::ReportDialogs* dialogs = nullptr);

// As runRepHojaTrabajo, on a data context of its own over the catalogue's
// database (the catalogue's own when the connection cannot be opened again),
// so that the catalogue's buffers are left as they stand.
report::ReportOutcome runRepHojaTrabajoOnOwnContext(data::DataContext& catalogue, const QString& folio,
                                                    QWidget* parent = nullptr,
                                                    report::ReportDialogs* dialogs = nullptr);

}  // namespace orvek::output
