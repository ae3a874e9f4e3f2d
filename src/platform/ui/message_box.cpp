#include "platform/ui/message_box.h"

namespace orvek::platform {

void showMessageBox(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(title.isEmpty() ? QMessageBox::NoIcon : icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace orvek::platform
