#pragma once

#include <vector>

#include <QWidget>

#include "admin/address_book.h"
#include "admin/ui/mail_window_context.h"
#include "data/sys_id.h"

class QPushButton;
class QTableWidget;

namespace orvek::admin {

// "Lista de Correos": the address book gEmails in the order of SYSID, with
// "&Nuevo", "&Editar" and "&Borrar" through the form "Form Emails". Started
// from the frame's menu on a data context of its own. GUI thread.
class BrowseEmails : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "BrowseEmails";
  enum Column { SysId, Correo, Nombre, Empresa, Telefonos, Categoria };

  // `selecting`: the list is called to pick a contact ("&Elegir" offered).
  explicit BrowseEmails(MailWindowContext context, bool selecting = false, QWidget* parent = nullptr);
  ~BrowseEmails() override;

  // Reads the list again, keeping the current contact when it is still there.
  void refresh();
  // The form for a new contact, for the highlighted one, and the deletion of
  // the highlighted one (the data layer confirms). True when the book changed.
  bool insertContact();
  bool editContact();
  bool deleteContact();

  const std::vector<Contact>& contacts() const { return contacts_; }
  QTableWidget* list() const { return list_; }
  QPushButton* newButton() const { return new_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* closeButton() const { return close_; }
  // The contact chosen with "&Elegir" (0 when none).
  data::SysId chosenSysId() const { return chosen_; }

 signals:
  void chosen(data::SysId sysId);

 private:
  // Reads the highlighted contact into the gEmails record buffer.
  bool readCurrent();
  data::SysId currentSysId() const;
  void selectSysId(data::SysId sysId);

  MailWindowContext context_;
  std::vector<Contact> contacts_;
  data::SysId chosen_ = 0;
  bool tableOpen_ = false;
  QTableWidget* list_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace orvek::admin
