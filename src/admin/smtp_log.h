#pragma once

#include <QString>
#include <QStringView>

namespace orvek::admin {

// Protocol states of the SMTP exchange as the mail log numbers them: the state
// a client line puts the conversation in, a reply keeping the state of the
// line it answers.
enum class SmtpState {
  Connected = 1,  // waiting for or reading the greeting
  Hello = 2,      // EHLO / HELO
  StartTls = 3,   // STARTTLS
  Auth = 4,       // AUTH and the credential lines that follow it
  MailFrom = 5,   // MAIL FROM
  RcptTo = 6,     // RCPT TO
  Data = 7,       // DATA and the end of the message
  Reset = 8,      // RSET / NOOP
  Quit = 9,       // QUIT
};

// Follows one SMTP conversation and hides its credentials: every client line
// after "AUTH" up to the reply that ends the exchange (235 or 535, or any other
// final reply) becomes "*****"; text after "AUTH <mechanism>" on the AUTH line
// itself (an initial response) is hidden the same way. One instance per
// connection; not thread-safe.
class SmtpConversation {
 public:
  // The client line as it may be shown, and the state it starts. `line` keeps
  // its CR LF.
  QString sent(QStringView line);
  // The server reply as it may be shown (unchanged) and the state it answers.
  QString received(QStringView line);
  SmtpState state() const { return state_; }
  bool inAuth() const { return inAuth_; }

 private:
  SmtpState state_ = SmtpState::Connected;
  bool inAuth_ = false;
};

// The mail window's log of the conversation, at most kMaxLength characters
// (what does not fit is cut off). Each entry: the log without trailing blanks,
// the state number, " > " for a client line or " < " for a reply, and the line
// without trailing blanks (its CR LF kept, it separates the entries).
class MailLog {
 public:
  static constexpr int kMaxLength = 9999;
  void append(SmtpState state, bool outgoing, QStringView line);
  const QString& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  QString text_;
};

}  // namespace orvek::admin
