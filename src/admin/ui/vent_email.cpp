#include "admin/ui/vent_email.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/address_book.h"
#include "admin/mail_draft.h"
#include "admin/mail_rules.h"
#include "admin/mail_settings.h"
#include "platform/program_paths.h"
#include "platform/secret_store.h"
#include "platform/ui/file_dialog.h"

namespace orvek::admin {

namespace {

const QString kSystem = QStringLiteral("Sistema");

QString withoutTrailingBlanks(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

// The file a name of the attachment list stands for (found without regard to
// letter case), or empty when there is no such file.
QString existingFile(const QString& name) {
  const QString found = platform::findExistingPath(name);
  return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

}  // namespace

VentEmail::VentEmail(MailWindowContext context, const report::MailRequest& request, QWidget* parent)
    : QDialog(parent), context_(std::move(context)) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QString::fromUtf8("Enviar Correo Eléctronico"));
  if (context_.draft) context_.draft->apply(request);
  buildPages();
  if (context_.draft) {
    const MailDraft::Fields f = context_.draft->fields();
    to_->setText(f.to);
    subject_->setText(f.subject);
    attachments_->setText(f.attachments);
  } else {
    if (request.to) to_->setText(*request.to);
    if (request.subject) subject_->setText(*request.subject);
    if (request.attachments) attachments_->setText(request.attachments->join(QStringLiteral(", ")));
  }
  if (request.body) body_->setPlainText(*request.body);
  if (MailDraft* draft = context_.draft) {
    connect(to_, &QLineEdit::textChanged, this, [draft](const QString& t) { draft->setTo(t); });
    connect(subject_, &QLineEdit::textChanged, this, [draft](const QString& t) { draft->setSubject(t); });
    connect(attachments_, &QLineEdit::textChanged, this,
            [draft](const QString& t) { draft->setAttachments(t); });
  }
  loadSettings();
  fillPickLists();

  connect(&sender_, &MailSender::lineSent, this, [this](int s, const QString& l) { onLine(s, true, l); });
  connect(&sender_, &MailSender::replyReceived, this,
          [this](int s, const QString& l) { onLine(s, false, l); });
  connect(&sender_, &MailSender::messageSent, this, &VentEmail::onSent);
  connect(&sender_, &MailSender::failed, this, &VentEmail::onFailed);
  connect(&progressTimer_, &QTimer::timeout, this, [this] {
    if (sender_.queued() > 0) progress_->setValue(sender_.progressPerMille());
  });
  progressTimer_.start(kProgressTimerMs);
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

VentEmail::~VentEmail() { sender_.shutdown(); }

void VentEmail::run(const MailWindowContext& context, const report::MailRequest& request, QWidget* parent) {
  VentEmail window(context, request, parent);
  window.exec();
}

void VentEmail::buildPages() {
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("ENVIO DE CORREO ELECTRONICO"), this);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);
  pages_ = new QTabWidget(this);
  pages_->addTab(buildMailPage(), QStringLiteral("Correo"));
  pages_->addTab(buildSettingsPage(), QStringLiteral("Configuracion"));
  pages_->addTab(buildLogPage(), QString::fromUtf8("Bitácora"));
  layout->addWidget(pages_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  send_ = new QPushButton(QStringLiteral("&Enviar"), this);
  close_ = new QPushButton(QStringLiteral("Salir"), this);
  send_->setAutoDefault(false);
  close_->setAutoDefault(false);
  buttons->addWidget(send_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(send_, &QPushButton::clicked, this, [this] { send(); });
  connect(close_, &QPushButton::clicked, this, &VentEmail::close);
  resize(640, 560);
}

QWidget* VentEmail::buildMailPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  from_ = new QLineEdit(page);
  from_->setMaxLength(9999);
  form->addRow(QStringLiteral("De:"), from_);
  auto recipientRow = [&](const QString& label, QLineEdit*& edit, QComboBox*& picks) {
    auto* row = new QHBoxLayout;
    edit = new QLineEdit(page);
    edit->setMaxLength(9999);
    picks = new QComboBox(page);
    picks->setMinimumContentsLength(18);
    row->addWidget(edit, 2);
    row->addWidget(picks, 1);
    form->addRow(label, row);
    QLineEdit* target = edit;
    QComboBox* list = picks;
    // Choosing a contact replaces the whole field with that address.
    connect(picks, &QComboBox::activated, this, [target, list](int index) {
      const QString address = list->itemText(index);
      if (!address.isEmpty()) target->setText(address);
    });
  };
  recipientRow(QStringLiteral("Para:"), to_, toPicks_);
  recipientRow(QStringLiteral("CC:"), cc_, ccPicks_);
  recipientRow(QStringLiteral("BCC:"), bcc_, bccPicks_);
  subject_ = new QLineEdit(page);
  subject_->setMaxLength(199);
  form->addRow(QStringLiteral("Titulo:"), subject_);
  auto* attachRow = new QHBoxLayout;
  attachments_ = new QLineEdit(page);
  attachments_->setMaxLength(9999);
  auto* pick = new QToolButton(page);
  pick->setText(QStringLiteral("..."));
  attachRow->addWidget(attachments_, 1);
  attachRow->addWidget(pick);
  form->addRow(QStringLiteral("Adjunto:"), attachRow);
  connect(pick, &QToolButton::clicked, this, &VentEmail::chooseAttachment);
  body_ = new QPlainTextEdit(page);
  form->addRow(body_);
  status_ = new QLabel(page);
  progress_ = new QProgressBar(page);
  progress_->setRange(0, 1000);
  progress_->setVisible(false);
  form->addRow(status_);
  form->addRow(progress_);
  return page;
}

QWidget* VentEmail::buildSettingsPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  server_ = new QLineEdit(page);
  server_->setMaxLength(999);
  form->addRow(QStringLiteral("SMTP:"), server_);
  port_ = new QSpinBox(page);
  port_->setRange(0, 65535);
  port_->setToolTip(QStringLiteral("Puerto para salida de correo"));
  form->addRow(QStringLiteral("Puerto:"), port_);
  auto* optional = new QGroupBox(QStringLiteral("Opcional:"), page);
  auto* optionalForm = new QFormLayout(optional);
  user_ = new QLineEdit(optional);
  user_->setMaxLength(999);
  password_ = new QLineEdit(optional);
  password_->setMaxLength(99);
  password_->setEchoMode(QLineEdit::Password);
  secure_ = new QCheckBox(QString::fromUtf8("Correo Eléctronico Seguro"), optional);
  optionalForm->addRow(QStringLiteral("Usuario:"), user_);
  optionalForm->addRow(QStringLiteral("Password:"), password_);
  optionalForm->addRow(secure_);
  form->addRow(optional);
  return page;
}

QWidget* VentEmail::buildLogPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QString::fromUtf8("Bitácora de Envio de Correo:"), page));
  logView_ = new QPlainTextEdit(page);
  logView_->setReadOnly(true);
  layout->addWidget(logView_, 1);
  return page;
}

void VentEmail::loadSettings() {
  if (!context_.data) return;
  const platform::SecretStore secrets =
      context_.keyFilePath.isEmpty() ? platform::SecretStore() : platform::SecretStore(context_.keyFilePath);
  const Result<MailSettings> read = readMailSettings(*context_.data, context_.iniPath, secrets);
  if (!read) {
    context_.message(this, kSystem, read.error().text());
    return;
  }
  const MailSettings& s = read.value();
  from_->setText(s.from);
  server_->setText(s.host);
  port_->setValue(s.port);
  user_->setText(s.login);
  password_->setText(s.password);
  secure_->setChecked(s.secure);
  localServer_ = s.localServer;
  if (!s.passwordError.isEmpty())
    context_.message(this, kSystem,
                     QStringLiteral("No se pudo leer la contraseña del correo: ") + s.passwordError);
}

void VentEmail::fillPickLists() {
  if (!context_.data) return;
  const Result<QStringList> addresses = contactAddresses(*context_.data);
  for (QComboBox* picks : {toPicks_, ccPicks_, bccPicks_}) {
    picks->clear();
    picks->addItem(QString());
    if (addresses) picks->addItems(addresses.value());
  }
}

void VentEmail::chooseAttachment() {
  const QString start = QFileInfo(splitAttachments(attachments_->text()).value(0)).absolutePath();
  const QString chosen = platform::askFileName(this, QStringLiteral("Seleccionar archivo adjunto"),
                                               QStringLiteral("*.pdf"), start, false);
  if (!chosen.isEmpty()) attachments_->setText(chosen);
}

bool VentEmail::send() {
  const QString from = from_->text();
  const QString attachmentList = attachments_->text();
  const auto failure = checkSend(from, to_->text(), cc_->text(), bcc_->text(), attachmentList,
                                 [](const QString& name) { return !existingFile(name).isEmpty(); });
  if (failure) {
    context_.message(this, kSystem, failure->message);
    pages_->setCurrentIndex(0);
    QLineEdit* field = failure->field == SendField::From  ? from_
                       : failure->field == SendField::To  ? to_
                       : failure->field == SendField::Cc  ? cc_
                       : failure->field == SendField::Bcc ? bcc_
                                                          : attachments_;
    field->setFocus();
    return false;
  }
  if (context_.data) {
    registerContacts(*context_.data, recipientItems(to_->text()) + recipientItems(bcc_->text()) +
                                         recipientItems(cc_->text()));
  }
  (void)rememberSender(context_.iniPath, withoutTrailingBlanks(from));

  OutgoingMail mail;
  mail.server.host = server_->text().trimmed();
  mail.server.port = port_->value();
  mail.server.login = withoutTrailingBlanks(user_->text());
  mail.server.password = withoutTrailingBlanks(password_->text());
  mail.server.secure = secure_->isChecked();
  mail.server.localServer = localServer_;
  mail.server.caFile = context_.caFile;
  mail.from = withoutTrailingBlanks(from);
  mail.to = to_->text();
  mail.cc = cc_->text();
  mail.bcc = bcc_->text();
  mail.subject = subject_->text();
  mail.body = withoutTrailingBlanks(body_->toPlainText());
  for (const QString& name : splitAttachments(attachmentList)) mail.attachments << existingFile(name);

  const Status queued = sender_.send(mail);
  fillPickLists();
  if (!queued) {
    setStatus(queued.error().text());
    return false;
  }
  progress_->setValue(sender_.progressPerMille());
  progress_->setVisible(true);
  setStatus(queuedStatusText(sender_.queued()));
  return true;
}

void VentEmail::onLine(int state, bool outgoing, const QString& line) {
  log_.append(static_cast<SmtpState>(state), outgoing, line);
  if (logView_->toPlainText().size() != log_.text().size()) logView_->setPlainText(log_.text());
}

void VentEmail::onSent(int remaining) {
  setStatus(sentStatusText(remaining));
  if (remaining > 0) return;
  progress_->setVisible(false);
  context_.message(this, QString::fromLatin1(kMailBoxTitle), QString::fromLatin1(kSentText));
}

void VentEmail::onFailed(int curlCode, const QString& text) {
  if (sender_.queued() == 0) progress_->setVisible(false);
  context_.message(this, QString::fromLatin1(kMailBoxTitle),
                   QStringLiteral("Error %1: %2").arg(curlCode).arg(text));
  setStatus(failureStatusText(curlCode));
}

void VentEmail::setStatus(const QString& text) { status_->setText(text); }

bool VentEmail::mayClose() {
  if (sender_.queued() == 0) return true;
  if (!context_.question(this, kSystem,
                         QString::fromUtf8("Hay correos pendientes de enviar. ¿Desea cancelar el envío?")))
    return false;
  sender_.shutdown();
  return true;
}

void VentEmail::reject() {
  if (mayClose()) QDialog::reject();
}

}  // namespace orvek::admin
