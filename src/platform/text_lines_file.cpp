#include "platform/text_lines_file.h"

#include <QDir>
#include <QFileInfo>

#include "platform/clip.h"
#include "platform/windows1252.h"

namespace orvek::platform {

TextLinesFile::~TextLinesFile() { close(); }

void TextLinesFile::setPath(const QString& path) {
  close();
  path_ = path;
}

FileError TextLinesFile::errorOf(const QFile& file, bool mustExist) const {
  const QFileInfo info(path_);
  if (!info.absoluteDir().exists()) return {3, QStringLiteral("No se encontró la carpeta")};
  if (mustExist && !info.exists()) return {2, QStringLiteral("No se encontró el archivo")};
  if (file.error() == QFileDevice::OpenError || file.error() == QFileDevice::PermissionsError)
    return {5, QStringLiteral("Acceso denegado")};
  return {90, file.errorString()};
}

std::optional<FileError> TextLinesFile::create() {
  close();
  QFile file(path_);
  if (path_.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return errorOf(file, false);
  file.close();
  return std::nullopt;
}

std::optional<FileError> TextLinesFile::open() {
  close();
  auto file = std::make_unique<QFile>(path_);
  if (path_.isEmpty() || !QFileInfo::exists(path_) || !file->open(QIODevice::ReadWrite))
    return errorOf(*file, true);
  file_ = std::move(file);
  return std::nullopt;
}

QByteArray TextLinesFile::lineBytes(const QString& line) {
  return toWindows1252(withoutTrailingBlanks(QStringView(line).left(kMaxLine))) + "\r\n";
}

std::optional<FileError> TextLinesFile::add(const QString& line) {
  if (!file_) return FileError{37, QStringLiteral("El archivo no está abierto")};
  const QByteArray bytes = lineBytes(line);
  if (!file_->seek(file_->size()) || file_->write(bytes) != bytes.size() || !file_->flush())
    return FileError{90, file_->errorString()};
  return std::nullopt;
}

void TextLinesFile::close() {
  if (file_) file_->close();
  file_.reset();
}

}  // namespace orvek::platform
