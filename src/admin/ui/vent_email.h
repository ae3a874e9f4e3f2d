#pragma once

#include <QDialog>
#include <QTimer>

#include "admin/mail_sender.h"
#include "admin/smtp_log.h"
#include "admin/ui/mail_window_context.h"
#include "kits/report/mail_request.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orvek::admin {

// "Enviar Correo Eléctronico": composes one message and sends it over SMTP
// with the program's MailSender, registering new recipients in the address
// book. Called modally on the caller's GUI thread and data context; the SMTP
// exchange runs on the sender's worker. "Para:", "Titulo:" and "Adjunto:" are
// the program's MailDraft: what the user leaves there shows at the next
// opening unless the caller replaces it.
class VentEmail : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "VentEmail";
  static constexpr int kProgressTimerMs = 200;

  // Applies the request to the draft and builds the window from the settings.
  VentEmail(MailWindowContext context, const report::MailRequest& request, QWidget* parent = nullptr);
  ~VentEmail() override;

  // The entry point of every caller: opens the window with the request and
  // returns when the user closed it.
  static void run(const MailWindowContext& context, const report::MailRequest& request, QWidget* parent);

  // "&Enviar": the checks, new contacts, [CORREO] FROM, then the message is
  // queued. False when a check stopped it or the sender refused it.
  bool send();

  MailSender& sender() { return sender_; }
  const MailLog& log() const { return log_; }
  QTabWidget* pages() const { return pages_; }
  QLineEdit* fromEdit() const { return from_; }
  QLineEdit* toEdit() const { return to_; }
  QLineEdit* ccEdit() const { return cc_; }
  QLineEdit* bccEdit() const { return bcc_; }
  QComboBox* toPicks() const { return toPicks_; }
  QComboBox* ccPicks() const { return ccPicks_; }
  QComboBox* bccPicks() const { return bccPicks_; }
  QLineEdit* subjectEdit() const { return subject_; }
  QLineEdit* attachmentsEdit() const { return attachments_; }
  QPlainTextEdit* bodyEdit() const { return body_; }
  QLineEdit* serverEdit() const { return server_; }
  QSpinBox* portEdit() const { return port_; }
  QLineEdit* userEdit() const { return user_; }
  QLineEdit* passwordEdit() const { return password_; }
  QCheckBox* secureBox() const { return secure_; }
  QPlainTextEdit* logView() const { return logView_; }
  QLabel* statusLine() const { return status_; }
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* closeButton() const { return close_; }

 protected:
  // Closing ("Salir", Esc, the close box) asks first while messages are queued;
  // "&No" keeps the window open, "&Sí" drops them.
  void reject() override;

 private:
  void buildPages();
  QWidget* buildMailPage();
  QWidget* buildSettingsPage();
  QWidget* buildLogPage();
  void loadSettings();
  void fillPickLists();
  void chooseAttachment();
  bool mayClose();
  void onLine(int state, bool outgoing, const QString& line);
  void onSent(int remaining);
  void onFailed(int curlCode, const QString& text);
  void setStatus(const QString& text);

  MailWindowContext context_;
  MailSender sender_;
  MailLog log_;
  QTimer progressTimer_;
  bool localServer_ = false;
  QTabWidget* pages_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLineEdit* cc_ = nullptr;
  QLineEdit* bcc_ = nullptr;
  QComboBox* toPicks_ = nullptr;
  QComboBox* ccPicks_ = nullptr;
  QComboBox* bccPicks_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QLineEdit* attachments_ = nullptr;
  QPlainTextEdit* body_ = nullptr;
  QLineEdit* server_ = nullptr;
  QSpinBox* port_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QCheckBox* secure_ = nullptr;
  QPlainTextEdit* logView_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace orvek::admin
