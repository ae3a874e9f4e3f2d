#include "output/ui/worksheet_window_context.h"

#include "platform/ui/message_box.h"

namespace orvek::output {

void WorksheetWindowContext::message(QWidget* parent, const QString& text, const QString& title) const {
  if (showMessage) {
    showMessage(parent, title, text);
    return;
  }
  platform::showMessageBox(parent, title, text, QMessageBox::Information);
}

bool WorksheetWindowContext::ask(QWidget* parent, const QString& text) const {
  if (askQuestion) return askQuestion(parent, QStringLiteral("Sistema"), text);
  return platform::askYesNo(parent, QStringLiteral("Sistema"), text);
}

}  // namespace orvek::output
