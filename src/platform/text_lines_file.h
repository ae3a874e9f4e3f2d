#pragma once

#include <memory>
#include <optional>

#include <QFile>
#include <QString>

namespace orvek::platform {

// Why a text-lines file operation failed: the program's file error number and
// its reason in Spanish. text() gives "reason (number)".
struct FileError {
  int code = 0;  // 2 file not found, 3 folder not found, 5 access denied, 37 file not open, 90 other
  QString reason;

  QString text() const { return QStringLiteral("%1 (%2)").arg(reason).arg(code); }
};

// A plain text file written line by line (the gArchivoTXT2 file): each added line
// loses its trailing blanks, is cut at 65,520 characters, written in Windows-1252
// (characters outside it become '?') and ended by CR LF. The object that a window
// owns holds the file's name and handle for as long as it writes; no two writers
// share them. Belongs to the thread that uses it.
class TextLinesFile {
 public:
  static constexpr int kMaxLine = 65520;

  TextLinesFile() = default;
  explicit TextLinesFile(QString path) : path_(std::move(path)) {}
  ~TextLinesFile();
  TextLinesFile(const TextLinesFile&) = delete;
  TextLinesFile& operator=(const TextLinesFile&) = delete;

  void setPath(const QString& path);
  const QString& path() const { return path_; }

  // Creates the file empty (an existing one is emptied); the file is not left open.
  std::optional<FileError> create();
  // Opens the existing file for reading and adding; other programs may read it meanwhile.
  std::optional<FileError> open();
  // Adds one line at the end of the open file.
  std::optional<FileError> add(const QString& line);
  void close();
  bool isOpen() const { return file_ != nullptr; }

  // The bytes that add() writes for a line.
  static QByteArray lineBytes(const QString& line);

 private:
  FileError errorOf(const QFile& file, bool mustExist) const;

  QString path_;
  std::unique_ptr<QFile> file_;
};

}  // namespace orvek::platform
