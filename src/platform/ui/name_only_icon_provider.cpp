/*
 * Describes files for lists by folder status and extension, without reading their contents.
 */
#include "platform/ui/name_only_icon_provider.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace orvek::platform {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  return QFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                              : QAbstractFileIconProvider::File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isDir()) return QStringLiteral("Carpeta");
  const QMimeType byName = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  // The default type means the extension is unknown; "a.xyz" then gives "Archivo XYZ", a name
  // without extension "Archivo".
  if (!byName.isDefault() && !byName.comment().isEmpty()) return byName.comment();
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + suffix.toUpper();
}

NameOnlyIconProvider* NameOnlyIconProvider::instance() {
  static NameOnlyIconProvider* provider = new NameOnlyIconProvider;
  return provider;
}

}  // namespace orvek::platform
