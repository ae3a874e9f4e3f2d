/*
 * Runs a Python SMTP server as a child process and reads its results from files in the object's
 * temporary folder. start() makes a certificate if asked, passes the options as arguments and
 * learns the port from the child's standard output. The messages and events are read from disk on
 * each call, so they can still be fetched after stop(), until the object goes.
 */
#include "support/smtp_sink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>

#include "support/test_files.h"

namespace orvek::test {

SmtpSink::~SmtpSink() { stop(); }

QString SmtpSink::certificateFile() const { return dir_.filePath(QStringLiteral("cert.pem")); }

bool SmtpSink::start(const Options& options) {
  if (!dir_.isValid()) {
    reason_ = QStringLiteral("no temporary folder");
    return false;
  }
  const QString python = QStringLiteral("/usr/bin/python3");
  const QString script = QDir(sourceDir()).filePath(QStringLiteral("tests/support/smtp_sink.py"));
  QStringList args{script, QStringLiteral("--out"), dir_.filePath(QStringLiteral("out"))};
  if (options.starttls) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   dir_.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), certificateFile(),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
      reason_ = QStringLiteral("openssl could not make a certificate: ") +
                QString::fromLocal8Bit(openssl.readAllStandardError());
      return false;
    }
    args << QStringLiteral("--tls-cert") << certificateFile() << QStringLiteral("--tls-key")
         << dir_.filePath(QStringLiteral("key.pem"));
  }
  if (!options.user.isEmpty()) {
    args << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;
  }
  args << QStringLiteral("--auth-require-tls")
       << (options.authRequireTls ? QStringLiteral("1") : QStringLiteral("0"));
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  // Errors go to a file, which keeps them out of the port line on standard output and leaves them
  // readable for reason_ below.
  process_.setStandardErrorFile(dir_.filePath(QStringLiteral("sink-stderr.txt")));
  process_.start(python, args);
  if (!process_.waitForStarted(20000)) {
    reason_ = QStringLiteral("cannot start %1: %2").arg(python, process_.errorString());
    return false;
  }
  QDeadlineTimer deadline(30000);
  QByteArray out;
  // The line may arrive in pieces, so reading goes on until a newline, the deadline or a failed
  // wait, such as when the child exits early.
  while (!out.contains('\n') && !deadline.hasExpired()) {
    if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) break;
    out += process_.readAllStandardOutput();
  }
  if (!out.startsWith("PORT ")) {
    reason_ = QStringLiteral("SMTP sink did not start (aiosmtpd missing?): ") +
              QString::fromLocal8Bit(readAll(dir_.filePath(QStringLiteral("sink-stderr.txt"))));
    stop();
    return false;
  }
  // From "PORT 40123\n", mid(5) leaves "40123\n" and trimming gives 40123. Text that is not a
  // number gives 0 and so false.
  port_ = out.mid(5).trimmed().toInt();
  return port_ > 0;
}

void SmtpSink::stop() {
  // Makes a repeated call harmless, such as the destructor's after an explicit stop().
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();  // SIGTERM to the sink's own process id
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(10000);
  }
}

QJsonArray SmtpSink::messages() const {
  QJsonArray out;
  // Numbers start at 1 and the first one that yields no bytes ends the list, so a gap would hide
  // the messages after it.
  for (int n = 1;; ++n) {
    const QByteArray bytes = readAll(dir_.filePath(QStringLiteral("out/msg-%1.json").arg(n)));
    if (bytes.isEmpty()) break;
    out.append(QJsonDocument::fromJson(bytes).object());
  }
  return out;
}

QJsonArray SmtpSink::events() const {
  QJsonArray out;
  const QByteArray bytes = readAll(dir_.filePath(QStringLiteral("out/events.jsonl")));
  for (const QByteArray& line : bytes.split('\n'))
    if (!line.trimmed().isEmpty()) out.append(QJsonDocument::fromJson(line).object());
  return out;
}

bool SmtpSink::waitForMessages(int count) const {
  // Looks only for the file with number `count`, relying on the files being numbered in order.
  // Processing events lets a sender on this same thread make progress, and the short sleep keeps
  // the loop from spinning.
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired()) {
    if (QFile::exists(dir_.filePath(QStringLiteral("out/msg-%1.json").arg(count)))) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return false;
}

// Takes a free port from the system and gives it back at once. If even that fails, port 1 is
// returned.
int SmtpSink::closedPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 1;
  const int port = probe.serverPort();
  probe.close();
  return port;
}

}  // namespace orvek::test
