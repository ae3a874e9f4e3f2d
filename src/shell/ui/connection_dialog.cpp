/*
 * Lets the user edit the database connection, stores it in the INI file and tries it out. The
 * constructor loads the settings, builds the widgets and may queue an attempt by itself. An
 * attempt goes from startConnect, which saves, through a queued runTest, which starts a worker
 * thread, to finishTest back on the GUI thread. connecting_ drives both the layout and the guards
 * against a second attempt, while worker_ names the thread whose outcome still counts.
 */
#include "shell/ui/connection_dialog.h"

#include <atomic>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>

#include "platform/ini_file.h"
#include "platform/ui/enter_as_tab.h"
#include "shell/conectar_layout.h"
#include "shell/db_owner.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_event_service.h"
#include "shell/window_positions.h"

namespace orvek::shell {

namespace {

constexpr char kProcedureName[] = "Conectar";
constexpr int kEntryLength = 255;
constexpr int kPortLength = 14;

QString orvekIniPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("Orvek.ini")); }

}  // namespace

ConnectionDialog::ConnectionDialog(ConectarServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QString::fromLatin1(kProcedureName));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  const QFontMetricsF fm(font());
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // One horizontal unit is a quarter of the average letter width, one vertical unit an eighth of
  // the font height. Letters averaging 6 pixels and a height of 13 give 1.5 and 1.625 pixels per
  // unit.
  dluX_ = fm.horizontalAdvance(alphabet) / 52.0 / 4.0;
  dluY_ = fm.height() / 8.0;

  platform::IniFile ini(orvekIniPath(services_.workingFolder));
  // An unreadable file gives the defaults, as a missing one does.
  if (Status read = ini.load(); !read) qWarning("%s", qPrintable(read.error().text()));
  version_ = versionBanner(ini);
  settings_ = loadConnectionSettings(ini);

  // The order matters: layOut and showSettings use the widgets made here, and showSettings needs
  // the settings loaded above.
  buildWidgets();
  optionsShown_ = false;
  layOut();
  showSettings();

  if (services_.events) services_.events->alert(this, AlertMessage::QueryEndSession);

  // Queued, so the attempt starts from the event loop after the constructor has finished. Only the
  // value 1 turns it on.
  if (settings_.autoLogon == 1)
    QMetaObject::invokeMethod(this, &ConnectionDialog::startConnect, Qt::QueuedConnection);

  // Enter and the arrow keys move between the fields like Tab and Shift-Tab.
  auto* keys = new platform::EnterAsTab(this);
  keys->AddExcluded(cancelButton_);
  keys->Setup();

  if (services_.positions) {
    if (const auto placement = services_.positions->restore(QString::fromLatin1(kProcedureName))) {
      // Only the corner is taken over, because layOut fixes the size. The check against the
      // visible desktop waits for showEvent.
      move(placement->geometry.topLeft());
      positionRestored_ = true;
    }
  }
}

ConnectionDialog::~ConnectionDialog() {
  if (services_.events) services_.events->alertsOff(this);
  // A running QThread must not be deleted, so this blocks until the tester returns. The finished
  // handler cannot do the deletion here, since it needs this dialog.
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
  if (connecting_) QApplication::restoreOverrideCursor();
}

// Turns dialog units into pixels, rounding each value by itself: at 1.5 pixels per unit, x = 4
// becomes 6 and a width of 319 becomes 479.
void ConnectionDialog::place(QWidget* w, int x, int y, int width, int height) {
  w->setGeometry(qRound(x * dluX_), qRound(y * dluY_), qRound(width * dluX_), qRound(height * dluY_));
}

void ConnectionDialog::buildWidgets() {
  auto* icon = new QLabel(this);
  const QIcon appIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                            : QApplication::windowIcon();
  place(icon, 4, 3, 20, 20);
  icon->setPixmap(appIcon.pixmap(icon->size()));

  auto* title = new QLabel(QStringLiteral("CONECTAR A ORVEK..."), this);
  QFont titleFont = font();
  titleFont.setPointSize(14);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setStyleSheet(QStringLiteral("color: #0000ff;"));
  place(title, 30, 4, 180, 16);

  auto* version = new QLabel(version_, this);
  version->setObjectName(QStringLiteral("version"));
  place(version, 214, 9, 109, 10);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  place(line, 0, 25, 327, 2);

  connectionBox_ = new QGroupBox(QStringLiteral("Conexión:"), this);
  optionsBox_ = new QGroupBox(QStringLiteral("Conexión Avanzado:"), this);
  // The other box gets no place here, because its height changes with the state and is set in
  // layOut.
  place(optionsBox_, 4, 98, 319, 73);

  auto makeLabel = [this](const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, this);
    place(l, x, y, w, 10);
    return l;
  };
  auto makeEdit = [this](const char* name, int x, int y, int w, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    place(e, x, y, w, 12);
    return e;
  };

  databaseLabel_ = makeLabel(QStringLiteral("Base de Datos:"), 12, 42, 56);
  databaseEdit_ = makeEdit("DatabaseName", 70, 40, 245, kEntryLength);
  connectingLabel_ = makeLabel(QStringLiteral("Conectando..."), 12, 30, 100);
  waitLabel_ = makeLabel(QStringLiteral("Favor de esperar..."), 120, 30, 120);
  optionsButton_ = new QPushButton(QStringLiteral("Opciones >>"), this);
  optionsButton_->setObjectName(QStringLiteral("options"));
  // An auto-default button takes over Enter while it has the focus; without this, Enter there
  // would fold the options instead of leaving "Conectar" as the default.
  optionsButton_->setAutoDefault(false);
  place(optionsButton_, 12, 76, 60, 14);

  serverLabel_ = makeLabel(QStringLiteral("Servidor:"), 12, 112, 56);
  serverEdit_ = makeEdit("Server", 70, 110, 150, kEntryLength);
  portLabel_ = makeLabel(QStringLiteral("Puerto:"), 226, 112, 30);
  portEdit_ = makeEdit("Port", 258, 110, 57, kPortLength);
  portEdit_->setValidator(new QIntValidator(portEdit_));
  userLabel_ = makeLabel(QStringLiteral("Nombre Usuario:"), 12, 127, 56);
  userEdit_ = makeEdit("UserName", 70, 125, 150, kEntryLength);
  passwordLabel_ = makeLabel(QStringLiteral("Contraseña:"), 12, 142, 56);
  passwordEdit_ = makeEdit("Password", 70, 140, 150, kEntryLength);
  passwordEdit_->setEchoMode(QLineEdit::Password);
  rememberCheck_ = new QCheckBox(QStringLiteral("Recordar Contraseña"), this);
  rememberCheck_->setObjectName(QStringLiteral("RememberPassword"));
  place(rememberCheck_, 70, 155, 95, 12);
  autoLogonCheck_ = new QCheckBox(QStringLiteral("Auto Conectar"), this);
  autoLogonCheck_->setObjectName(QStringLiteral("AutoLogon"));
  place(autoLogonCheck_, 170, 155, 80, 12);

  connectButton_ = new QPushButton(QStringLiteral("Conectar"), this);
  connectButton_->setDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancelButton_->setAutoDefault(false);

  connect(optionsButton_, &QPushButton::clicked, this, &ConnectionDialog::toggleOptions);
  connect(connectButton_, &QPushButton::clicked, this, &ConnectionDialog::startConnect);
  connect(cancelButton_, &QPushButton::clicked, this, &ConnectionDialog::reject);
}

// Derives the whole layout from optionsShown_ and connecting_, so it has to run again after either
// of them changes. Field contents are left alone.
void ConnectionDialog::layOut() {
  const ConectarGeometry g = conectarGeometry(optionsShown_, connecting_);
  heightDlu_ = g.windowHeight;
  buttonsTopDlu_ = g.buttonsTop;
  place(connectionBox_, 4, 27, 319, g.connectionBoxHeight);
  // The folded box leaves room for the waiting texts only, not for its caption.
  connectionBox_->setTitle(g.waitTextsVisible ? QString() : QStringLiteral("Conexión:"));
  // The boxes are siblings of the fields they surround, not their parents, so they have to lie
  // beneath them in the stacking order.
  connectionBox_->lower();
  optionsBox_->lower();
  optionsBox_->setVisible(g.optionsAreaVisible);
  // These fields need both conditions: open options alone do not show them while an attempt hides
  // the edit controls.
  for (QWidget* w : {static_cast<QWidget*>(serverLabel_), static_cast<QWidget*>(serverEdit_),
                     static_cast<QWidget*>(portLabel_), static_cast<QWidget*>(portEdit_),
                     static_cast<QWidget*>(userLabel_), static_cast<QWidget*>(userEdit_),
                     static_cast<QWidget*>(passwordLabel_), static_cast<QWidget*>(passwordEdit_),
                     static_cast<QWidget*>(rememberCheck_), static_cast<QWidget*>(autoLogonCheck_)})
    w->setVisible(g.optionsAreaVisible && g.editControlsVisible);
  for (QWidget* w : {static_cast<QWidget*>(databaseLabel_), static_cast<QWidget*>(databaseEdit_),
                     static_cast<QWidget*>(optionsButton_)})
    w->setVisible(g.editControlsVisible);
  connectingLabel_->setVisible(g.waitTextsVisible);
  waitLabel_->setVisible(g.waitTextsVisible);
  place(connectButton_, 214, g.buttonsTop, 52, 16);
  place(cancelButton_, 270, g.buttonsTop, 52, 16);
  // A fixed size keeps the user from resizing the window, yet each call sets a new one, so the
  // window grows and shrinks with the options.
  setFixedSize(qRound(g.windowWidth * dluX_), qRound(g.windowHeight * dluY_));
}

void ConnectionDialog::showSettings() {
  databaseEdit_->setText(settings_.databaseName);
  serverEdit_->setText(settings_.server);
  portEdit_->setText(QString::number(settings_.port));
  userEdit_->setText(settings_.userName);
  passwordEdit_->setText(settings_.password);
  rememberCheck_->setChecked(settings_.rememberPassword == 1);
  autoLogonCheck_->setChecked(settings_.autoLogon == 1);
}

// Overwrites just the settings that have a widget; serverName and remoteMachineName keep the
// values they were loaded with.
void ConnectionDialog::takeScreenValues() {
  settings_.databaseName = databaseEdit_->text();
  settings_.server = serverEdit_->text();
  // Text that toInt cannot read, such as an empty field, becomes port 0.
  settings_.port = portEdit_->text().toInt();
  settings_.userName = userEdit_->text();
  settings_.password = passwordEdit_->text();
  settings_.rememberPassword = rememberCheck_->isChecked() ? 1 : 0;
  settings_.autoLogon = autoLogonCheck_->isChecked() ? 1 : 0;
}

// The kit's own text wins when it is not empty. Otherwise the built-in caption is used, and a key
// other than kOptionsShownKey gives "Opciones >>".
QString ConnectionDialog::kitText(const QString& key) const {
  if (services_.kitText) {
    const QString t = services_.kitText(key);
    if (!t.isEmpty()) return t;
  }
  if (key == QLatin1String(kOptionsShownKey)) return QStringLiteral("Opciones <<");
  return QStringLiteral("Opciones >>");
}

void ConnectionDialog::toggleOptions() {
  takeScreenValues();
  optionsShown_ = !optionsShown_;
  layOut();
  optionsButton_->setText(kitText(QString::fromLatin1(optionsShown_ ? kOptionsShownKey : kOptionsHiddenKey)));
}

void ConnectionDialog::startConnect() {
  // A second click, or the queued automatic attempt arriving late, ends here while an attempt is
  // under way or after one has succeeded.
  if (connecting_ || result() == QDialog::Accepted) return;
  takeScreenValues();
  // Set before layOut, which reads it to swap the fields for the waiting texts.
  connecting_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  layOut();

  // Saved before the test, and kept when the test fails.
  platform::IniFile ini(orvekIniPath(services_.workingFolder));
  // The file is read afresh so that the settings are written into its present content. When
  // reading fails, saving is skipped and the same message reports it.
  Status written = ini.load();
  if (written) written = saveConnectionSettings(ini, settings_);
  if (!written) {
    // The wait cursor is lifted while the message is up and put back afterwards, which keeps the
    // override stack balanced. The attempt goes on although nothing was saved.
    QApplication::restoreOverrideCursor();
    showUserMessage(this, QStringLiteral("Sistema"),
                    QStringLiteral("No se pudo guardar la conexión en Orvek.ini: ") + written.error().text(),
                    QMessageBox::Warning);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }

  if (services_.commandLine) applyConnectionDiagnostics(*services_.commandLine, settings_);
  if (services_.setKitOption && !settings_.serverName.trimmed().isEmpty())
    services_.setKitOption(QStringLiteral("ServerName"), settings_.serverName);
  dbOwner_ = buildDbOwner(settings_);
  // Queued, so control returns to the event loop first. The attempt can be abandoned in between,
  // which runTest checks for.
  QMetaObject::invokeMethod(this, &ConnectionDialog::runTest, Qt::QueuedConnection);
}

void ConnectionDialog::runTest() {
  // The worker_ half stops a second queued call from starting another thread beside the one being
  // watched.
  if (!connecting_ || worker_) return;  // abandoned before it started
  if (services_.setKitOption)
    services_.setKitOption(QStringLiteral("RemoteMachineName"), settings_.remoteMachineName);
  // Paints the waiting texts at once instead of leaving them to a later paint event.
  repaint();
  if (!services_.tester) {
    finishTest(Error{QStringLiteral("Err202: "), QStringLiteral("sin prueba de conexión")});
    return;
  }
  // The worker gets copies of the tester and the settings and shares ownership of the outcome, so
  // it uses no member of the dialog and the outcome lives as long as either side needs it.
  auto outcome = std::make_shared<Status>();
  auto tester = services_.tester;
  const ConnectionSettings settings = settings_;
  QThread* worker = QThread::create([tester, settings, outcome] { *outcome = tester(settings); });
  worker_ = worker;
  // Also reached after the attempt was abandoned (the call may be queued
  // already): the thread goes, its outcome is not looked at.
  connect(worker, &QThread::finished, this, [this, worker, outcome] {
    worker->wait();
    delete worker;
    // A newer attempt may have taken over worker_ by now. Comparing pointers, rather than testing
    // for null, keeps an old outcome from ending the new attempt.
    if (worker_ != worker) return;
    worker_ = nullptr;
    finishTest(*outcome);
  });
  worker->start();
}

void ConnectionDialog::abandonTest() {
  if (!connecting_) return;
  // The attempt cannot be interrupted inside the driver: it runs on until its
  // time-out; when it ends, its thread is deleted and its outcome ignored.
  worker_ = nullptr;
  QApplication::restoreOverrideCursor();
  // Cleared before layOut so that the fields come back. A runTest still in the queue then returns
  // at once.
  connecting_ = false;
  layOut();
  emit attemptFinished(false);
}

// Entered from finishTest with connecting_ still true and worker_ already null, the state runTest
// needs to start again. A false result sends finishTest on to the editing state.
bool ConnectionDialog::offerNewDatabase(const Status& refusal) {
  if (!services_.missingDatabase || !services_.createDatabase) return false;
  if (!services_.missingDatabase(settings_)) return false;
  if (!askUser(this, QStringLiteral("Sistema"),
               refusal.error().text() +
                   QStringLiteral("\n\n¿Desea crear una base de datos nueva y vacía con ese nombre?")))
    return false;
  // Runs directly on the GUI thread, unlike the test, so the window does not respond until it
  // returns.
  if (Status made = services_.createDatabase(settings_); !made) {
    showUserMessage(this, QStringLiteral("Sistema"), made.error().text(), QMessageBox::Warning);
    return false;
  }
  // finishTest has already removed the wait cursor, so the repeated test needs a new one for its
  // own finishTest to remove.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QMetaObject::invokeMethod(this, &ConnectionDialog::runTest, Qt::QueuedConnection);
  return true;
}

void ConnectionDialog::finishTest(const Status& outcome) {
  QApplication::restoreOverrideCursor();
  if (outcome) {
    // The position is stored after a successful test and not on cancelling, and before accept
    // hides the window.
    saveWindowPosition();
    emit attemptFinished(true);
    accept();
    return;
  }
  if (services_.missingDatabase && services_.missingDatabase(settings_)) {
    // True means another test is queued, so connecting_ has to stay set and attemptFinished is
    // left to that test.
    if (offerNewDatabase(outcome)) return;
  } else {
    showUserMessage(this, QString(), outcome.error().text(), QMessageBox::NoIcon);
  }
  connecting_ = false;
  layOut();
  emit attemptFinished(false);
}

void ConnectionDialog::saveWindowPosition() {
  if (!services_.positions) return;
  // frameGeometry includes the title bar, and its corner is what move expects on restoring, so the
  // window does not creep between runs. A failed save is merely logged.
  if (Status saved = services_.positions->save(QString::fromLatin1(kProcedureName),
                                               WindowPlacement{frameGeometry(), false});
      !saved)
    qWarning("window position not saved: %s", qPrintable(saved.error().text()));
}

void ConnectionDialog::reject() {
  // During a test, leaving abandons the attempt; the dialog goes back to editing.
  if (connecting_) {
    abandonTest();
    return;
  }
  QDialog::reject();
}

void ConnectionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  setWindowTitle(QStringLiteral("Conectarse a Servidor SQL..."));
  // Done once, at the first showing after a restore; later showings leave the window where the
  // user put it.
  if (positionRestored_) {
    keepOnVisibleDesktop(this);
    positionRestored_ = false;
  }
}

void ConnectionDialog::closeEvent(QCloseEvent* event) {
  if (connecting_) {
    abandonTest();
    // Ignoring the event keeps the dialog open. Without a test running, the base class turns
    // closing into reject, as Escape does.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

ConectarResult Conectar(ConectarServices services) {
  static std::atomic<bool> entered{false};
  // exchange sets the flag and reads its old value in one step, so just one caller gets past. The
  // flag is never cleared: a cancelled run counts too.
  if (entered.exchange(true)) return ConectarResult{ConectarOutcome::AlreadyRun, {}, {}};
  ConnectionDialog dialog(std::move(services));
  const int rc = dialog.exec();
  ConectarResult r;
  r.outcome = rc == QDialog::Accepted ? ConectarOutcome::Connected : ConectarOutcome::Cancelled;
  // Copied out before the dialog is destroyed. After a cancel they still hold the values of the
  // last attempt, or those loaded if there was none.
  r.settings = dialog.settings();
  r.dbOwner = dialog.dbOwner();
  return r;
}

}  // namespace orvek::shell
