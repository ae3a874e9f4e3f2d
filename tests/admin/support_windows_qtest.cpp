#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "admin/support_mail.h"
#include "admin/ui/mail_window_context.h"
#include "admin/ui/vent_acerca_de_kavel.h"
#include "admin/ui/vent_contactanos.h"
#include "admin/ui/vent_email_support.h"
#include "admin/update_interpreter.h"
#include "admin/update_row_secrets.h"
#include "data/data_context.h"
#include "data/dictionary.h"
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

const QString kUser = QStringLiteral("relevo");
const QString kPassword = QStringLiteral("Clave-Del-Relevo-7");
const QString kSupport = QStringLiteral("soporte@orvek.test");

}  // namespace

// The support, contact and about windows offscreen, the mail windows against
// the loopback sink with STARTTLS and AUTH LOGIN.
class SupportWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    dir_ = std::make_unique<QTemporaryDir>();
    context_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    data::Table& conf = context_->table(QStringLiteral("sConfiguracion"));
    QVERIFY(conf.open());
    QVERIFY(ensureConfigurationRow(*context_).ok());
    QVERIFY(conf.setOrder().ok());
    QVERIFY(conf.tryNext());
    conf.setValue(QStringLiteral("CLAVEEMPRESA"), QStringLiteral("QV"));
    conf.setValue(QStringLiteral("NOMBREEMPRESA"), QStringLiteral("Quinta Vela"));
    conf.setValue(QStringLiteral("TELEFONO1"), QStringLiteral("555-1"));
    conf.setValue(QStringLiteral("CORREOATENCION"), QStringLiteral("ventas@orvek.test"));
    QVERIFY(conf.put().ok());
    conf.close();
    messages_.clear();
  }

  void cleanup() {
    support_.reset();
    contact_.reset();
    sink_.reset();
    context_.reset();
    database_.reset();
  }

  void theSupportRequestArrivesAsWritten() {
    if (!startSink()) return;
    support_ = std::make_unique<VentEmailSupport>(context());
    VentEmailSupport* w = support_.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->noteLabel()->text().endsWith(kSupport));
    QCOMPARE(w->passwordEdit()->echoMode(), QLineEdit::Password);
    // The checks in order, each with the focus on its field.
    QWidget* fields[] = {w->companyEdit(), w->idEdit(), w->passwordEdit(), w->descriptionEdit()};
    const QString values[] = {QString::fromUtf8("Agencia Pérez"), QStringLiteral("123 456 789"),
                              QStringLiteral("tv-99"), QStringLiteral("No abre la tarifa.")};
    for (int i = 0; i < 4; ++i) {
      QVERIFY(!w->notify());
      QCOMPARE(messages_.size(), i + 1);
      QVERIFY(messages_.last().startsWith(QStringLiteral("Sistema|Favor de capturar")));
      QCOMPARE(QApplication::focusWidget(), fields[i]);
      if (auto* e = qobject_cast<QLineEdit*>(fields[i]))
        e->setText(values[i]);
      else
        w->descriptionEdit()->setPlainText(values[i]);
    }
    messages_.clear();
    QVERIFY(w->notify());
    QTRY_COMPARE_WITH_TIMEOUT(messages_.size(), 1, 30000);
    QCOMPARE(messages_[0], QStringLiteral("Envio de Correos.|Correo(s) Enviados correctamente."));
    QVERIFY(sink_->waitForMessages(1));
    const QJsonObject m = sink_->messages()[0].toObject();
    QCOMPARE(m[QStringLiteral("subject")].toString(),
             QString::fromUtf8("Soporte Remoto ORVEK - Agencia Pérez"));
    QCOMPARE(m[QStringLiteral("body")].toString(),
             QString::fromUtf8("Teamviewer ID :123 456 789\r\nTeamviewer Password :tv-99\r\n"
                               "Descripción de Soporte:\r\nNo abre la tarifa."));
    checkEnvelope(m);
    QVERIFY(w->isVisible());
  }

  // Placed in a frame window taller than it (a saved place), the window's
  // frame takes the folded height, and follows it when unfolded.
  void theContactWindowsFrameFollowsItsHeight() {
    if (!startSink()) return;
    QMdiArea area;
    area.resize(1000, 900);
    area.show();
    auto* w = new VentContactanos(context());
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->setGeometry(10, 10, 640, 800);
    sub->show();
    const auto inner = [sub] {
      const QMargins m = sub->contentsMargins();
      return sub->height() - m.top() - m.bottom();
    };
    QCOMPARE(inner(), w->height());
    QCOMPARE(sub->width(), 640);
    QTest::mouseClick(w->detailsButton(), Qt::LeftButton);
    QCOMPARE(inner(), w->height());
    QVERIFY(sub->height() < 800);
    area.closeAllSubWindows();
  }

  void theContactWindowFoldsAndEmptiesAfterTheLastMessage() {
    if (!startSink()) return;
    contact_ = std::make_unique<VentContactanos>(context());
    VentContactanos* w = contact_.get();
    w->show();
    QCOMPARE(w->heightUnits(), VentContactanos::kFoldedHeight);
    QCOMPARE(w->detailsButton()->text(), QStringLiteral("Mas Detalles >>"));
    QVERIFY(!w->contactText()->isVisible());
    const int folded = w->height();
    QTest::mouseClick(w->detailsButton(), Qt::LeftButton);
    QCOMPARE(w->heightUnits(), VentContactanos::kUnfoldedHeight);
    QCOMPARE(w->detailsButton()->text(), QStringLiteral("Oculta Detalles <"));
    QVERIFY(w->contactText()->isVisible());
    QVERIFY(w->height() > folded);
    QVERIFY(w->contactText()->toPlainText().startsWith(QStringLiteral("QV\nQuinta Vela\n")));
    QVERIFY(
        w->contactText()->toPlainText().endsWith(QStringLiteral("Soporte y Ventas :\nventas@orvek.test")));
    QTest::mouseClick(w->detailsButton(), Qt::LeftButton);
    QCOMPARE(w->detailsButton()->text(), QStringLiteral("Mas Detalles >>"));

    QVERIFY(!w->send());
    QCOMPARE(messages_, QStringList{"Sistema|Favor de capturar el nombre para contactarlo."});
    messages_.clear();
    w->nameEdit()->setText(QStringLiteral("Ana Ruiz"));
    w->addressEdit()->setText(QStringLiteral("ana@agencia.mx"));
    w->commentEdit()->setPlainText(QStringLiteral("Quiero una demo"));
    QStringList namesWhenSent;
    connect(&w->sender(), &MailSender::messageSent, this,
            [&namesWhenSent, w] { namesWhenSent << w->nameEdit()->text(); });
    QTest::mouseClick(w->sendButton(), Qt::LeftButton);
    QTest::mouseClick(w->sendButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(namesWhenSent.size(), 2, 30000);
    QCOMPARE(namesWhenSent.first(), QStringLiteral("Ana Ruiz"));
    QCOMPARE(messages_, QStringList{"Envio de Correos.|Correo(s) Enviados correctamente."});
    QVERIFY(w->nameEdit()->text().isEmpty());
    QVERIFY(w->addressEdit()->text().isEmpty());
    QVERIFY(w->commentEdit()->toPlainText().isEmpty());
    QVERIFY(sink_->waitForMessages(2));
    for (const auto& value : sink_->messages()) {
      const QJsonObject m = value.toObject();
      QCOMPARE(m[QStringLiteral("subject")].toString(), QStringLiteral("Ana Ruiz - Nos contacto "));
      QCOMPARE(
          m[QStringLiteral("body")].toString(),
          QString::fromUtf8("Nombre de nuestro contacto :Ana Ruiz\r\nCorreo de contacto :ana@agencia.mx\r\n"
                            "Descripción de su comentario:\r\nQuiero una demo"));
      checkEnvelope(m);
    }
  }

  // A password written plain, or sealed under one user's key, is sealed under
  // the installation's key at its first send (the key made then), so that any
  // user of the computer reads it and nobody finds it in the clear.
  void theRelayPasswordIsSealedUnderTheInstallationKeyAtItsFirstSend() {
    if (!startSink()) return;
    const QString s = QString::fromLatin1(kSupportSection);
    const QString userSealed = platform::SecretStore(keyPath()).protect(kPassword).value();
    for (const QString& written : {kPassword, userSealed}) {
      QVERIFY(platform::writeIniValue(ini(), QStringLiteral("SEGURIDAD"), QStringLiteral("ClaveInstalacion"),
                                      QString())
                  .ok());
      QVERIFY(platform::writeIniValue(ini(), s, QStringLiteral("PasswordSMTP"), written).ok());
      contact_ = std::make_unique<VentContactanos>(context());
      QCOMPARE(platform::readIniValue(ini(), s, QStringLiteral("PasswordSMTP")), written);  // not at opening
      messages_.clear();
      QVERIFY(sendContact(*contact_));
      const QString stored = platform::readIniValue(ini(), s, QStringLiteral("PasswordSMTP"));
      QVERIFY(stored != written);
      QVERIFY(isSealedForInstallation(stored, ini()));
      QVERIFY(!test::readAll(ini()).contains(kPassword.toUtf8()));
      QVERIFY(!platform::readIniValue(ini(), QStringLiteral("SEGURIDAD"), QStringLiteral("ClaveInstalacion"))
                   .isEmpty());
      // Another user of the computer, with a key of their own, logs in with it;
      // the sealed value stays as it is.
      contact_ = std::make_unique<VentContactanos>(context(dir_->filePath(QStringLiteral("otro.key"))));
      messages_.clear();
      QVERIFY(sendContact(*contact_));
      QCOMPARE(platform::readIniValue(ini(), s, QStringLiteral("PasswordSMTP")), stored);
    }
  }

  void withoutRelaySettingsNothingIsSent() {
    support_ = std::make_unique<VentEmailSupport>(context());
    support_->companyEdit()->setText(QStringLiteral("a"));
    support_->idEdit()->setText(QStringLiteral("b"));
    support_->passwordEdit()->setText(QStringLiteral("c"));
    support_->descriptionEdit()->setPlainText(QStringLiteral("d"));
    QVERIFY(!support_->notify());
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].contains(QStringLiteral("[SOPORTE]")));
    QCOMPARE(support_->sender().queued(), 0);
  }

  void theAboutBoxReadsTheIni() {
    VentAcercaDeKavel about(context());
    QCOMPARE(
        about.textBox()->toPlainText(),
        QString::fromUtf8("Version del Sistema : \nUltima actualizacion de información : \nContactenos : "));
    QVERIFY(platform::writeIniValue(ini(), QStringLiteral("VERSION"), QStringLiteral("Orvek"),
                                    QStringLiteral("3.2.1.0"))
                .ok());
    QVERIFY(platform::writeIniValue(ini(), QStringLiteral("ACTUALIZACION"),
                                    QStringLiteral("fecha_actualizacion"), QStringLiteral("81619"))
                .ok());
    QVERIFY(
        platform::writeIniValue(ini(), QStringLiteral("SOPORTE"), QStringLiteral("CorreoSoporte"), kSupport)
            .ok());
    VentAcercaDeKavel again(context());
    again.show();
    QVERIFY(QTest::qWaitForWindowActive(&again));
    QCOMPARE(again.windowTitle(), QStringLiteral("Acerca de ..."));
    QCOMPARE(
        again.textBox()->toPlainText(),
        QString::fromUtf8("Version del Sistema : 3.2.1.0\nUltima actualizacion de información : 15 Jun 24\n"
                          "Contactenos : soporte@orvek.test"));
    QTRY_COMPARE(QApplication::focusWidget(), again.acceptButton());
  }

 private:
  QString ini() const { return dir_->filePath(QStringLiteral("Orvek.ini")); }
  QString keyPath() const { return dir_->filePath(QStringLiteral("user.key")); }

  // False (the test skipped) when the sink cannot run here.
  bool startSink() {
    sink_ = std::make_unique<test::SmtpSink>();
    if (!sink_->start({true, kUser, kPassword, true})) {
      QTest::qSkip(qPrintable(sink_->reason()), __FILE__, __LINE__);
      sink_.reset();
      return false;
    }
    const auto sealed = platform::SecretStore(keyPath()).protect(kPassword);
    const QString s = QString::fromLatin1(kSupportSection);
    return sealed.ok() &&
           platform::writeIniValue(ini(), s, QStringLiteral("ServidorSMTP"), QStringLiteral("127.0.0.1"))
               .ok() &&
           platform::writeIniValue(ini(), s, QStringLiteral("PuertoSMTP"), QString::number(sink_->port()))
               .ok() &&
           platform::writeIniValue(ini(), s, QStringLiteral("UsuarioSMTP"), kUser).ok() &&
           platform::writeIniValue(ini(), s, QStringLiteral("PasswordSMTP"), sealed.value()).ok() &&
           platform::writeIniValue(ini(), s, QStringLiteral("CorreoSoporte"), kSupport).ok();
  }

  // From and to the support address alone, no copy, no attachment, after
  // STARTTLS.
  void checkEnvelope(const QJsonObject& m) {
    QCOMPARE(m[QStringLiteral("mail_from")].toString(), kSupport);
    QCOMPARE(m[QStringLiteral("rcpt_tos")].toArray(), QJsonArray{kSupport});
    QVERIFY(m[QStringLiteral("tls")].toBool());
    QVERIFY(m[QStringLiteral("attachments")].toArray().isEmpty());
    for (const auto& h : m[QStringLiteral("headers")].toArray()) {
      const QString name = h.toArray()[0].toString().toLower();
      QVERIFY2(name != QLatin1String("cc") && name != QLatin1String("bcc"), qPrintable(name));
    }
  }

  // Sends one contact request and waits for the sink's answer; true when it
  // went (the relay took the login).
  bool sendContact(VentContactanos& w) {
    w.nameEdit()->setText(QStringLiteral("Ana Ruiz"));
    w.addressEdit()->setText(QStringLiteral("ana@agencia.mx"));
    w.commentEdit()->setPlainText(QStringLiteral("Quiero una demo"));
    if (!w.send()) return false;
    if (!QTest::qWaitFor([this] { return !messages_.isEmpty(); }, 30000)) return false;
    return messages_ == QStringList{"Envio de Correos.|Correo(s) Enviados correctamente."};
  }

  MailWindowContext context(const QString& userKey = {}) {
    MailWindowContext c;
    c.data = context_;
    c.iniPath = ini();
    c.keyFilePath = userKey.isEmpty() ? keyPath() : userKey;
    if (sink_) c.caFile = sink_->certificateFile();
    c.showMessage = [this](QWidget*, const QString& title, const QString& text) {
      messages_ << title + QLatin1Char('|') + text;
    };
    return c;
  }

  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::shared_ptr<data::DataContext> context_;
  std::unique_ptr<test::SmtpSink> sink_;
  std::unique_ptr<VentEmailSupport> support_;
  std::unique_ptr<VentContactanos> contact_;
  QStringList messages_;
};

QTEST_MAIN(SupportWindowsTest)
#include "support_windows_qtest.moc"
