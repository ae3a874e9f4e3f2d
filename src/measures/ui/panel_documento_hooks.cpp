#include "measures/ui/panel_documento_hooks.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace orvek::measures {
namespace {

void showMessage(QWidget* owner, const QString& title, const QString& text, PanelDocumentoHooks::Icon icon) {
  QMessageBox box(owner);
  box.setWindowTitle(title);
  box.setText(text);
  box.setIcon(icon == PanelDocumentoHooks::Icon::Information ? QMessageBox::Information
              : icon == PanelDocumentoHooks::Icon::Warning   ? QMessageBox::Warning
                                                             : QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

std::optional<QString> askSaveFileName(QWidget* owner, const QString& title, const QString& proposed,
                                       const QString& filter) {
  const QString chosen = QFileDialog::getSaveFileName(owner, title, proposed, filter);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

// The desktop opener; a failure is explained as the shell does, with the path on a second line.
void openWithDesktop(QWidget* owner, const QString& path) {
  QString text;
  if (!QFileInfo::exists(path)) {
    text = QFileInfo::exists(QFileInfo(path).absolutePath()) ? QStringLiteral("File not found")
                                                             : QStringLiteral("Path not found");
  } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
    text = QStringLiteral("No program associated with this file");
  }
  if (!text.isEmpty()) panelDocumentoHooks().message(owner, QString(), text + QStringLiteral("\r\n") + path,
                                                     PanelDocumentoHooks::Icon::Warning);
}

PanelDocumentoHooks& current() {
  static PanelDocumentoHooks hooks{showMessage, askSaveFileName, openWithDesktop};
  return hooks;
}

}  // namespace

const PanelDocumentoHooks& panelDocumentoHooks() { return current(); }

ScopedPanelDocumentoHooks::ScopedPanelDocumentoHooks(PanelDocumentoHooks hooks) : previous_(current()) {
  if (hooks.message) current().message = std::move(hooks.message);
  if (hooks.saveFileName) current().saveFileName = std::move(hooks.saveFileName);
  if (hooks.open) current().open = std::move(hooks.open);
}

ScopedPanelDocumentoHooks::~ScopedPanelDocumentoHooks() { current() = previous_; }

}  // namespace orvek::measures
