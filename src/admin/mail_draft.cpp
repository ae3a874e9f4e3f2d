#include "admin/mail_draft.h"

#include <QMutexLocker>

namespace orvek::admin {

MailDraft::Fields MailDraft::fields() const {
  QMutexLocker lock(&mutex_);
  return fields_;
}

void MailDraft::setTo(const QString& to) {
  QMutexLocker lock(&mutex_);
  fields_.to = to;
}

void MailDraft::setSubject(const QString& subject) {
  QMutexLocker lock(&mutex_);
  fields_.subject = subject;
}

void MailDraft::setAttachments(const QString& attachments) {
  QMutexLocker lock(&mutex_);
  fields_.attachments = attachments;
}

void MailDraft::apply(const report::MailRequest& request) {
  QMutexLocker lock(&mutex_);
  if (request.to) fields_.to = *request.to;
  if (request.subject) fields_.subject = *request.subject;
  if (request.attachments) fields_.attachments = request.attachments->join(QStringLiteral(", "));
}

}  // namespace orvek::admin
