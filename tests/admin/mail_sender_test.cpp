#include "admin/mail_sender.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "admin/mail_rules.h"
#include "kits/report/report_run.h"
#include "output/report_fixtures.h"
#include "support/smtp_sink.h"
#include "support/test_files.h"

namespace orvek::admin {
namespace {

const QString kUser = QStringLiteral("agente");
const QString kPassword = QStringLiteral("Contraseña-Secreta-7");

// The progress window as a PDF run needs it: nothing shown, no input.
class NoDisplay : public report::ProgressDisplay {
 public:
  void progressChanged(const report::ProgressState&) override {}
  void processPendingInput() override {}
};

// A PDF of four pages written by a report run to `path`.
bool writeReportPdf(const QString& path) {
  output::test::NumberedReport report(30);
  report::FixedDrivingRows rows(output::test::drivingRows(4));
  output::test::ScriptedDialogs dialogs;
  NoDisplay display;
  report::ReportRun run(report, rows,
                        report::ReportRequest::pdf(path, QString::fromUtf8("Cotización a: ACME"), "c@x.mx"),
                        dialogs, display);
  run.start();
  run.windowOpened();
  while (run.running()) run.timer();
  return run.finish().pdfWritten;
}

// What a sender reported for its messages.
struct Outcome {
  int sent = 0;
  int failures = 0;
  int code = 0;
  QString text;
  QStringList lines;  // every protocol line, as the log receives it
};

class MailSenderTest : public ::testing::Test {
 protected:
  bool startSink(const test::SmtpSink::Options& options) {
    if (!sink_.start(options)) {
      reason_ = sink_.reason();
      return false;
    }
    return true;
  }

  OutgoingMail mail(const QString& to = QStringLiteral("a@x.mx")) const {
    OutgoingMail m;
    m.server.host = QStringLiteral("127.0.0.1");
    m.server.port = sink_.port();
    m.from = QStringLiteral("agencia@orvek.mx");
    m.to = to;
    m.subject = QStringLiteral("Fraccion: 01012001");
    m.body = QStringLiteral("Hola");
    return m;
  }

  // Queues the messages and waits until each was reported sent or failed.
  Outcome sendAll(const std::vector<OutgoingMail>& mails) {
    Outcome outcome;
    MailSender sender;
    QObject::connect(&sender, &MailSender::lineSent, [&](int, const QString& l) { outcome.lines << l; });
    QObject::connect(&sender, &MailSender::replyReceived, [&](int, const QString& l) { outcome.lines << l; });
    QObject::connect(&sender, &MailSender::messageSent, [&](int) { ++outcome.sent; });
    QObject::connect(&sender, &MailSender::failed, [&](int code, const QString& text) {
      ++outcome.failures;
      outcome.code = code;
      outcome.text = text;
    });
    for (const OutgoingMail& m : mails) {
      const Status queued = sender.send(m);
      EXPECT_TRUE(queued.ok()) << queued.error().text().toStdString();
    }
    QEventLoop loop;
    auto settled = [&] {
      if (sender.queued() == 0) loop.quit();
    };
    QObject::connect(&sender, &MailSender::messageSent, &loop, settled, Qt::QueuedConnection);
    QObject::connect(&sender, &MailSender::failed, &loop, settled, Qt::QueuedConnection);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);  // a hung exchange fails the test, not the suite
    if (sender.queued() > 0) loop.exec();
    EXPECT_EQ(sender.queued(), 0);
    return outcome;
  }

  test::SmtpSink sink_;
  QString reason_;
  QTemporaryDir dir_;
};

#define START_SINK(options)                  \
  do {                                       \
    if (!startSink(options)) {               \
      GTEST_SKIP() << reason_.toStdString(); \
    }                                        \
  } while (false)

TEST_F(MailSenderTest, AReportPdfArrivesByteIdenticalWithTextSubjectAndCopies) {
  START_SINK({});
  const QString pdf = dir_.filePath(QStringLiteral("PDFs/COT 0001.pdf"));
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("PDFs"))));
  ASSERT_TRUE(writeReportPdf(pdf));
  const QString body = QString::fromUtf8(
      "Estimado cliente:\r\nLe envío la cotización con acentos: á é í ó ú ñ Ñ ü.\r\n" +
      QByteArray("Una línea muy larga que pasa de setenta y seis caracteres para que el texto se parta en ") +
      "renglones suaves sin perder nada.\r\n=fin=");
  OutgoingMail m = mail(QStringLiteral("Cliente <c@x.mx>; d@y.mx,"));
  m.cc = QStringLiteral("copia@x.mx");
  m.bcc = QStringLiteral("oculta@x.mx");
  m.subject = QString::fromUtf8("Cotización a: ACME");
  m.body = body;
  m.attachments = {pdf};
  const Outcome outcome = sendAll({m});
  ASSERT_EQ(outcome.sent, 1) << outcome.text.toStdString();

  const QJsonArray messages = sink_.messages();
  ASSERT_EQ(messages.size(), 1);
  const QJsonObject got = messages[0].toObject();
  EXPECT_EQ(got[QStringLiteral("mail_from")].toString(), QStringLiteral("agencia@orvek.mx"));
  QStringList rcpt;
  for (const auto& r : got[QStringLiteral("rcpt_tos")].toArray()) rcpt << r.toString();
  EXPECT_EQ(rcpt, (QStringList{"c@x.mx", "d@y.mx", "copia@x.mx", "oculta@x.mx"}));
  EXPECT_EQ(got[QStringLiteral("subject")].toString(), QString::fromUtf8("Cotización a: ACME"));
  EXPECT_EQ(got[QStringLiteral("body")].toString(), body);

  QStringList headerNames;
  QString cc;
  for (const auto& h : got[QStringLiteral("headers")].toArray()) {
    const QString name = h.toArray()[0].toString();
    headerNames << name.toLower();
    if (name.compare(QStringLiteral("cc"), Qt::CaseInsensitive) == 0) cc = h.toArray()[1].toString();
  }
  EXPECT_EQ(cc, QStringLiteral("copia@x.mx"));
  EXPECT_FALSE(headerNames.contains(QStringLiteral("bcc")));
  const QByteArray raw = test::readAll(got[QStringLiteral("raw")].toString());
  EXPECT_FALSE(raw.contains("oculta@x.mx"));
  EXPECT_TRUE(raw.contains("Content-Transfer-Encoding: quoted-printable"));
  EXPECT_TRUE(raw.contains("Content-Transfer-Encoding: base64"));

  const QJsonArray attachments = got[QStringLiteral("attachments")].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0].toObject()[QStringLiteral("filename")].toString(), QStringLiteral("COT 0001.pdf"));
  const QByteArray sent = test::readAll(attachments[0].toObject()[QStringLiteral("file")].toString());
  EXPECT_FALSE(sent.isEmpty());
  EXPECT_EQ(sent, test::readAll(pdf));
  // The log holds commands and replies, never the message data.
  EXPECT_FALSE(outcome.lines.join(QString()).contains(QStringLiteral("ACME")));
}

TEST_F(MailSenderTest, TheSecureFlagPutsStartTlsBeforeAuth) {
  START_SINK((test::SmtpSink::Options{true, kUser, kPassword, true}));
  OutgoingMail m = mail();
  m.server.secure = true;
  m.server.login = kUser;
  m.server.password = kPassword;
  m.server.caFile = sink_.certificateFile();
  const Outcome outcome = sendAll({m});
  ASSERT_EQ(outcome.sent, 1) << outcome.text.toStdString();
  QStringList order;
  for (const auto& e : sink_.events()) {
    const QJsonObject o = e.toObject();
    if (o[QStringLiteral("event")].toString() == QStringLiteral("auth")) {
      EXPECT_TRUE(o[QStringLiteral("tls")].toBool() && o[QStringLiteral("ok")].toBool());
    }
    order << o[QStringLiteral("event")].toString();
  }
  ASSERT_TRUE(order.contains(QStringLiteral("starttls"))) << order.join(u',').toStdString();
  EXPECT_LT(order.indexOf(QStringLiteral("starttls")), order.indexOf(QStringLiteral("auth")));
  EXPECT_TRUE(sink_.messages()[0].toObject()[QStringLiteral("tls")].toBool());
  const QString log = outcome.lines.join(QString());
  EXPECT_TRUE(log.contains(QStringLiteral("AUTH LOGIN")));
  EXPECT_FALSE(log.contains(kPassword));
  EXPECT_FALSE(log.contains(QString::fromLatin1(kPassword.toUtf8().toBase64())));
  EXPECT_FALSE(log.contains(QString::fromLatin1(kUser.toUtf8().toBase64())));
}

TEST_F(MailSenderTest, ALoginNeverGoesOverAPlainConnectionUnlessTheServerIsLocal) {
  START_SINK((test::SmtpSink::Options{false, kUser, kPassword, false}));
  OutgoingMail m = mail();
  m.server.login = kUser;
  m.server.password = kPassword;
  Outcome outcome = sendAll({m});
  EXPECT_EQ(outcome.sent, 0);
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.code, 64);
  EXPECT_TRUE(outcome.text.startsWith(QString::fromUtf8(kNoSecureConnectionText)))
      << outcome.text.toStdString();
  EXPECT_EQ(failureStatusText(outcome.code), QStringLiteral("Un error ha ocurrido."));
  for (const auto& e : sink_.events())
    EXPECT_NE(e.toObject()[QStringLiteral("event")].toString(), QStringLiteral("auth"));
  EXPECT_TRUE(sink_.messages().isEmpty());

  m.server.localServer = true;
  outcome = sendAll({m});
  EXPECT_EQ(outcome.sent, 1) << outcome.text.toStdString();
  ASSERT_EQ(sink_.messages().size(), 1);
  bool authenticated = false;
  for (const auto& e : sink_.events())
    if (e.toObject()[QStringLiteral("event")].toString() == QStringLiteral("auth"))
      authenticated = e.toObject()[QStringLiteral("ok")].toBool();
  EXPECT_TRUE(authenticated);
  EXPECT_FALSE(outcome.lines.join(QString()).contains(QString::fromLatin1(kPassword.toUtf8().toBase64())));
}

TEST_F(MailSenderTest, AWrongPasswordAndAClosedPortGiveTheirStatusTexts) {
  START_SINK((test::SmtpSink::Options{true, kUser, kPassword, true}));
  OutgoingMail m = mail();
  m.server.login = kUser;
  m.server.password = QStringLiteral("otra");
  m.server.caFile = sink_.certificateFile();
  Outcome outcome = sendAll({m});
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.code, 67) << outcome.text.toStdString();
  EXPECT_EQ(failureStatusText(outcome.code), QStringLiteral("Un error ha ocurrido."));

  OutgoingMail closed = mail();
  closed.server.port = test::SmtpSink::closedPort();
  outcome = sendAll({closed});
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(failureStatusText(outcome.code), QStringLiteral("No pudo conectarse al servidor de  correos."))
      << outcome.code;
}

TEST_F(MailSenderTest, TwentyOneQueuedMessagesUseTwoConnections) {
  START_SINK({});
  std::vector<OutgoingMail> mails;
  for (int i = 0; i < 21; ++i) {
    mails.push_back(mail());
    mails.back().subject = QStringLiteral("Mensaje %1").arg(i + 1);
  }
  const Outcome outcome = sendAll(mails);
  EXPECT_EQ(outcome.sent, 21) << outcome.text.toStdString();
  const QJsonArray messages = sink_.messages();
  ASSERT_EQ(messages.size(), 21);
  QMap<int, int> perConnection;
  for (const auto& m : messages) ++perConnection[m.toObject()[QStringLiteral("peer")].toInt()];
  EXPECT_EQ(perConnection.size(), 2);
  QList<int> counts = perConnection.values();
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (QList<int>{1, 20}));
  EXPECT_EQ(messages[20].toObject()[QStringLiteral("subject")].toString(), QStringLiteral("Mensaje 21"));
}

// A connection carries messages to one server only: a message for another
// server closes it, and a later message for the first server opens a new one.
TEST_F(MailSenderTest, AMessageForAnotherServerClosesTheConnection) {
  START_SINK({});
  test::SmtpSink other;
  if (!other.start({})) GTEST_SKIP() << other.reason().toStdString();
  OutgoingMail toOther = mail(QStringLiteral("b@y.mx"));
  toOther.server.port = other.port();
  const Outcome outcome = sendAll({mail(), toOther, mail()});
  EXPECT_EQ(outcome.sent, 3) << outcome.text.toStdString();
  ASSERT_EQ(other.messages().size(), 1);
  const QJsonArray first = sink_.messages();
  ASSERT_EQ(first.size(), 2);
  EXPECT_NE(first[0].toObject()[QStringLiteral("peer")].toInt(),
            first[1].toObject()[QStringLiteral("peer")].toInt());
  // The first connection was ended with QUIT, not left open beside the other.
  bool firstClosed = false;
  for (const auto& e : sink_.events()) {
    const QJsonObject o = e.toObject();
    if (o[QStringLiteral("peer")].toInt() == first[0].toObject()[QStringLiteral("peer")].toInt() &&
        o[QStringLiteral("event")].toString() == QStringLiteral("quit"))
      firstClosed = true;
  }
  EXPECT_TRUE(firstClosed);
}

TEST(MailSender, RefusesAMessageItCannotSend) {
  MailSender sender;
  OutgoingMail m;
  m.from = QStringLiteral("a@x.mx");
  m.to = QStringLiteral("b@x.mx");
  EXPECT_FALSE(sender.send(m).ok()) << "no server";
  m.server.host = QStringLiteral("127.0.0.1");
  m.to = QStringLiteral(" ; ,");
  EXPECT_FALSE(sender.send(m).ok()) << "no recipient";
  m.to = QStringLiteral("b@x.mx");
  for (QString* field : {&m.from, &m.to, &m.cc, &m.bcc}) {
    const QString kept = *field;
    *field = QStringLiteral("c@x.mx>\r\nRSET");
    const Status refused = sender.send(m);
    ASSERT_FALSE(refused.ok()) << "a line break in an address";
    EXPECT_TRUE(refused.error().text().startsWith(QStringLiteral("El campo \"")));
    *field = kept;
  }
  EXPECT_EQ(sender.queued(), 0);
}

}  // namespace
}  // namespace orvek::admin
