/*
 * Routes messages and questions either to a modal box or, for runs without a user, to an installed
 * sink or standard error, with the sinks kept in two function-local statics that start empty.
 */
#include "shell/ui/user_message.h"

#include <utility>

#include <QTextStream>

#include "platform/ui/message_box.h"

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
  // Only the variable's presence counts, so even an empty value turns the box off.
  if (qEnvironmentVariableIsSet("ORVEK_MESSAGES_TO_STDERR")) {
    QTextStream err(stderr);
    err << title << ": " << text << Qt::endl;
    return;
  }
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  platform::fitTitle(box);
  box.exec();
}

bool askUser(QWidget* parent, const QString& title, const QString& text) {
  if (questionSink()) return questionSink()(title, text);
  // The same two conditions make showUserMessage return without a box.
  if (sink() || qEnvironmentVariableIsSet("ORVEK_MESSAGES_TO_STDERR")) {
    showUserMessage(parent, title, text);
    return false;
  }
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  platform::fitTitle(box);
  // Anything but Yes, closing the box included, counts as No.
  return box.exec() == QMessageBox::Yes;
}

UserMessageSink setUserMessageSink(UserMessageSink s) { return std::exchange(sink(), std::move(s)); }

UserQuestionSink setUserQuestionSink(UserQuestionSink s) {
  return std::exchange(questionSink(), std::move(s));
}

}  // namespace orvek::shell
