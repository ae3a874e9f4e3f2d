/*
 * Turns picture names from report layouts and data into file paths or decoded images, answering
 * with an empty path or a null image when a name leads nowhere.
 */
#include "kits/report/report_image.h"

#include <QDir>
#include <QImageReader>

#include "platform/clip.h"
#include "platform/picture_file.h"
#include "platform/program_paths.h"

namespace orvek::report {

QImage workingFolderImage(const QString& fileName) {
  if (fileName.trimmed().isEmpty()) return {};
  const Result<QString> path = platform::resolveExisting(QDir::currentPath(), fileName);
  if (!path) return {};
  QImageReader reader(*path);
  return reader.read();
}

QString pictureFileFromData(const QString& path, const QString& programFolder) {
  const QString clippedPath = platform::clipped(path);
  if (clippedPath.isEmpty()) return {};
  QString file;
  if (QDir::isAbsolutePath(clippedPath)) {
    file = clippedPath;
  } else if (auto found = platform::resolveExisting(programFolder, clippedPath)) {
    file = found.value();
  }
  // A relative path that was not found leaves `file` empty, so the result is empty whatever the
  // check answers.
  return platform::isPictureFile(file) ? file : QString();
}

QImage loadReportPicture(const QString& file) {
  if (!platform::isPictureFile(file)) return {};
  QImageReader reader(file);
  return reader.read();
}

}  // namespace orvek::report
