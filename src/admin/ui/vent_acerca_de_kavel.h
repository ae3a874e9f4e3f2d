#pragma once

#include <QWidget>

#include "admin/ui/mail_window_context.h"

class QPlainTextEdit;
class QPushButton;

namespace orvek::admin {

// "Acerca de ...": the program version, the date of the last data update and
// the vendor's support address, read from "Orvek.ini" when the window opens.
// Started from the frame's menu; GUI thread.
class VentAcercaDeKavel : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "VentAcercaDeKavel";

  explicit VentAcercaDeKavel(MailWindowContext context, QWidget* parent = nullptr);

  QPlainTextEdit* textBox() const { return text_; }
  QPushButton* acceptButton() const { return accept_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MailWindowContext context_;
  QPlainTextEdit* text_ = nullptr;
  QPushButton* accept_ = nullptr;
};

}  // namespace orvek::admin
