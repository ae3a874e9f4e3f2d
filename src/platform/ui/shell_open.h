#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QUrl>

class QWidget;

namespace orvek::platform {

// Hands a file, folder or web address to the desktop, which opens it with the
// program set up for it (a PDF with the PDF reader, an address with the browser,
// a folder with the file manager), and explains a failure in a message box
// without title: the failure's text, a line break and the target (see
// shell_open_logic.h for the texts). Never fails towards the caller.
//
// owner: the caller's window, parent of the message box (may be null).
// target: a path (absolute, or relative to the current folder; "\" or "/";
// letter case of each component not significant) or an address; trailing blanks
// are ignored. Runs on the GUI thread.
void OpenWithShell(QWidget* owner, const QString& target);

// The replaceable parts, so that tests and headless runs do not open programs
// or block on message boxes.
struct ShellOpenHooks {
  // Starts the desktop opener for the URL; true when it started.
  // Default: xdg-open for a file, watched until it ends (a failure then, such
  // as no program for the file's type, is reported later); else
  // QDesktopServices::openUrl.
  std::function<bool(const QUrl&)> open;
  // Shows the failure message. Default: a QMessageBox without title, with the
  // warning icon and an OK button, modal to the owner.
  std::function<void(QWidget* owner, const QString& text)> report;
  // Whether a program is set up for a MIME type. Default: desktopHasAssociation.
  std::function<std::optional<bool>(const QString& mimeType)> hasAssociation;
};

// The hooks in use (defaults until replaced).
ShellOpenHooks shellOpenHooks();

// Replaces the hooks while it lives (empty members keep the current ones), and
// puts the previous ones back when it goes. Use on the GUI thread only.
class ScopedShellOpenHooks {
 public:
  explicit ScopedShellOpenHooks(ShellOpenHooks hooks);
  ~ScopedShellOpenHooks();
  ScopedShellOpenHooks(const ScopedShellOpenHooks&) = delete;
  ScopedShellOpenHooks& operator=(const ScopedShellOpenHooks&) = delete;

 private:
  ShellOpenHooks previous_;
};

}  // namespace orvek::platform
