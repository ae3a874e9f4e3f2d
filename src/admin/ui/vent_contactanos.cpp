#include "admin/ui/vent_contactanos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/mail_rules.h"
#include "admin/support_mail.h"
#include "platform/secret_store.h"
#include "platform/ui/enter_as_tab.h"

namespace orvek::admin {

namespace {

const QString kSystem = QStringLiteral("Sistema");
constexpr int kTextLength = 9999;

}  // namespace

VentContactanos::VentContactanos(MailWindowContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QStringLiteral("Contactanos !!"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Envianos tu Comentarios y Dudas"), this);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);
  auto* intro = new QLabel(QString::fromUtf8(kContactIntroduction), this);
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  name_->setMaxLength(499);
  address_ = new QLineEdit(this);
  address_->setMaxLength(59);
  comment_ = new QPlainTextEdit(this);
  form->addRow(QStringLiteral("Nombre:"), name_);
  form->addRow(QStringLiteral("Correo:"), address_);
  form->addRow(QStringLiteral("Comentario:"), comment_);
  layout->addLayout(form, 1);

  auto* buttons = new QHBoxLayout;
  details_ = new QPushButton(QStringLiteral("Mas Detalles >>"), this);
  buttons->addWidget(details_);
  buttons->addStretch(1);
  send_ = new QPushButton(QStringLiteral("&Enviar"), this);
  close_ = new QPushButton(QStringLiteral("Cerrar"), this);
  buttons->addWidget(send_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  panel_ = new QWidget(this);
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  auto* contactHeading = new QLabel(QStringLiteral("Contactanos"), panel_);
  contactHeading->setFont(font);
  panelLayout->addWidget(contactHeading);
  contact_ = new QPlainTextEdit(panel_);
  contact_->setReadOnly(true);
  panelLayout->addWidget(contact_);
  layout->addWidget(panel_, 1);
  if (context_.data) {
    const Result<QString> text = vendorContactText(*context_.data);
    if (text)
      contact_->setPlainText(
          text.value().left(kTextLength).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else
      context_.message(this, kSystem, text.error().text());
  }

  connect(details_, &QPushButton::clicked, this, &VentContactanos::toggleDetails);
  connect(send_, &QPushButton::clicked, this, [this] { send(); });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(&sender_, &MailSender::messageSent, this, [this](int remaining) {
    if (remaining > 0) return;
    context_.message(this, QString::fromLatin1(kMailBoxTitle), QString::fromLatin1(kSentText));
    name_->clear();
    address_->clear();
    comment_->clear();
  });
  // Only the network component's own report.
  connect(&sender_, &MailSender::failed, this, [this](int curlCode, const QString& text) {
    context_.message(this, QString::fromLatin1(kMailBoxTitle),
                     QStringLiteral("Error %1: %2").arg(curlCode).arg(text));
  });

  auto* enter = new platform::EnterAsTab(this);
  enter->AddExcluded(send_);
  enter->AddExcluded(close_);
  enter->AddExcluded(details_);
  enter->Setup();
  setMinimumWidth(520);
  panel_->setVisible(false);
  applyHeight();
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

VentContactanos::~VentContactanos() { sender_.shutdown(); }

void VentContactanos::toggleDetails() {
  detailsShown_ = !detailsShown_;
  panel_->setVisible(detailsShown_);
  details_->setText(detailsShown_ ? QStringLiteral("Oculta Detalles <") : QStringLiteral("Mas Detalles >>"));
  heightUnits_ = detailsShown_ ? kUnfoldedHeight : kFoldedHeight;
  applyHeight();
}

void VentContactanos::applyHeight() {
  // A dialog unit is an eighth of the font's height.
  const int pixels = heightUnits_ * fontMetrics().height() / 8;
  setFixedHeight(pixels);
  // In the frame the window's frame follows it, at the width it was given.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    const QMargins frame = sub->contentsMargins();
    sub->resize(sub->width(), pixels + frame.top() + frame.bottom());
  }
}

void VentContactanos::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Placed in its frame window (at a saved or a first place) only after it was
  // built: the height is applied to that window now.
  applyHeight();
}

bool VentContactanos::send() {
  ContactRequest r;
  r.name = name_->text();
  r.address = address_->text();
  r.comment = comment_->toPlainText().left(kTextLength);
  if (const auto blank = checkContactRequest(r)) {
    context_.message(this, kSystem, blank->message);
    QWidget* fields[] = {name_, address_, comment_};
    fields[blank->field]->setFocus();
    return false;
  }
  SupportRelay relay = readSupportRelay(context_.iniPath, context_.keyFilePath.isEmpty()
                                                              ? platform::SecretStore()
                                                              : platform::SecretStore(context_.keyFilePath));
  if (const QString problem = relayProblem(relay); !problem.isEmpty()) {
    context_.message(this, kSystem, problem);
    return false;
  }
  // The message still goes when the password cannot be sealed; the user is told why.
  if (const Status sealed = sealRelayPassword(context_.iniPath, relay); !sealed)
    context_.message(this, kSystem, sealed.error().text());
  relay.server.caFile = context_.caFile;
  const Status queued = sender_.send(relayMail(relay, contactSubject(r), contactBody(r)));
  if (!queued) {
    context_.message(this, QString::fromLatin1(kMailBoxTitle), queued.error().text());
    return false;
  }
  return true;
}

}  // namespace orvek::admin
