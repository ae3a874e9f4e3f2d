/*
 * Each method uses the setting the window was opened with and falls back when it is empty: the
 * installation's folder, no placement, or a plain QMessageBox.
 */
#include "measures/ui/viewer_context.h"

#include <QMessageBox>

#include "platform/program_paths.h"

namespace orvek::measures {

QString ViewerContext::folder() const {
  return programFolder.isEmpty() ? platform::programFolder() : programFolder;
}

void ViewerContext::placeWindow(QWidget* window, const QString& procedure) const {
  if (keepPlacement) keepPlacement(window, procedure);
}

void ViewerContext::message(QWidget* parent, const QString& text, const QString& title) const {
  if (showMessage) {
    // The callback takes the title before the text, the reverse of this method.
    showMessage(parent, title, text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace orvek::measures
