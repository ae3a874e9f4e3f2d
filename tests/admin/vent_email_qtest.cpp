#include <cstdio>
#include <memory>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "admin/address_book.h"
#include "admin/mail_draft.h"
#include "admin/mail_rules.h"
#include "admin/ui/vent_email.h"
#include "admin/update_interpreter.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_trace.h"
#include "data/table.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "support/smtp_sink.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::admin;
using test::Backend;

namespace {

const QString kUser = QStringLiteral("agente");
const QString kPassword = QStringLiteral("Clave-Del-Correo-9");

// Standard error written to a file while it lives.
class CapturedStderr {
 public:
  explicit CapturedStderr(const QString& path) {
    fflush(stderr);
    saved_ = dup(2);
    FILE* f = fopen(path.toLocal8Bit().constData(), "w");
    if (f) {
      dup2(fileno(f), 2);
      fclose(f);
    }
  }
  ~CapturedStderr() {
    fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
};

}  // namespace

// The mail window on SQLite and PostgreSQL, offscreen, against the loopback sink.
class VentEmailTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    context_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    QVERIFY(dir_.isValid());
    context_->setTrace(std::make_shared<data::SqlTrace>(dir_.filePath(QStringLiteral("trace.log"))));
    QVERIFY(context_->table(QStringLiteral("sConfiguracion")).open());  // created when missing
    const Status row = ensureConfigurationRow(*context_);
    QVERIFY2(row.ok(), qPrintable(row.error().text()));
    configure(QStringLiteral("127.0.0.1"), 25);
    messages_.clear();
    questions_.clear();
    answers_.clear();
    draft_ = std::make_unique<MailDraft>();
    QFile::remove(iniPath());
  }

  void cleanup() {
    window_.reset();
    sink_.reset();
    context_.reset();
    database_.reset();
  }

  void deComesFromTheConfigurationUnlessTheIniNamesASender() {
    VentEmail* w = open({});
    QCOMPARE(w->fromEdit()->text(), QStringLiteral("agencia@orvek.mx"));
    QCOMPARE(w->serverEdit()->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(w->portEdit()->value(), 25);
    QVERIFY(!w->secureBox()->isChecked());
    window_.reset();

    writeIni(QStringLiteral("From"), QStringLiteral("yo@agencia.mx"));
    writeIni(QStringLiteral("Seguridad"), QStringLiteral("1"));
    w = open({});
    QCOMPARE(w->fromEdit()->text(), QStringLiteral("yo@agencia.mx"));
    QVERIFY(w->secureBox()->isChecked());
    QVERIFY(messages_.isEmpty());
  }

  void theCallShowsItsAttachmentAndSubjectAndKeepsTheLastRecipient() {
    report::ReportRequest quotation =
        report::ReportRequest::pdf(QStringLiteral("/tmp/PDFs/COT1.pdf"),
                                   QString::fromUtf8("Cotización a: ACME"), QStringLiteral("c@acme.mx"));
    VentEmail* w = open(report::MailRequest::forReport(quotation, true));
    QCOMPARE(w->toEdit()->text(), QStringLiteral("c@acme.mx"));
    QCOMPARE(w->subjectEdit()->text(), QString::fromUtf8("Cotización a: ACME"));
    QCOMPARE(w->attachmentsEdit()->text(), QStringLiteral("/tmp/PDFs/COT1.pdf"));
    w->toEdit()->setText(QStringLiteral("otro@x.mx"));
    window_.reset();

    // A tariff browse passes no recipient: the last one stays.
    report::ReportRequest tariff = report::ReportRequest::pdf(QStringLiteral("/tmp/PDFs/01012001.pdf"),
                                                              QStringLiteral("Fraccion: 01012001"));
    w = open(report::MailRequest::forReport(tariff, false));
    QCOMPARE(w->toEdit()->text(), QStringLiteral("otro@x.mx"));
    QCOMPARE(w->subjectEdit()->text(), QStringLiteral("Fraccion: 01012001"));
    QCOMPARE(w->attachmentsEdit()->text(), QStringLiteral("/tmp/PDFs/01012001.pdf"));
    window_.reset();

    // A quotation whose company has no address empties the field.
    quotation.emailTo.clear();
    w = open(report::MailRequest::forReport(quotation, true));
    QCOMPARE(w->toEdit()->text(), QString());
  }

  void aPickReplacesTheWholeField() {
    QCOMPARE(registerContacts(*context_, QStringList{"zeta@x.mx", "alfa@x.mx"}), 2);
    VentEmail* w = open({});
    QCOMPARE(w->toPicks()->count(), 3);
    QCOMPARE(w->toPicks()->itemText(1), QStringLiteral("alfa@x.mx"));
    QCOMPARE(w->toPicks()->itemText(2), QStringLiteral("zeta@x.mx"));
    w->toEdit()->setText(QStringLiteral("uno@x.mx, dos@x.mx"));
    emit w->toPicks()->activated(2);
    QCOMPARE(w->toEdit()->text(), QStringLiteral("zeta@x.mx"));
    emit w->bccPicks()->activated(1);
    QCOMPARE(w->bccEdit()->text(), QStringLiteral("alfa@x.mx"));
    QCOMPARE(w->ccEdit()->text(), QString());
  }

  void theChecksStopTheSendInOrder() {
    VentEmail* w = open({});
    w->fromEdit()->clear();
    QVERIFY(!w->send());
    w->fromEdit()->setText(QStringLiteral("yo@x.mx"));
    QVERIFY(!w->send());
    w->toEdit()->setText(QStringLiteral("a@x.mx; b@y.mx,"));
    w->attachmentsEdit()->setText(dir_.filePath(QStringLiteral("falta.pdf")) + QLatin1Char(','));
    QVERIFY(!w->send());
    QCOMPARE(messages_, (QStringList{
                            QString::fromUtf8("Sistema|Favor de capturar de parte de quién es el correo."),
                            QString::fromUtf8("Sistema|Favor de capturar la dirección destino de correo."),
                            QStringLiteral("Sistema|Error en archivo(s) adjuntos: ") +
                                dir_.filePath("falta.pdf") + QStringLiteral(",, favor de verificar"),
                        }));
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->attachmentsEdit()));
    const auto addresses = contactAddresses(*context_);
    QVERIFY(addresses.ok() && addresses.value().isEmpty());  // nothing registered
  }

  // A line break pasted into an address would end an SMTP command and start
  // another: every address field is refused before anything is registered or
  // sent, and only the intended message reaches the server.
  void aControlCharacterInAnyAddressSendsAndRegistersNothing() {
    startSink({});
    VentEmail* w = open({});
    const QString forged = QStringLiteral(
        "cc@x.mx>\r\nRSET\r\nMAIL FROM:<falso@x.mx>\r\nRCPT TO:<victima@x.mx>\r\nDATA\r\n"
        "Subject: falso\r\n\r\nfalso\r\n.\r\n");
    struct Case {
      QLineEdit* edit;
      const char* caption;
      QString value;
    } cases[] = {
        {w->fromEdit(), "De:", QStringLiteral("yo@x.mx>\r\nRSET")},
        {w->toEdit(), "Para:", QStringLiteral("para@x.mx\nRCPT TO:<victima@x.mx>")},
        {w->ccEdit(), "CC:", forged},
        {w->bccEdit(), "BCC:", QStringLiteral("oculta@x.mx") + QChar(0) + QStringLiteral("victima@x.mx")},
        {w->bccEdit(), "BCC:", QStringLiteral("oculta@x.mx\r")},
    };
    for (const Case& c : cases) {
      w->fromEdit()->setText(QStringLiteral("yo@x.mx"));
      w->toEdit()->setText(QStringLiteral("para@x.mx"));
      w->ccEdit()->setText(QStringLiteral("copia@x.mx"));
      w->bccEdit()->setText(QStringLiteral("oculta@x.mx"));
      c.edit->setText(c.value);
      QCOMPARE(c.edit->text(), c.value);  // the line edit keeps what was pasted
      messages_.clear();
      QVERIFY(!w->send());
      QCOMPARE(messages_, QStringList{QStringLiteral("Sistema|") +
                                      QString::fromUtf8("El campo \"%1\" contiene un salto de línea u otro "
                                                        "carácter de control, favor de verificar")
                                          .arg(QLatin1String(c.caption))});
      QCOMPARE(w->focusWidget(), static_cast<QWidget*>(c.edit));
      QCOMPARE(w->sender().queued(), 0);
    }
    const auto none = contactAddresses(*context_);
    QVERIFY(none.ok() && none.value().isEmpty());
    QVERIFY(!QFile::exists(iniPath()));  // [CORREO] FROM not written either

    w->bccEdit()->setText(QStringLiteral("oculta@x.mx"));
    messages_.clear();
    QVERIFY(w->send());
    QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 30000);
    QCOMPARE(messages_[0], QStringLiteral("Envio de Correos.|Correo(s) Enviados correctamente."));
    QVERIFY(sink_->waitForMessages(1));
    const QJsonArray arrived = sink_->messages();
    QCOMPARE(arrived.size(), 1);
    const QJsonObject m = arrived[0].toObject();
    QCOMPARE(m[QStringLiteral("mail_from")].toString(), QStringLiteral("yo@x.mx"));
    QCOMPARE(m[QStringLiteral("rcpt_tos")].toArray(), (QJsonArray{"para@x.mx", "copia@x.mx", "oculta@x.mx"}));
    int connections = 0;
    for (const auto& e : sink_->events())
      if (e.toObject()[QStringLiteral("event")].toString() == QLatin1String("connect")) ++connections;
    QCOMPARE(connections, 1);
    const auto registered = contactAddresses(*context_);
    QVERIFY(registered.ok());
    QCOMPARE(registered.value(), (QStringList{"copia@x.mx", "oculta@x.mx", "para@x.mx"}));
  }

  void twoQuickSendsArriveAndTheStatusLineFollows() {
    startSink({});
    VentEmail* w = open({});
    w->toEdit()->setText(QStringLiteral("a@x.mx; b@y.mx,"));
    w->subjectEdit()->setText(QStringLiteral("Prueba"));
    w->bodyEdit()->setPlainText(QStringLiteral("Hola"));
    QStringList statuses;
    connect(&w->sender(), &MailSender::messageSent, this,
            [&statuses, w] { statuses << w->statusLine()->text(); });
    QTest::mouseClick(w->sendButton(), Qt::LeftButton);
    QTest::mouseClick(w->sendButton(), Qt::LeftButton);
    QCOMPARE(w->statusLine()->text(), QStringLiteral("Enviando 2 correo(s)"));
    QVERIFY(w->progressBar()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), 2, 30000);
    QCOMPARE(statuses, (QStringList{"Enviando: 1 correo(s)", ""}));
    QCOMPARE(messages_, QStringList{"Envio de Correos.|Correo(s) Enviados correctamente."});
    QVERIFY(!w->progressBar()->isVisible());
    QVERIFY(sink_->waitForMessages(2));
    QCOMPARE(sink_->messages().size(), 2);
    QCOMPARE(w->toPicks()->count(), 3);  // the two recipients were registered
    QVERIFY(w->log().text().contains(QStringLiteral(" > MAIL FROM:<agencia@orvek.mx>")));
    QVERIFY(w->logView()->toPlainText().contains(QStringLiteral(" < 250")));
  }

  void aLoginWithoutSecurityIsRefusedUnlessTheServerIsLocal() {
    startSink({false, kUser, kPassword, false});
    storePassword();
    writeIni(QStringLiteral("User"), kUser);
    VentEmail* w = openForSend();
    QVERIFY(w->send());
    QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 30000);
    QVERIFY2(messages_[0].startsWith(QStringLiteral("Envio de Correos.|Error 64: ") +
                                     QString::fromUtf8(kNoSecureConnectionText)),
             qPrintable(messages_[0]));
    QCOMPARE(w->statusLine()->text(), QStringLiteral("Un error ha ocurrido."));
    for (const auto& e : sink_->events()) QVERIFY(e.toObject()[QStringLiteral("event")].toString() != "auth");
    window_.reset();
    messages_.clear();

    writeIni(QStringLiteral("ServidorLocal"), QStringLiteral("1"));
    w = openForSend();
    QVERIFY(w->send());
    QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 30000);
    QCOMPARE(messages_[0], QStringLiteral("Envio de Correos.|Correo(s) Enviados correctamente."));
    QVERIFY(sink_->waitForMessages(1));
  }

  void aWrongPasswordAndAClosedPortShowTheirTexts() {
    startSink({true, kUser, kPassword, true});
    storePassword(QStringLiteral("equivocada"));
    writeIni(QStringLiteral("User"), kUser);
    writeIni(QStringLiteral("Seguridad"), QStringLiteral("1"));
    VentEmail* w = openForSend();
    QVERIFY(w->send());
    QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 30000);
    QVERIFY2(messages_[0].startsWith(QStringLiteral("Envio de Correos.|Error 67: ")),
             qPrintable(messages_[0]));
    QCOMPARE(w->statusLine()->text(), QStringLiteral("Un error ha ocurrido."));
    window_.reset();
    messages_.clear();

    configure(QStringLiteral("127.0.0.1"), test::SmtpSink::closedPort());
    w = openForSend();
    QVERIFY(w->send());
    QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 30000);
    QCOMPARE(w->statusLine()->text(), QStringLiteral("No pudo conectarse al servidor de  correos."));
  }

  void thePasswordIsWrittenNowhere() {
    startSink({true, kUser, kPassword, true});
    storePassword();
    writeIni(QStringLiteral("User"), kUser);
    writeIni(QStringLiteral("Seguridad"), QStringLiteral("1"));
    const QString errPath = dir_.filePath(QStringLiteral("stderr.txt"));
    {
      CapturedStderr captured(errPath);
      VentEmail* w = openForSend();
      QCOMPARE(w->passwordEdit()->text(), kPassword);
      QCOMPARE(w->passwordEdit()->echoMode(), QLineEdit::Password);
      QVERIFY(w->send());
      QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 30000);
      QCOMPARE(messages_[0], QStringLiteral("Envio de Correos.|Correo(s) Enviados correctamente."));
      QVERIFY(w->log().text().contains(QStringLiteral("AUTH LOGIN")));
      QVERIFY(w->log().text().contains(QStringLiteral("*****")));
      log_ = w->log().text();
      window_.reset();
    }
    const QByteArray plain = kPassword.toUtf8();
    const QByteArray base64 = plain.toBase64();
    for (const QString& file : {iniPath(), errPath, dir_.filePath(QStringLiteral("trace.log"))}) {
      const QByteArray bytes = test::readAll(file);
      QVERIFY2(!bytes.contains(plain) && !bytes.contains(base64), qPrintable(file));
    }
    QVERIFY(test::readAll(dir_.filePath(QStringLiteral("trace.log"))).contains("gEmails"));
    QVERIFY(!log_.contains(QString::fromLatin1(plain)) && !log_.contains(QString::fromLatin1(base64)));
    QCOMPARE(platform::readIniValue(iniPath(), QStringLiteral("CORREO"), QStringLiteral("FROM")),
             QStringLiteral("agencia@orvek.mx"));
  }

  void aPasswordThatCannotBeOpenedIsSaidAndLeftEmpty() {
    writeIni(QStringLiteral("Password"),
             QString::fromLatin1(platform::SecretStore::kPrefix) + QStringLiteral("AAAA"));
    VentEmail* w = open({});
    QCOMPARE(w->passwordEdit()->text(), QString());
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].startsWith(QString::fromUtf8("Sistema|No se pudo leer la contraseña del correo: ")));
  }

  void closingWithAQueuedMessageAsks() {
    // A server that accepts the connection and never greets keeps the message queued.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    configure(QStringLiteral("127.0.0.1"), silent.serverPort());
    VentEmail* w = openForSend();
    QVERIFY(w->send());
    QCOMPARE(w->sender().queued(), 1);
    answers_ = {false};
    QTest::mouseClick(w->closeButton(), Qt::LeftButton);
    QCOMPARE(questions_, QStringList{QString::fromUtf8(
                             "Sistema|Hay correos pendientes de enviar. ¿Desea cancelar el envío?")});
    QVERIFY(w->isVisible());
    answers_ = {true};
    QTest::mouseClick(w->closeButton(), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(questions_.size(), 2);
  }

 private:
  QString iniPath() const { return dir_.filePath(QStringLiteral("Orvek.ini")); }
  QString keyPath() const { return dir_.filePath(QStringLiteral("secret.key")); }

  void configure(const QString& host, int port) {
    data::Table& conf = context_->table(QStringLiteral("sConfiguracion"));
    QVERIFY(conf.open());
    // A second row after the first: its settings must never be used.
    conf.clear();
    conf.setValue(QStringLiteral("SYSID"), 1);
    QVERIFY(conf.tryFetch(QStringLiteral("SCONF:PKSYSID")));
    conf.setValue(QStringLiteral("EMAILSMTP"), host);
    conf.setValue(QStringLiteral("EMAILPUERTO"), port);
    conf.setValue(QStringLiteral("CORREOELECTRONICO"), QStringLiteral("agencia@orvek.mx   "));
    const Status written = conf.put();
    QVERIFY2(written.ok(), qPrintable(written.error().detail));
    conf.setValue(QStringLiteral("SYSID"), 2);
    if (!conf.tryFetch(QStringLiteral("SCONF:PKSYSID"))) {
      conf.setValue(QStringLiteral("SYSID"), 1);
      QVERIFY(conf.tryFetch(QStringLiteral("SCONF:PKSYSID")));
      conf.setValue(QStringLiteral("SYSID"), 2);
      conf.setValue(QStringLiteral("EMAILSMTP"), QStringLiteral("otro.servidor.invalid"));
      conf.setValue(QStringLiteral("EMAILPUERTO"), 2525);
      conf.setValue(QStringLiteral("CORREOELECTRONICO"), QStringLiteral("segunda@fila.mx"));
      const Status added = conf.add();
      QVERIFY2(added.ok(), qPrintable(added.error().detail));
    }
    conf.close();
  }

  void writeIni(const QString& key, const QString& value) {
    QVERIFY(platform::writeIniValue(iniPath(), QStringLiteral("EMAIL"), key, value).ok());
  }

  void storePassword(const QString& password = kPassword) {
    const auto stored = platform::SecretStore(keyPath()).protect(password);
    QVERIFY(stored.ok());
    writeIni(QStringLiteral("Password"), stored.value());
  }

  void startSink(const test::SmtpSink::Options& options) {
    sink_ = std::make_unique<test::SmtpSink>();
    if (!sink_->start(options)) QSKIP(qPrintable(sink_->reason()));
    configure(QStringLiteral("127.0.0.1"), sink_->port());
  }

  MailWindowContext context() {
    MailWindowContext c;
    c.data = context_;
    c.draft = draft_.get();
    c.iniPath = iniPath();
    c.keyFilePath = keyPath();
    if (sink_) c.caFile = sink_->certificateFile();
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    c.ask = [this](QWidget*, const QString& title, const QString& text) {
      questions_ << title + QLatin1Char('|') + text;
      return answers_.isEmpty() ? false : answers_.takeFirst();
    };
    return c;
  }

  VentEmail* open(const report::MailRequest& request) {
    window_ = std::make_unique<VentEmail>(context(), request);
    window_->show();
    return window_.get();
  }

  VentEmail* openForSend() {
    report::MailRequest r;
    r.to = QStringLiteral("cliente@x.mx");
    r.subject = QStringLiteral("Prueba");
    r.body = QStringLiteral("Hola");
    return open(r);
  }

  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> context_;
  std::unique_ptr<test::SmtpSink> sink_;
  std::unique_ptr<MailDraft> draft_;
  std::unique_ptr<VentEmail> window_;
  QTemporaryDir dir_;
  QStringList messages_;
  QStringList questions_;
  QList<bool> answers_;
  QString log_;
};

QTEST_MAIN(VentEmailTest)
#include "vent_email_qtest.moc"
