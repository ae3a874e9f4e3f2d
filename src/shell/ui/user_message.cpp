#include "shell/ui/user_message.h"

#include <utility>

#include <QTextStream>

namespace orvek::shell {

namespace {
UserMessageSink& sink() {
  static UserMessageSink s;
  return s;
}
UserQuestionSink& questionSink() {
  static UserQuestionSink s;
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

bool askUser(QWidget* parent, const QString& title, const QString& text) {
  if (questionSink()) return questionSink()(title, text);
  if (sink() || qEnvironmentVariableIsSet("ORVEK_MESSAGES_TO_STDERR")) {
    showUserMessage(parent, title, text);
    return false;
  }
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

UserMessageSink setUserMessageSink(UserMessageSink s) { return std::exchange(sink(), std::move(s)); }

UserQuestionSink setUserQuestionSink(UserQuestionSink s) {
  return std::exchange(questionSink(), std::move(s));
}

}  // namespace orvek::shell
