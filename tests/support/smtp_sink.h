#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvek::test {

// The throwaway SMTP server of the mail tests (tests/support/smtp_sink.py under
// Debian's python3 with aiosmtpd), on a free loopback port. Started by start(),
// stopped by its process id when the object goes. Belongs to the test's thread.
class SmtpSink {
 public:
  struct Options {
    bool starttls = false;  // offer STARTTLS with a self-signed certificate
    QString user;           // accept AUTH LOGIN with these credentials (empty: no AUTH)
    QString password;
    bool authRequireTls = true;  // refuse AUTH before STARTTLS
  };

  SmtpSink() = default;
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  // Starts the server; false with reason() when it cannot run here.
  bool start(const Options& options);
  void stop();
  const QString& reason() const { return reason_; }
  int port() const { return port_; }
  // The self-signed certificate to trust (with starttls), as a PEM file.
  QString certificateFile() const;
  // Saved messages (see smtp_sink.py), in arrival order.
  QJsonArray messages() const;
  // Events of the connections, in order.
  QJsonArray events() const;
  // Waits, processing events, until `count` messages are saved; false after 20 s.
  bool waitForMessages(int count) const;

  // A loopback port on which nothing listens.
  static int closedPort();

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
  QString reason_;
};

}  // namespace orvek::test
