/*
 * Edits, adds or deletes one computer through the sComputadoras buffer of the shared data context.
 * The static run opens the table, carries out the request and closes it again. For Insert and
 * Change it shows the dialog, which fills its entries from the buffer when built and writes them
 * back in save. The caller learns the outcome from the response, which stays kCancelled until a
 * save succeeds.
 */
#include "admin/ui/update_computadoras.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/rules/admin_rules.h"
#include "data/table.h"
#include "platform/ui/enter_as_tab.h"
#include "platform/ui/field_history.h"

namespace orvek::admin {

namespace {

const QString kSystem = QStringLiteral("Sistema");
const QString kComputers = QStringLiteral("sComputadoras");

}  // namespace

UpdateComputadoras::UpdateComputadoras(const ConfigurationContext& context, Request request, QWidget* parent)
    : QDialog(parent), context_(context), request_(request) {
  setObjectName(QStringLiteral("UpdateComputadoras"));
  setWindowTitle(request == Insert ? QStringLiteral("Agregar Computadora")
                                   : QStringLiteral("Editar Computadora"));
  data::Table& t = context_.data->table(kComputers);
  // Clearing comes before the entries are built, since they take their first text from the buffer.
  // For Change the buffer must still hold the row the caller fetched.
  if (request == Insert) t.clear();
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Form sComputadoras"), this);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);
  auto* form = new QFormLayout;
  name_ = new QLineEdit(t.clipped(QStringLiteral("NOMBRECOMPUTADORA")), this);
  name_->setMaxLength(199);
  ip_ = new QLineEdit(t.clipped(QStringLiteral("IP")), this);
  ip_->setMaxLength(19);
  folder_ = new QLineEdit(t.clipped(QStringLiteral("CARPETAKAVEL")), this);
  folder_->setMaxLength(10000);
  folderButton_ = new QToolButton(this);
  folderButton_->setText(QStringLiteral("..."));
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(folderButton_);
  form->addRow(QStringLiteral("Nombre de la Comp.:"), name_);
  form->addRow(QStringLiteral("IP:"), ip_);
  form->addRow(QStringLiteral("Carpeta de ORVEK:"), folderRow);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  identify_ = new QPushButton(QStringLiteral("Identificar la Computadora"), this);
  accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  close_ = new QPushButton(QStringLiteral("SALIR"), this);
  // Push buttons in a QDialog are auto-default, so Enter in an entry could press one of them
  // instead of moving on.
  for (QPushButton* b : {identify_, accept_, close_}) b->setAutoDefault(false);
  buttons->addWidget(identify_);
  buttons->addStretch(1);
  buttons->addWidget(accept_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(identify_, &QPushButton::clicked, this, &UpdateComputadoras::identify);
  connect(folderButton_, &QToolButton::clicked, this, &UpdateComputadoras::chooseFolder);
  connect(accept_, &QPushButton::clicked, this, [this] { save(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  // Without a shared record the history lasts only as long as this dialog; with one it carries
  // over to the next opening.
  auto record =
      context_.computerHistory ? context_.computerHistory : std::make_shared<platform::FieldHistoryRecord>();
  history_ = new platform::FieldHistory(this, record);
  history_->addField(name_, QStringLiteral("NOMBRECOMPUTADORA"));
  history_->addField(ip_, QStringLiteral("IP"));
  history_->addField(folder_, QStringLiteral("CARPETAKAVEL"));
  auto* enter = new platform::EnterAsTab(this);
  enter->AddExcluded(accept_);
  enter->AddExcluded(close_);
  enter->Setup();
  context_.placeWindow(this, QStringLiteral("UpdateComputadoras"));
}

UpdateComputadoras::~UpdateComputadoras() = default;

// A table that does not open counts as a cancelled request. After a successful open, both branches
// reach the close below.
int UpdateComputadoras::run(const ConfigurationContext& context, Request request, QWidget* parent) {
  data::Table& t = context.data->table(kComputers);
  if (!t.open()) return kCancelled;
  int response = kCancelled;
  if (request == Delete) {
    response = t.relationsDelete(true) ? kCompleted : kCancelled;
  } else {
    UpdateComputadoras form(context, request, parent);
    form.exec();
    response = form.response();
  }
  t.close();
  return response;
}

void UpdateComputadoras::identify() {
  const QString host = context_.localHostName();
  // With no host name the name and IP entries keep what they had.
  if (host.isEmpty()) {
    context_.message(this, kSystem, QString::fromLatin1(kHostNameErrorText));
    return;
  }
  name_->setText(host);
  ip_->setText(context_.addressOf(host));
}

void UpdateComputadoras::chooseFolder() {
  // Native file dialogs can change the process's current directory, which would redirect relative
  // paths elsewhere, so it is put back even after a cancel.
  const QString current = QDir::currentPath();
  const QString chosen = context_.chooseFolder(
      this, QStringLiteral("Seleccionar Carpeta de ORVEK de la computadora en red"), folder_->text());
  QDir::setCurrent(current);
  if (chosen.isEmpty()) return;
  folder_->setText(QDir::toNativeSeparators(chosen));
  // The test gets the path as the dialog returned it, not the native form shown in the entry. A
  // refused folder stays visible behind the message and is then cleared.
  if (!context_.isNetworkFolder(chosen)) {
    context_.message(this, kSystem, networkFolderExample());
    folder_->clear();
  }
}

bool UpdateComputadoras::save() {
  data::Table& t = context_.data->table(kComputers);
  // Counted before the insert, because afterwards the first computer would already make it 1. With
  // 0 rows DERECHOACT is set below; with 1 or more, or when the count fails, it is left as the
  // buffer has it.
  const Result<qint64> rows = t.records();
  t.setValue(QStringLiteral("NOMBRECOMPUTADORA"), name_->text());
  t.setValue(QStringLiteral("IP"), ip_->text());
  t.setValue(QStringLiteral("CARPETAKAVEL"), folder_->text());
  if (rows && *rows == 0)
    t.setValue(QStringLiteral("DERECHOACT"), data::rules::updateRightForNewComputer(true));
  const bool saved = (request_ == Insert ? t.insert() : t.update()).ok();
  // A failed write leaves the dialog open with the entries intact and the response still
  // kCancelled.
  if (!saved) return false;
  history_->save();
  // run returns this value and ignores the result of exec, so it has to be set on the way out.
  response_ = kCompleted;
  accept();
  return true;
}

}  // namespace orvek::admin
