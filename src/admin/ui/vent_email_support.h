#pragma once

#include <QTimer>
#include <QWidget>

#include "admin/mail_sender.h"
#include "admin/ui/mail_window_context.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orvek::admin {

// "Soporte Kavel": a remote-support request (company, the remote-access tool's
// ID and password, a description) mailed to the vendor's support address over
// the vendor's relay ([SOPORTE] of "Orvek.ini") with the program's MailSender.
// Opened by the launcher's "Conexión Remota" after the remote-access program
// was started. GUI thread; the SMTP exchange runs on the sender's worker.
class VentEmailSupport : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "VentEmailSupport";

  explicit VentEmailSupport(MailWindowContext context, QWidget* parent = nullptr);
  ~VentEmailSupport() override;

  // "&Notificar a Soporte": the checks in order, then the message is queued.
  // False when a check stopped it or the sender refused it.
  bool notify();

  MailSender& sender() { return sender_; }
  QLineEdit* companyEdit() const { return company_; }
  QLineEdit* idEdit() const { return id_; }
  QLineEdit* passwordEdit() const { return password_; }
  QPlainTextEdit* descriptionEdit() const { return description_; }
  QLabel* statusLine() const { return status_; }
  QLabel* noteLabel() const { return note_; }
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* notifyButton() const { return notify_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  MailWindowContext context_;
  MailSender sender_;
  QTimer progressTimer_;
  QLineEdit* company_ = nullptr;
  QLineEdit* id_ = nullptr;
  QLineEdit* password_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* notify_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace orvek::admin
