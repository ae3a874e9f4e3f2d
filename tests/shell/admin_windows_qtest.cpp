/*
 * Opens the administration windows through the frame's menu and the side launcher, then checks
 * which one is active in the MDI area, what it shows and what it leaves in the ini files. The
 * windows are registered once for the whole run with a mail draft and a folder owned by the test
 * object, while init builds a new session and main frame on one shared data context for each test.
 * The frame's hooks add a connection to started_ when a window is started, so its size tells a
 * started window from a called one.
 */
#include <memory>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "admin/mail_draft.h"
#include "admin/ui/update_configuracion.h"
#include "admin/ui/vent_acerca_de_kavel.h"
#include "admin/ui/vent_contactanos.h"
#include "admin/ui/vent_email_support.h"
#include "admin/update_row_secrets.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/table.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "shell/frame_session.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/side_launcher.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "support/frame_hooks.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/fraccion_seleccionada.h"

using namespace orvek;
using test::Backend;

// The configuration, support, contact and about windows opened the way the
// user opens them, and what the frame does with what the configuration wrote.
class AdminWindowsFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void initTestCase() {
    QVERIFY(folder_.isValid());
    // Set before any window or SecretStore is created, so the path of the key file is in place
    // when a key is first needed.
    qputenv("ORVEK_KEY_FILE", folder_.filePath(QStringLiteral("user.key")).toLocal8Bit());
    shell::registerProgramWindows(selected_, nullptr, shell::MailSetup{&draft_, folder_.path()});
    shell::setUserMessageSink([this](const QString& t, const QString& x) { messages_ << t + '|' + x; });
  }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    // folder_ lives for the whole run, so ini files written by an earlier test would otherwise be
    // read by this one.
    for (const char* f : {"Orvek.ini", "VivuZaz.ini", "Actualizar.ini"}) QFile::remove(folder_.filePath(f));
    frameContext_ = std::make_shared<data::DataContext>(data::orvekDictionary(), database_->db());
    session_ = std::make_unique<shell::FrameSession>(*frameContext_, folder_.path(), hooks());
    // The tables must be open before the configuration row can be checked, and the row must exist
    // before the configuration window edits it.
    QVERIFY(session_->openTables());
    QVERIFY(session_->ensureConfigurationRow().ok());
    frame_ = std::make_unique<shell::MainFrame>(test::frameHooks(frameContext_, *database_, started_));
    frame_->show();
    // Cleared last, so that messages from the set-up do not count against the test.
    messages_.clear();
  }

  void cleanup() {
    // Taken down in reverse order of use: the frame and the session both work on frameContext_.
    // The handles in started_ are dropped before the database, since Qt warns when a connection is
    // removed while handles to it remain.
    frame_.reset();
    session_.reset();
    frameContext_.reset();
    started_.clear();
    database_.reset();
  }

  void theMenuOpensTheConfigurationAndTheFrameKeepsWhatItWrote() {
    QAction* item = frame_->menuAction(QString::fromUtf8("Configuración del Sistema Orvek"));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    auto* form = qobject_cast<admin::UpdateConfiguracion*>(frame_->mdiArea()->activeSubWindow()->widget());
    QVERIFY(form);
    QCOMPARE(started_.size(), 1);
    form->updateTypeButton(QStringLiteral("HTTP"))->click();
    form->connectionButton(QStringLiteral("Local"))->click();
    // The doubled backslashes are C++ escapes; the entry holds \\srv\docs.
    form->entry(QStringLiteral("RUTAFILE"))->setText(QStringLiteral("\\\\srv\\docs"));
    form->entry(QStringLiteral("PASSWORDFTP"))->setText(QStringLiteral("Ftp-Clave-1"));
    // setText clears a line edit's modified flag, so it is set again to make the password look
    // typed by the user.
    form->entry(QStringLiteral("PASSWORDFTP"))->setModified(true);
    form->mailPasswordEdit()->setText(QStringLiteral("Mail-Clave-3"));
    form->mailPasswordEdit()->setModified(true);
    QVERIFY(form->save());
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));

    const QStringList files = {QStringLiteral("Orvek.ini"), QStringLiteral("VivuZaz.ini")};
    QHash<QString, QByteArray> before;
    // Keeps the files as the configuration window wrote them, to compare with what the session
    // writes from the stored row.
    for (const QString& f : files) before[f] = readAll(f);
    // The frame's next start: the row read again, the mirrors written again.
    session_ = std::make_unique<shell::FrameSession>(*frameContext_, folder_.path(), hooks());
    QVERIFY(session_->openTables());
    QVERIFY(session_->ensureConfigurationRow().ok());
    QVERIFY(session_->writeUpdateIni().ok());
    for (const QString& f : files) {
      const platform::IniFile was = platform::IniFile::fromBytes(before[f]);
      const platform::IniFile now = platform::IniFile::fromBytes(readAll(f));
      QCOMPARE(now.sections(), was.sections());
      for (const QString& section : was.sections()) {
        QCOMPARE(now.keys(section), was.keys(section));
        // Values are compared after opening them, so a password counts as equal by its content and
        // not by its protected text.
        for (const QString& key : was.keys(section))
          QCOMPARE(opened(now.value(section, key, {})), opened(was.value(section, key, {})));
      }
    }
    // readAll returns nothing for a file it cannot open, and two empty files would compare equal.
    // This check shows that the typed password really arrived.
    QCOMPARE(opened(platform::readIniValue(folder_.filePath("Orvek.ini"), "ACTUALIZACION", "password_ftp")),
             QStringLiteral("Ftp-Clave-1"));
  }

  void theAboutBoxShowsTheVersionTheFrameWrote() {
    // Written before the window is opened, so the about box can take it from the file.
    QVERIFY(session_->writeVersionIni(QStringLiteral("4.5.6.7")).ok());
    QAction* item = frame_->menuAction(QStringLiteral("Acerca de"));
    QVERIFY(item && item->isEnabled());
    item->trigger();
    auto* about = qobject_cast<admin::VentAcercaDeKavel*>(frame_->mdiArea()->activeSubWindow()->widget());
    QVERIFY(about);
    QVERIFY(about->textBox()->toPlainText().startsWith(QStringLiteral("Version del Sistema : 4.5.6.7\n")));
  }

  void theLauncherOpensContactAndSupport() {
    QStringList ran;
    shell::SideLauncher::Hooks h;
    // Passes on the launcher's choice between starting a window and calling it, on which the
    // started_ checks below depend.
    h.openWindow = [this](const QString& procedure, bool started) { frame_->openWindow(procedure, started); };
    h.remoteAssistanceProgram = [] { return QStringLiteral("/bin/true"); };
    // The program is only noted, not run; returning true tells the launcher that it started.
    h.startDetached = [&ran](const QString& program) {
      ran << program;
      return true;
    };
    shell::SideLauncher launcher(h);
    QPushButton* contact = launcher.button(QStringLiteral("Contactanos"));
    QVERIFY(contact && contact->isEnabled());
    contact->click();
    QVERIFY(qobject_cast<admin::VentContactanos*>(frame_->mdiArea()->activeSubWindow()->widget()));
    QCOMPARE(started_.size(), 1);
    QPushButton* remote = launcher.button(QString::fromUtf8("Conexión Remota"));
    QVERIFY(remote && remote->isEnabled());
    // One click does two things: it launches the assistance program and opens the support window.
    remote->click();
    QCOMPARE(ran, QStringList{"/bin/true"});
    auto* support = qobject_cast<admin::VentEmailSupport*>(frame_->mdiArea()->activeSubWindow()->widget());
    QVERIFY(support);
    QCOMPARE(support->windowTitle(), QStringLiteral("Soporte Kavel"));
    QCOMPARE(started_.size(), 1);  // called on the launcher's context
  }

 private:
  shell::FrameSession::Hooks hooks() {
    shell::FrameSession::Hooks h;
    h.inform = [this](const QString& title, const QString& text) { messages_ << title + '|' + text; };
    // Protects with a default SecretStore, the same kind that opened uses to reveal the value
    // again.
    h.protect = [](const QString& v) { return platform::SecretStore().protect(v); };
    return h;
  }

  // A missing file reads as empty and not as a failure of its own.
  QByteArray readAll(const QString& name) const {
    QFile f(folder_.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // A protected value opened; any other as it is.
  QString opened(const QString& value) const {
    // value() expects the reveal to succeed, which needs the key the value was protected with.
    if (platform::SecretStore::isProtected(value)) return platform::SecretStore().reveal(value).value();
    return value;
  }

  // Declared ahead of the frame together with selected_ and draft_, which the registered windows
  // point to, so all three outlive it.
  QTemporaryDir folder_;
  tariff::FraccionSeleccionada selected_;
  admin::MailDraft draft_;
  std::unique_ptr<test::TestDatabase> database_;
  std::shared_ptr<data::DataContext> frameContext_;
  std::unique_ptr<shell::FrameSession> session_;
  QList<QSqlDatabase> started_;
  std::unique_ptr<shell::MainFrame> frame_;
  QStringList messages_;
};

QTEST_MAIN(AdminWindowsFrameTest)
#include "admin_windows_qtest.moc"
