/*
 * Shows data-layer messages in boxes on the GUI thread and returns the user's answer; only an Asks
 * message can yield true.
 */
#include "shell/ui/message_box_reporter.h"

#include <QApplication>
#include <QThread>

#include "shell/ui/user_message.h"

namespace orvek::shell {

namespace {

bool showHere(const data::ShownMessage& message) {
  QWidget* parent = QApplication::activeWindow();
  if (message.level == data::MessageLevel::Asks) return askUser(parent, message.title, message.text);
  showUserMessage(parent, message.title, message.text,
                  message.level == data::MessageLevel::Ends ? QMessageBox::Critical : QMessageBox::Warning);
  return false;
}

}  // namespace

bool MessageBoxReporter::show(const data::ShownMessage& message) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) return showHere(message);
  bool answer = false;
  // Blocking keeps the captured references to `answer` and `message` valid until the lambda ends.
  // Queued to its own thread it would deadlock, hence the direct call above.
  QMetaObject::invokeMethod(
      app, [&answer, &message] { answer = showHere(message); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace orvek::shell
