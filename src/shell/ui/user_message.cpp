#include "shell/ui/user_message.h"

#include <QTextStream>
#include <utility>

namespace orvek::shell {

namespace {
UserMessageSink& sink() {
  static UserMessageSink s;
  return s;
}
}  // namespace

void showUserMessage(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
  if (sink()) {
    sink()(title, text);
    return;
  }
  if (qEnvironmentVariableIsSet("ORVEK_MESSAGES_TO_STDERR")) {
    QTextStream err(stderr);
    err << title << ": " << text << Qt::endl;
    return;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

UserMessageSink setUserMessageSink(UserMessageSink s) { return std::exchange(sink(), std::move(s)); }

}  // namespace orvek::shell
