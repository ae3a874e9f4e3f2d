#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QUrl>

namespace orvek::platform {

// Deciding how a file, folder or address handed to OpenWithShell
// (ui/shell_open.h) is opened, and which message explains a failure. The desktop
// opener (xdg-open) gives no numbered result codes, so the failures that can be
// told apart beforehand are told apart here; the message texts are the program's
// usual English shell texts.

enum class ShellOpenOutcome {
  Opened,         // handed to the desktop opener, which started
  FileNotFound,   // the file or folder does not exist, its folder does
  PathNotFound,   // the folder that should hold it does not exist
  NoAssociation,  // no program is set up for the file's type
  Failed,         // the opener is missing or could not start
};

// Facts about a target, gathered by probeShellTarget (or by a test).
struct ShellTargetFacts {
  bool isAddress = false;     // a web or mail address ("https:", "mailto:" ...), not a path
  bool exists = false;        // the file or folder exists
  bool folderExists = false;  // the folder that holds it exists
  // Whether a program is set up for the file's type; nullopt when the desktop
  // cannot say (then the opener decides).
  std::optional<bool> hasAssociation;
};

// What to do before opening: Opened means "hand it to the opener"; any other
// value is the failure to report without trying. Pure.
ShellOpenOutcome checkShellTarget(const ShellTargetFacts& facts);

// Outcome once the opener has been asked (after checkShellTarget gave Opened).
inline ShellOpenOutcome outcomeOfOpener(bool started) {
  return started ? ShellOpenOutcome::Opened : ShellOpenOutcome::Failed;
}

// The failure's text, or empty for Opened:
//   FileNotFound  -> "File not found"
//   PathNotFound  -> "Path not found"
//   NoAssociation -> "No program associated with this file"
//   Failed        -> "Out of memory or file is corrupt when running program"
QString shellOutcomeText(ShellOpenOutcome outcome);

// The message box text: the failure's text, CR LF and the target as passed
// (trailing blanks removed); nullopt for Opened.
std::optional<QString> shellOpenMessage(ShellOpenOutcome outcome, const QString& target);

// True when the text is an address with a scheme of two or more letters
// ("http://...", "mailto:x@y"); "C:\x" is a path.
bool isShellAddress(const QString& target);

// Tells whether a program is set up for a MIME type (or one it derives from);
// nullopt when unknown.
using AssociationLookup = std::function<std::optional<bool>(const QString& mimeType)>;

// Asks the desktop (xdg-mime) whether the type or one of its ancestors has a
// default program; nullopt when xdg-mime is not installed. Blocks up to a few
// seconds.
std::optional<bool> desktopHasAssociation(const QString& mimeType);

// The target after the program's rules: trailing blanks removed; a path gets
// "/" for "\" and is found without regard to letter case (relative to the
// current folder). Whole, never cut.
struct ShellTarget {
  QString text;  // as passed, trailing blanks removed (for the message)
  QUrl url;      // what the opener gets
  ShellTargetFacts facts;
};

// Gathers the facts of a target from the file system and the lookup.
ShellTarget probeShellTarget(const QString& target, const AssociationLookup& lookup = desktopHasAssociation);

}  // namespace orvek::platform
