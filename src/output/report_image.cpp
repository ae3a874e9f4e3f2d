/*
 * Loads a picture by name from the working folder; a blank name or an unresolved path ends in a
 * null image.
 */
#include "output/report_image.h"

#include <QDir>
#include <QImageReader>

#include "platform/program_paths.h"

namespace orvek::output {

QImage workingFolderImage(const QString& fileName) {
  if (fileName.trimmed().isEmpty()) return {};
  const Result<QString> path = platform::resolveExisting(QDir::currentPath(), fileName);
  if (!path) return {};
  QImageReader reader(*path);
  return reader.read();
}

}  // namespace orvek::output
