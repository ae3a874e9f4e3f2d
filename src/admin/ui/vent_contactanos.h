#pragma once

#include <QWidget>

#include "admin/mail_sender.h"
#include "admin/ui/mail_window_context.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvek::admin {

// "Contactanos !!": a comment or enquiry mailed to the vendor over the
// vendor's relay ([SOPORTE] of "Orvek.ini") with the program's MailSender, and
// the vendor's contact data of the configuration row on a panel that folds
// out. Started from the launcher on a data context of its own; GUI thread.
class VentContactanos : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "VentContactanos";
  // Window heights in dialog units, folded and with the details shown.
  static constexpr int kFoldedHeight = 160;
  static constexpr int kUnfoldedHeight = 273;

  explicit VentContactanos(MailWindowContext context, QWidget* parent = nullptr);
  ~VentContactanos() override;

  // "&Enviar": the checks in order, then the message is queued. False when a
  // check stopped it or the sender refused it.
  bool send();
  // "Mas Detalles >>" / "Oculta Detalles <".
  void toggleDetails();
  bool detailsShown() const { return detailsShown_; }
  // The window's height in dialog units as last set (160 or 273).
  int heightUnits() const { return heightUnits_; }

  MailSender& sender() { return sender_; }
  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* addressEdit() const { return address_; }
  QPlainTextEdit* commentEdit() const { return comment_; }
  QPlainTextEdit* contactText() const { return contact_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* closeButton() const { return close_; }
  QPushButton* detailsButton() const { return details_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyHeight();

  MailWindowContext context_;
  MailSender sender_;
  bool detailsShown_ = false;
  int heightUnits_ = kFoldedHeight;
  QLineEdit* name_ = nullptr;
  QLineEdit* address_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
  QWidget* panel_ = nullptr;
  QPlainTextEdit* contact_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* details_ = nullptr;
};

}  // namespace orvek::admin
