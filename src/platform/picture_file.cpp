/*
 * Decides whether a path can be previewed from its file type on disk, its suffix and its size,
 * without reading the picture data.
 */
#include "platform/picture_file.h"

#include <QFileInfo>
#include <QStringList>

namespace orvek::platform {

bool isPictureFile(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  static const QStringList kinds = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                    QStringLiteral("gif"), QStringLiteral("png")};
  // Only the text after the last dot counts: "a.b.JPG" is tested as "jpg".
  return info.isFile() && kinds.contains(info.suffix().toLower()) && info.size() <= kMaxPictureBytes;
}

}  // namespace orvek::platform
