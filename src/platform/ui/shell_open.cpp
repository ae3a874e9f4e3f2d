#include "platform/ui/shell_open.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "platform/shell_open_logic.h"

namespace orvek::platform {
namespace {

ShellOpenHooks defaultHooks() {
  ShellOpenHooks h;
  h.open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  h.report = [](QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, owner);
    box.exec();
  };
  h.hasAssociation = desktopHasAssociation;
  return h;
}

ShellOpenHooks& currentHooks() {
  static ShellOpenHooks hooks = defaultHooks();
  return hooks;
}

}  // namespace

ShellOpenHooks shellOpenHooks() { return currentHooks(); }

ScopedShellOpenHooks::ScopedShellOpenHooks(ShellOpenHooks hooks) : previous_(currentHooks()) {
  ShellOpenHooks& h = currentHooks();
  if (hooks.open) h.open = std::move(hooks.open);
  if (hooks.report) h.report = std::move(hooks.report);
  if (hooks.hasAssociation) h.hasAssociation = std::move(hooks.hasAssociation);
}

ScopedShellOpenHooks::~ScopedShellOpenHooks() { currentHooks() = previous_; }

void OpenWithShell(QWidget* owner, const QString& target) {
  const ShellOpenHooks& hooks = currentHooks();
  const ShellTarget t = probeShellTarget(target, hooks.hasAssociation);
  ShellOpenOutcome outcome = checkShellTarget(t.facts);
  if (outcome == ShellOpenOutcome::Opened) outcome = outcomeOfOpener(hooks.open && hooks.open(t.url));
  if (const auto message = shellOpenMessage(outcome, t.text)) {
    if (hooks.report) hooks.report(owner, *message);
  }
}

}  // namespace orvek::platform
