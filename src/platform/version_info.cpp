#include "platform/version_info.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/orvek_version.h"

namespace orvek::platform {
namespace {

constexpr qsizetype kMaxValue = 127;

QString clipped(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

QString ownPath() {
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

}  // namespace

QString VersionInfo::programFileVersion() { return QStringLiteral(ORVEK_FILE_VERSION); }

bool VersionInfo::loadOwn(const QString& path) {
  fileName_ = path;
  inited_ = true;
  return false;
}

bool VersionInfo::Init() { return loadOwn(ownPath()); }

bool VersionInfo::Init(const QString& file) {
  const QString name = clipped(file);
  if (name.trimmed().isEmpty()) return true;
  const QString own = ownPath();
  const QString canonical = QFileInfo(name).canonicalFilePath();
  if (!own.isEmpty() && !canonical.isEmpty() && canonical == QFileInfo(own).canonicalFilePath())
    return loadOwn(own);
  fileName_ = name.left(255);
  inited_ = false;
  return true;
}

QString VersionInfo::lookup(const QString& name) const {
  const QString n = clipped(name).toLower();
  const QString exe = QFileInfo(fileName_).fileName();
  QString v;
  if (n == QLatin1String("fileversion") || n == QLatin1String("productversion")) {
    v = programFileVersion();
  } else if (n == QLatin1String("productname") || n == QLatin1String("filedescription")) {
    v = QStringLiteral("ORVEK");
  } else if (n == QLatin1String("companyname")) {
    v = QStringLiteral("QuintaVela");
  } else if (n == QLatin1String("internalname") || n == QLatin1String("originalfilename")) {
    v = exe;
  }
  return v.left(kMaxValue);
}

QString VersionInfo::GetValue(const QString& name) {
  if (clipped(name).trimmed().isEmpty()) return {};
  if (!inited_ && Init()) return QStringLiteral("1");
  return lookup(name);
}

QString VersionInfo::GetValue(const QString& name, const QString& file) {
  if (clipped(name).trimmed().isEmpty()) return {};
  if (Init(file)) return QStringLiteral("1");
  return lookup(name);
}

QString VersionInfo::FileVersion() {
  return clipped(
      GetValue(QStringLiteral("FileVersion")).left(50).replace(QLatin1Char(','), QLatin1Char('.')));
}

QString VersionInfo::FileVersion(const QString& file) {
  if (clipped(file).trimmed().isEmpty()) return {};
  return clipped(
      GetValue(QStringLiteral("FileVersion"), file).left(50).replace(QLatin1Char(','), QLatin1Char('.')));
}

}  // namespace orvek::platform
