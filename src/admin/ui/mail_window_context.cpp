/*
 * Shows the messages and Yes/No questions of the mail windows, through the context's handlers when
 * set and otherwise in modal Qt boxes.
 */
#include "admin/ui/mail_window_context.h"

#include <QMessageBox>
#include <QPushButton>

namespace orvek::admin {

void MailWindowContext::message(QWidget* parent, const QString& title, const QString& text) const {
  if (showMessage) {
    showMessage(parent, title, text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

bool MailWindowContext::question(QWidget* parent, const QString& title, const QString& text) const {
  if (ask) return ask(parent, title, text);
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QString::fromUtf8("&Sí"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  // Enter answers No unless the user moves the focus, so a positive answer takes a deliberate
  // choice.
  box.setDefaultButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace orvek::admin
