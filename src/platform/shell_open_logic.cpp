#include "platform/shell_open_logic.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/program_paths.h"

namespace orvek::platform {

ShellOpenOutcome checkShellTarget(const ShellTargetFacts& facts) {
  if (facts.isAddress) return ShellOpenOutcome::Opened;
  if (!facts.exists)
    return facts.folderExists ? ShellOpenOutcome::FileNotFound : ShellOpenOutcome::PathNotFound;
  if (facts.hasAssociation == false) return ShellOpenOutcome::NoAssociation;
  return ShellOpenOutcome::Opened;
}

QString shellOutcomeText(ShellOpenOutcome outcome) {
  switch (outcome) {
    case ShellOpenOutcome::Opened:
      return {};
    case ShellOpenOutcome::FileNotFound:
      return QStringLiteral("File not found");
    case ShellOpenOutcome::PathNotFound:
      return QStringLiteral("Path not found");
    case ShellOpenOutcome::NoAssociation:
      return QStringLiteral("No program associated with this file");
    case ShellOpenOutcome::Failed:
      return QStringLiteral("Out of memory or file is corrupt when running program");
  }
  return {};
}

std::optional<QString> shellOpenMessage(ShellOpenOutcome outcome, const QString& target) {
  if (outcome == ShellOpenOutcome::Opened) return std::nullopt;
  QString t = target;
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return shellOutcomeText(outcome) + QStringLiteral("\r\n") + t;
}

bool isShellAddress(const QString& target) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return scheme.match(target.trimmed()).hasMatch();
}

std::optional<bool> desktopHasAssociation(const QString& mimeType) {
  const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (xdgMime.isEmpty() || mimeType.isEmpty()) return std::nullopt;
  QStringList types{mimeType};
  types += QMimeDatabase().mimeTypeForName(mimeType).allAncestors();
  for (const QString& type : types) {
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!p.waitForFinished(5000)) {
      p.kill();
      p.waitForFinished(1000);
      return std::nullopt;
    }
    if (!p.readAllStandardOutput().trimmed().isEmpty()) return true;
  }
  return false;
}

ShellTarget probeShellTarget(const QString& target, const AssociationLookup& lookup) {
  ShellTarget t;
  t.text = target;
  while (t.text.endsWith(QLatin1Char(' '))) t.text.chop(1);
  if (isShellAddress(t.text)) {
    t.url = QUrl(t.text.trimmed());
    t.facts.isAddress = t.url.isValid();
    if (t.facts.isAddress) return t;
  }
  QString path = t.text;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString found = path.isEmpty() ? QString() : findExistingPath(path);
  if (!found.isEmpty()) {
    t.facts.exists = true;
    t.facts.folderExists = true;
    t.url = QUrl::fromLocalFile(found);
    const QFileInfo info(found);
    const QString mime =
        info.isDir() ? QStringLiteral("inode/directory") : QMimeDatabase().mimeTypeForFile(info).name();
    if (lookup) t.facts.hasAssociation = lookup(mime);
    return t;
  }
  const QString absolute =
      QDir::cleanPath(QDir::current().absoluteFilePath(path.isEmpty() ? QStringLiteral(".") : path));
  t.url = QUrl::fromLocalFile(absolute);
  const QString folder = findExistingPath(QFileInfo(absolute).absolutePath());
  t.facts.folderExists = !path.isEmpty() && !folder.isEmpty() && QFileInfo(folder).isDir();
  if (path.isEmpty()) t.facts.folderExists = true;  // nothing named: the file is what is missing
  return t;
}

}  // namespace orvek::platform
