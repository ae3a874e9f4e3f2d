/*
 * Modal form that edits one gEmails row through the table's record buffer. The constructor fills
 * four line edits from the buffer; save() copies them back, then inserts or updates according to
 * the request. A save that fails returns false and leaves the dialog open with the typed text.
 */
#include "admin/ui/update_emails.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/address_book.h"
#include "data/data_context.h"
#include "data/table.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"

namespace orvek::admin {

namespace {

struct FieldEntry {
  const char* field;
  const char* label;
  int length;
};
// The order must match the edits arrays in the constructor and in save(): entry 1 pairs NOMBRE, at
// most 199 characters, with name_. Both loops run to a fixed 4, so a new entry needs those bounds
// raised too.
constexpr FieldEntry kFields[] = {{"EMAIL", "Correo:", 899},
                                  {"NOMBRE", "Nombre:", 199},
                                  {"EMPRESA", "Empresa:", 199},
                                  {"TELEFONOS", "Teléfonos:", 199}};

}  // namespace

// The context is kept by reference and must outlive the dialog.
UpdateEmails::UpdateEmails(const MailWindowContext& context, Request request, QWidget* parent)
    : QDialog(parent), context_(context), request_(request) {
  setObjectName(QStringLiteral("UpdateEmails"));
  setWindowTitle(request == Insert ? QStringLiteral("Agregar Correo") : QStringLiteral("Editar Correo"));
  data::Table& t = context_.data->table(QStringLiteral("gEmails"));
  // A change must not clear the buffer, since it already holds the row to edit.
  if (request == Insert) t.clear();

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("CONTACTO"), this);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);
  auto* form = new QFormLayout;
  number_ = new QLineEdit(this);
  number_->setReadOnly(true);
  if (request == Change) number_->setText(QString::number(t.record().toInt(QStringLiteral("SYSID"))));
  form->addRow(QString::fromUtf8("Número:"), number_);
  QLineEdit** edits[] = {&email_, &name_, &company_, &phones_};
  // A record from the context is shared beyond this form; without one, a fresh record starts
  // empty.
  auto history =
      context_.contactHistory ? context_.contactHistory : std::make_shared<platform::FieldHistoryRecord>();
  history_ = new platform::FieldHistory(this, history);
  for (int i = 0; i < 4; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(kFields[i].length);
    edit->setText(t.clipped(QString::fromLatin1(kFields[i].field)));
    form->addRow(QString::fromUtf8(kFields[i].label), edit);
    history_->addField(edit, QString::fromLatin1(kFields[i].field));
    *edits[i] = edit;
  }
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  close_ = new QPushButton(QStringLiteral("SALIR"), this);
  // Keeps QDialog from pressing a button on Enter, which here moves between the fields.
  accept_->setAutoDefault(false);
  close_->setAutoDefault(false);
  buttons->addWidget(accept_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(accept_, &QPushButton::clicked, this, [this] { save(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  auto* enter = new platform::EnterAsTab(this);
  enter->AddExcluded(accept_);
  enter->AddExcluded(close_);
  enter->Setup();
  context_.placeWindow(this, QStringLiteral("UpdateEmails"));
}

UpdateEmails::~UpdateEmails() = default;

bool UpdateEmails::save() {
  data::Table& t = context_.data->table(QStringLiteral("gEmails"));
  if (!t.open()) return false;
  QLineEdit* edits[] = {email_, name_, company_, phones_};
  for (int i = 0; i < 4; ++i) t.setValue(QString::fromLatin1(kFields[i].field), edits[i]->text());
  bool saved = false;
  if (request_ == Insert) {
    // The number is taken at save time, so a cancelled form uses none up.
    const Result<int> number = nextContactNumber(*context_.data);
    if (!number) {
      context_.message(this, QStringLiteral("Sistema"), number.error().text());
      t.close();
      return false;
    }
    t.setValue(QStringLiteral("SYSID"), number.value());
    saved = t.insert().ok();
    if (saved) number_->setText(QString::number(number.value()));
  } else {
    saved = t.update().ok();
  }
  t.close();
  if (!saved) return false;
  // Reached after a successful write, so refused values never enter the history.
  history_->save();
  // Set before accept(), whose signals may lead a listener to read response().
  response_ = kCompleted;
  accept();
  return true;
}

}  // namespace orvek::admin
