#include "output/ui/worksheet_window_context.h"

#include <QMessageBox>

namespace orvek::output {

void WorksheetWindowContext::message(QWidget* parent, const QString& text, const QString& title) const {
  if (showMessage) {
    showMessage(parent, title, text);
    return;
  }
  QMessageBox box(title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Warning, title, text, QMessageBox::Ok,
                  parent);
  box.exec();
}

bool WorksheetWindowContext::ask(QWidget* parent, const QString& text) const {
  if (askQuestion) return askQuestion(parent, QStringLiteral("Sistema"), text);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Sistema"), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace orvek::output
