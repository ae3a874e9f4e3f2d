#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "kits/report/report_run.h"

class QWidget;

namespace orvek::report {

// What a window hands to the mail window when it opens it. A field given
// replaces what the mail window's entry holds ("Para:", "Titulo:", "Adjunto:",
// the body); a field left out keeps what the user left there last time (the
// program keeps those entries between openings).
struct MailRequest {
  std::optional<QString> to;  // recipients, separated by commas or semicolons; empty text empties "Para:"
  std::optional<QString> subject;
  std::optional<QStringList> attachments;  // full paths
  std::optional<QString> body;

  // The request for the PDF that a report run has just written for `written`:
  // the file as the attachment and `emailSubject` as the subject. With
  // `withRecipient` (the quotation window) `emailTo` replaces "Para:", also when
  // it is empty; without it (the tariff browses) "Para:" keeps the last one.
  static MailRequest forReport(const ReportRequest& written, bool withRecipient) {
    MailRequest r;
    r.attachments = QStringList{written.pdfFile};
    r.subject = written.emailSubject;
    if (withRecipient) r.to = written.emailTo;
    return r;
  }
};

// Opens the mail window modally over `parent` and returns when the user closed
// it. GUI thread. The frame hands this to the windows that mail their reports.
using MailCall = std::function<void(QWidget* parent, const MailRequest& request)>;

}  // namespace orvek::report
