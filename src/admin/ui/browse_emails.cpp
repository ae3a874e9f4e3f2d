#include "admin/ui/browse_emails.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "admin/ui/update_emails.h"
#include "data/data_context.h"
#include "data/table.h"
#include "platform/ui/field_history.h"

namespace orvek::admin {

BrowseEmails::BrowseEmails(MailWindowContext context, bool selecting, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName(QString::fromLatin1(kProcedure));
  setWindowTitle(QStringLiteral("Lista de Correos"));
  if (!context_.contactHistory) context_.contactHistory = std::make_shared<platform::FieldHistoryRecord>();
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("LISTA DE CORREOS"), this);
  QFont font = heading->font();
  font.setBold(true);
  heading->setFont(font);
  layout->addWidget(heading);
  list_ = new QTableWidget(0, 6, this);
  list_->setHorizontalHeaderLabels({QStringLiteral("Sys ID"), QStringLiteral("Correo"),
                                    QStringLiteral("Nombre"), QStringLiteral("Empresa"),
                                    QStringLiteral("Telefonos"), QStringLiteral("Categoria")});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->setVisible(false);
  list_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  new_ = new QPushButton(QStringLiteral("&Nuevo"), this);
  edit_ = new QPushButton(QStringLiteral("&Editar"), this);
  delete_ = new QPushButton(QStringLiteral("&Borrar"), this);
  choose_ = new QPushButton(QStringLiteral("&Elegir"), this);
  close_ = new QPushButton(QStringLiteral("Salir"), this);
  choose_->setVisible(selecting);
  for (QPushButton* b : {choose_, new_, edit_, delete_}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(new_, &QPushButton::clicked, this, [this] { insertContact(); });
  connect(edit_, &QPushButton::clicked, this, [this] { editContact(); });
  connect(delete_, &QPushButton::clicked, this, [this] { deleteContact(); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this, selecting] {
    if (selecting)
      choose_->click();
    else
      editContact();
  });
  connect(choose_, &QPushButton::clicked, this, [this] {
    chosen_ = currentSysId();
    if (chosen_ > 0) {
      emit chosen(chosen_);
      close();
    }
  });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  resize(720, 420);
  tableOpen_ = context_.data->table(QStringLiteral("gEmails")).open();
  refresh();
  context_.placeWindow(this, QString::fromLatin1(kProcedure));
}

BrowseEmails::~BrowseEmails() {
  if (tableOpen_) context_.data->table(QStringLiteral("gEmails")).close();
}

void BrowseEmails::refresh() {
  const data::SysId keep = currentSysId();
  Result<std::vector<Contact>> read = listContacts(*context_.data);
  if (!read) {
    context_.message(this, QStringLiteral("Sistema"), read.error().text());
    return;
  }
  contacts_ = std::move(read.value());
  list_->setRowCount(static_cast<int>(contacts_.size()));
  for (int row = 0; row < list_->rowCount(); ++row) {
    const Contact& c = contacts_[static_cast<size_t>(row)];
    const QString cells[] = {
        QString::number(c.sysId), c.email, c.nombre, c.empresa, c.telefonos, c.categoria};
    for (int col = 0; col < 6; ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      if (col == SysId) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      list_->setItem(row, col, item);
    }
  }
  // The addresses and names are read whole; "Categoria" takes the room left.
  list_->resizeColumnsToContents();
  selectSysId(keep);
}

data::SysId BrowseEmails::currentSysId() const {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(contacts_.size())) return 0;
  return contacts_[static_cast<size_t>(row)].sysId;
}

void BrowseEmails::selectSysId(data::SysId sysId) {
  int row = 0;
  for (size_t i = 0; i < contacts_.size(); ++i)
    if (contacts_[i].sysId == sysId) row = static_cast<int>(i);
  if (!contacts_.empty()) list_->selectRow(row);
}

bool BrowseEmails::readCurrent() {
  const data::SysId sysId = currentSysId();
  if (sysId <= 0) return false;
  data::Table& t = context_.data->table(QStringLiteral("gEmails"));
  t.clear();
  t.setValue(QStringLiteral("SYSID"), sysId);
  return t.tryFetch(QStringLiteral("EMAIL:PKSYSID")).ok();
}

bool BrowseEmails::insertContact() {
  UpdateEmails form(context_, UpdateEmails::Insert, this);
  form.exec();
  if (form.response() != UpdateEmails::kCompleted) return false;
  const data::SysId sysId =
      context_.data->table(QStringLiteral("gEmails")).record().toInt(QStringLiteral("SYSID"));
  refresh();
  selectSysId(sysId);
  return true;
}

bool BrowseEmails::editContact() {
  if (!readCurrent()) return false;
  UpdateEmails form(context_, UpdateEmails::Change, this);
  form.exec();
  if (form.response() != UpdateEmails::kCompleted) return false;
  refresh();
  return true;
}

bool BrowseEmails::deleteContact() {
  if (!readCurrent()) return false;
  const bool deleted = context_.data->table(QStringLiteral("gEmails")).relationsDelete(true).ok();
  if (deleted) refresh();
  return deleted;
}

}  // namespace orvek::admin
