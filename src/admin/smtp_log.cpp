#include "admin/smtp_log.h"

#include <QStringList>

namespace orvek::admin {

namespace {

const QString kMask = QStringLiteral("*****");

QString lineEnd(QStringView line) {
  if (line.endsWith(u"\r\n")) return QStringLiteral("\r\n");
  if (line.endsWith(u'\n')) return QStringLiteral("\n");
  return {};
}

SmtpState stateOfCommand(QStringView line) {
  const QString verb = line.trimmed().toString().section(QLatin1Char(' '), 0, 0).toUpper();
  if (verb == u"EHLO" || verb == u"HELO") return SmtpState::Hello;
  if (verb == u"STARTTLS") return SmtpState::StartTls;
  if (verb == u"AUTH") return SmtpState::Auth;
  if (verb == u"MAIL") return SmtpState::MailFrom;
  if (verb == u"RCPT") return SmtpState::RcptTo;
  if (verb == u"DATA" || verb == u".") return SmtpState::Data;
  if (verb == u"RSET" || verb == u"NOOP") return SmtpState::Reset;
  if (verb == u"QUIT") return SmtpState::Quit;
  return SmtpState::Connected;
}

}  // namespace

QString SmtpConversation::sent(QStringView line) {
  if (inAuth_) return kMask + lineEnd(line);
  state_ = stateOfCommand(line);
  if (state_ != SmtpState::Auth) return line.toString();
  inAuth_ = true;
  // "AUTH LOGIN" stays; an initial response after the mechanism does not.
  const QStringList words = line.trimmed().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() <= 2) return line.toString();
  return words[0] + QLatin1Char(' ') + words[1] + QLatin1Char(' ') + kMask + lineEnd(line);
}

QString SmtpConversation::received(QStringView line) {
  // A 334 asks for the next credential line; any final reply ends the exchange.
  // A continuation line ("250-...") is not final.
  if (inAuth_ && line.size() >= 3 && !line.startsWith(u"334") && (line.size() == 3 || line[3] != u'-'))
    inAuth_ = false;
  return line.toString();
}

void MailLog::append(SmtpState state, bool outgoing, QStringView line) {
  if (text_.size() >= kMaxLength) return;
  qsizetype end = text_.size();
  while (end > 0 && text_[end - 1] == QLatin1Char(' ')) --end;
  text_.truncate(end);
  qsizetype lineEnd = line.size();
  while (lineEnd > 0 && line[lineEnd - 1] == QLatin1Char(' ')) --lineEnd;
  text_ += QString::number(static_cast<int>(state)) +
           (outgoing ? QStringLiteral(" > ") : QStringLiteral(" < ")) + line.left(lineEnd).toString();
  if (text_.size() > kMaxLength) text_.truncate(kMaxLength);
}

}  // namespace orvek::admin
