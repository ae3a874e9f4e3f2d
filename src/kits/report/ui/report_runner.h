#pragma once

#include <QPointer>
#include <QWidget>

#include "kits/report/report_run.h"

class QPrinter;

namespace orvek::report {

// Message boxes, previewer and printer of a report run as windows. Tests derive
// from it to script the answers or to look into the previewer. GUI thread only.
class WidgetReportDialogs : public ReportDialogs {
 public:
  explicit WidgetReportDialogs(QWidget* parent = nullptr) : parent_(parent) {}

  Answer ask(const MessageBoxText& question) override;
  void notify(const MessageBoxText& notice) override;
  std::optional<PrintJob> preview(const PageList& pages, const QString& jobTitle) override;
  Status print(const PageList& pages, const PrintJob& job, const QString& jobTitle) override;

 protected:
  QWidget* parent() const { return parent_; }

 private:
  QPointer<QWidget> parent_;
};

// Sends the pages of the job (range, copies) to an already set-up printer, one
// paper page per page, scaled to the printer's paper.
Status printPages(const PageList& pages, const PrintJob& job, QPrinter& printer);

// Runs a report on the caller's thread: the progress window drives it modally,
// then the pages go to the previewer (and from there to the printer) or to the
// PDF file of the request. Returns when the output is done or abandoned; the
// working folder is the caller's again on return. Without `dialogs` the windows
// of WidgetReportDialogs are used.
ReportOutcome runReport(Report& report, DrivingRows& rows, const ReportRequest& request,
                        ReportDialogs* dialogs = nullptr, QWidget* parent = nullptr);

}  // namespace orvek::report
