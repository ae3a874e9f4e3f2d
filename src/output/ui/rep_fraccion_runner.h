#pragma once

#include <QString>
#include <QtGlobal>

#include "data/sys_id.h"
#include "kits/report/report_run.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::output {

// Runs `RepFraccion` for the sFracciones row with SYSID `sysid` on the caller's
// thread: the progress window, then the previewer (ReportRequest::preview())
// or, for ReportRequest::pdf(file, subject), the named PDF file without
// preview; the outcome says whether the file was written (pdfWritten) or why
// not (outputError). `picture`: the goods' picture the caller shows, if any.
// `dialogs` replaces the message boxes and the previewer (tests); nullptr uses
// the windows. The logo's relative path is found below the program folder.
report::ReportOutcome runRepFraccion(data::DataContext& context, data::SysId sysid,
                                     const report::ReportRequest& request,
                                     report::ReportDialogs* dialogs = nullptr, QWidget* parent = nullptr,
                                     const QString& picture = {});

}  // namespace orvek::output
