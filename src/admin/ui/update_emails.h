#pragma once

#include <QDialog>

#include "admin/ui/mail_window_context.h"

class QLineEdit;
class QPushButton;

namespace orvek::platform {
class FieldHistory;
}

namespace orvek::admin {

// "Form Emails": one contact of the address book, on the gEmails record buffer
// of the caller's data context. Insert numbers the new contact with the largest
// SYSID plus one; change writes the buffer's row. Ctrl+H in a field puts back
// its value in the last contact saved. Called modally on the caller's GUI
// thread.
class UpdateEmails : public QDialog {
  Q_OBJECT

 public:
  enum Request { Insert = 1, Change = 2 };
  static constexpr int kCompleted = 1;
  static constexpr int kCancelled = 2;

  // For Change the caller has read the row into the record buffer.
  UpdateEmails(const MailWindowContext& context, Request request, QWidget* parent = nullptr);
  ~UpdateEmails() override;

  // "&Aceptar": saves; true when the row was written and the form closed.
  bool save();
  int response() const { return response_; }

  QLineEdit* numberEdit() const { return number_; }
  QLineEdit* emailEdit() const { return email_; }
  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* companyEdit() const { return company_; }
  QLineEdit* phonesEdit() const { return phones_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* closeButton() const { return close_; }

 private:
  const MailWindowContext& context_;
  Request request_;
  int response_ = kCancelled;
  platform::FieldHistory* history_ = nullptr;
  QLineEdit* number_ = nullptr;
  QLineEdit* email_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* company_ = nullptr;
  QLineEdit* phones_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace orvek::admin
