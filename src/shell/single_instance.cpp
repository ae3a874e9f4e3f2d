#include "shell/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace orvek::shell {

namespace {

QString lockFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

// Characters that a file name may not hold on any platform become '_'.
QString safeFileName(QString name) {
  static const QString bad = QStringLiteral("\\/:*?\"<>|");
  for (QChar& c : name)
    if (bad.contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
  return name;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder) {
  QString trimmed = name;
  while (trimmed.endsWith(QLatin1Char(' '))) trimmed.chop(1);
  const QString dir = folder.isEmpty() ? lockFolder() : folder;
  QDir().mkpath(dir);
  path_ = QDir(dir).filePath(safeFileName(trimmed + QStringLiteral("_UEvent")) + QStringLiteral(".lock"));
  lock_ = std::make_unique<QLockFile>(path_);
  // A lock is never stale by age: only a dead owner makes it stale.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  if (held_) lock_->unlock();
}

bool SingleInstance::acquire() {
  if (held_) return true;
  held_ = lock_->tryLock(0);
  return held_;
}

}  // namespace orvek::shell
