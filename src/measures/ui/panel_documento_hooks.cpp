/*
 * Supplies the message box, save dialog and desktop opener behind the document panels, through one
 * shared set of hooks that starts as the defaults. Callers read the set through a const reference,
 * and only a scoped object changes it, putting its saved copy back when destroyed.
 */
#include "measures/ui/panel_documento_hooks.h"

#include <QMessageBox>

#include "platform/ui/file_dialog.h"
#include "platform/ui/shell_open.h"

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
  const QString chosen = platform::askFileName(owner, title, filter, proposed, true);
  // An empty name is how a cancelled dialog shows here, so it becomes nullopt and callers need not
  // test for empty text.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

// Built on first use and kept for the whole run.
PanelDocumentoHooks& current() {
  static PanelDocumentoHooks hooks = defaultPanelDocumentoHooks();
  return hooks;
}

}  // namespace

PanelDocumentoHooks defaultPanelDocumentoHooks() {
  return PanelDocumentoHooks{showMessage, askSaveFileName, [](QWidget* owner, const QString& path) {
                               platform::OpenWithShell(owner, path);
                             }};
}

const PanelDocumentoHooks& panelDocumentoHooks() { return current(); }

// previous_ is copied before any member is replaced, so nested scopes must end in reverse order of
// creation.
ScopedPanelDocumentoHooks::ScopedPanelDocumentoHooks(PanelDocumentoHooks hooks) : previous_(current()) {
  if (hooks.message) current().message = std::move(hooks.message);
  if (hooks.saveFileName) current().saveFileName = std::move(hooks.saveFileName);
  if (hooks.open) current().open = std::move(hooks.open);
}

ScopedPanelDocumentoHooks::~ScopedPanelDocumentoHooks() { current() = previous_; }

}  // namespace orvek::measures
