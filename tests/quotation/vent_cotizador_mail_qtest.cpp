/*
 * Drives one click on "correo" through the windows and checks both ends: the fields the mail
 * window was prefilled with and the message that the sink received. Before each run init builds
 * the database, the data context and the program folder; the test then stores the SMTP settings
 * and ACME's address through the context that both windows are given. The mail callback opens a
 * VentEmail and sends from inside the click, so once the click returns the message can be compared
 * with the PDF on disk.
 */
#include <memory>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "admin/mail_draft.h"
#include "admin/ui/vent_email.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "output/report_fixtures.h"
#include "quotation/report_fixture.h"
#include "quotation/ui/vent_cotizador.h"
#include "support/smtp_sink.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/window_test.h"

using namespace orvek;
using namespace orvek::quotation;
using test::Backend;

// "Correo" of the quotation window end to end: the report's PDF goes through
// the mail window to the loopback SMTP sink, on SQLite and PostgreSQL.
class VentCotizadorMailTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    // The fixture functions return a text that is empty on success, so a failed comparison prints
    // the reason.
    QCOMPARE(fixture::build(database_->db()), QString());
    QCOMPARE(fixture::addLegends(database_->db()), QString());
    data_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    program_ = std::make_unique<test::ProgramFolder>();
  }

  void cleanup() {
    // The context was built on the connection of database_, so it is released first.
    data_.reset();
    database_.reset();
    program_.reset();
  }

  void theMessageCarriesThePdfAndTheSubject() {
    test::SmtpSink sink;
    // The port is read only after start, and the settings must be stored before the window opens.
    if (!sink.start({})) QSKIP(qPrintable(sink.reason()));
    configureSmtp(sink.port());
    data::Table& companies = data_->table(QStringLiteral("sEmpresas"));
    QVERIFY(companies.open());
    // The key goes into the record before tryFetch, which looks the row up by that value; put then
    // stores the fetched row with the new address.
    companies.setValue(QStringLiteral("CLAVE_EMPRESA"), QStringLiteral("ACME"));
    QVERIFY(companies.tryFetch(QStringLiteral("CATEMP:PK_CLAVEEMP")));
    companies.setValue(QStringLiteral("CORREO"), QStringLiteral("a@acme.mx"));
    QVERIFY(companies.put().ok());
    companies.close();
    QCOMPARE(fixture::addQuotation(database_->db(), "20240305-001-ACME", "ACME"), QString());
    QCOMPARE(fixture::addLine(database_->db(), "20240305-001-ACME", 1, "01012101"), QString());

    admin::MailDraft draft;
    bool sent = false;
    QuotationWindowContext c;
    c.data = data_;
    // QFAIL returns only from this lambda, but the failure it records still fails the test.
    c.showMessage = [](QWidget*, const QString& title, const QString& text) {
      QFAIL(qPrintable(title + "|" + text));
    };
    // A failed field check leaves this lambda before the send, so sent stays false and
    // QVERIFY(sent) stops the test before it reads the sink's messages.
    c.mail = [&](QWidget* parent, const report::MailRequest& request) {
      admin::MailWindowContext m;
      m.data = data_;
      m.draft = &draft;
      m.iniPath = QDir(program_->path()).filePath(QStringLiteral("Orvek.ini"));
      m.keyFilePath = QDir(program_->path()).filePath(QStringLiteral("secret.key"));
      m.showMessage = [](QWidget*, const QString&, const QString&) {};
      admin::VentEmail mail(m, request, parent);
      mail.show();
      QCOMPARE(mail.toEdit()->text(), QStringLiteral("a@acme.mx"));
      QCOMPARE(mail.subjectEdit()->text(), QStringLiteral("Cotización a: ACME"));
      sent = mail.send();
      QVERIFY(sink.waitForMessages(1));
    };
    VentCotizador window(c);
    window.setReportDialogs(&dialogs_);
    window.show();
    // The list is filled after show, and the click needs a current quotation to mail.
    QTRY_VERIFY_WITH_TIMEOUT(window.listReady(), 20000);
    window.button(QStringLiteral("correo"))->click();
    QVERIFY(sent);
    const QJsonObject message = sink.messages().at(0).toObject();
    QCOMPARE(message.value(QStringLiteral("subject")).toString(), QStringLiteral("Cotización a: ACME"));
    QCOMPARE(message.value(QStringLiteral("rcpt_tos")).toArray().at(0).toString(),
             QStringLiteral("a@acme.mx"));
    const QJsonArray attachments = message.value(QStringLiteral("attachments")).toArray();
    QCOMPARE(attachments.size(), 1);
    const QString pdf = QDir(program_->path()).filePath(QStringLiteral("PDFs/20240305-001-ACME.pdf"));
    const QByteArray bytes = test::readAll(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // The sink gives the attachment as a path, so both files are read and compared byte for byte.
    QCOMPARE(test::readAll(attachments.at(0).toObject().value(QStringLiteral("file")).toString()), bytes);
  }

 private:
  // Changes the row whose SYSID is 1: clear empties the record, the key is set and fetched, and
  // put writes the three mail settings.
  void configureSmtp(int port) {
    data::Table& conf = data_->table(QStringLiteral("sConfiguracion"));
    QVERIFY(conf.open());
    conf.clear();
    conf.setValue(QStringLiteral("SYSID"), 1);
    QVERIFY(conf.tryFetch(QStringLiteral("SCONF:PKSYSID")));
    conf.setValue(QStringLiteral("EMAILSMTP"), QStringLiteral("127.0.0.1"));
    conf.setValue(QStringLiteral("EMAILPUERTO"), port);
    conf.setValue(QStringLiteral("CORREOELECTRONICO"), QStringLiteral("agencia@orvek.mx"));
    const Status written = conf.put();
    QVERIFY2(written.ok(), qPrintable(written.error().detail));
    conf.close();
  }

  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> data_;
  std::unique_ptr<test::ProgramFolder> program_;
  output::test::ScriptedDialogs dialogs_;
};

QTEST_MAIN(VentCotizadorMailTest)
#include "vent_cotizador_mail_qtest.moc"
