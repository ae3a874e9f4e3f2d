#pragma once

#include <QMutex>
#include <QString>

#include "kits/report/mail_request.h"

namespace orvek::admin {

// "Para:", "Titulo:" and "Adjunto:" of the mail window as the user left them:
// the next opening shows them again unless its caller replaces them. One
// object per program, owned by the frame and handed to every mail window; it
// may be used from any thread.
class MailDraft {
 public:
  struct Fields {
    QString to;
    QString subject;
    QString attachments;  // file names separated by commas
  };

  Fields fields() const;
  void setTo(const QString& to);
  void setSubject(const QString& subject);
  void setAttachments(const QString& attachments);
  // Takes what the request gives (attachments joined with ", "); the body is
  // not kept between openings.
  void apply(const report::MailRequest& request);

 private:
  mutable QMutex mutex_;
  Fields fields_;
};

}  // namespace orvek::admin
