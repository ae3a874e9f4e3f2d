#include "platform/ui/shell_open.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include "platform/shell_open_logic.h"

namespace orvek::platform {
namespace {

ShellOpenHooks& currentHooks();

bool openWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

// xdg-open's exit codes for "no program can open it" (3: no tool or method
// for the type, 4: the desktop's own opener failed).
bool noProgramExit(int code) { return code == 3 || code == 4; }

// Starts xdg-open on a local file without waiting for it; when it ends with a
// failure the failure is reported for `text` to `owner`, as a failure found
// beforehand is. False when it could not start. Without xdg-open (or for an
// address): the desktop services, which say only whether they started.
bool startDesktopOpener(QWidget* owner, const QUrl& url, const QString& text) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty() || !url.isLocalFile()) return openWithDesktop(url);
  // Without a parent: a program that the opener runs in the foreground is not
  // ended with this program (it would be when the process object is destroyed).
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({url.toString()});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, owner = QPointer<QWidget>(owner), text](int code, QProcess::ExitStatus status) {
                     process->deleteLater();
                     if (status == QProcess::NormalExit && code == 0) return;
                     const ShellOpenOutcome outcome = status == QProcess::NormalExit && noProgramExit(code)
                                                          ? ShellOpenOutcome::NoAssociation
                                                          : ShellOpenOutcome::Failed;
                     const ShellOpenHooks& hooks = currentHooks();
                     if (const auto message = shellOpenMessage(outcome, text); message && hooks.report)
                       hooks.report(owner, *message);
                   });
  process->start();
  if (!process->waitForStarted(5000)) {
    process->deleteLater();
    return false;
  }
  return true;
}

ShellOpenHooks defaultHooks() {
  ShellOpenHooks h;
  h.open = openWithDesktop;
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
  if (outcome == ShellOpenOutcome::Opened) {
    // The desktop's own opener is watched until it ends: it may find no program for the file only then.
    using OpenFunction = bool (*)(const QUrl&);
    const OpenFunction* own = hooks.open ? hooks.open.target<OpenFunction>() : nullptr;
    const bool started = own && *own == &openWithDesktop ? startDesktopOpener(owner, t.url, t.text)
                                                         : hooks.open && hooks.open(t.url);
    outcome = outcomeOfOpener(started);
  }
  if (const auto message = shellOpenMessage(outcome, t.text)) {
    if (hooks.report) hooks.report(owner, *message);
  }
}

}  // namespace orvek::platform
