#include "platform/text_line_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "platform/clip.h"
#include "platform/windows1252.h"

namespace orvek::platform {
void appendTextFileLine(QByteArray& out, QStringView text) {
  if (withoutTrailingBlanks(text) == u"\f") {
    out.append('\f');
    return;
  }
  appendWindows1252(out, text);
  out.append("\r\n", 2);
}

QByteArray textFileLine(const QString& text) {
  QByteArray out;
  out.reserve(text.size() + 2);
  appendTextFileLine(out, text);
  return out;
}

WriteTextResult WriteTextToFile(const QString& text, const QString& fileName) {
  const QByteArray line = textFileLine(text);
  const QByteArray name = QFile::encodeName(clipped(fileName));
  if (name.isEmpty()) return WriteTextResult::CannotOpen;
  int fd = -1;
  do {
    fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return WriteTextResult::CannotOpen;

  WriteTextResult result = WriteTextResult::Written;
  if (::lseek(fd, 0, SEEK_END) < 0 && errno != ESPIPE) result = WriteTextResult::CannotSeek;
  if (result == WriteTextResult::Written) {
    qsizetype done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(fd, line.constData() + done, static_cast<size_t>(line.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    if (done < line.size()) result = WriteTextResult::ShortWrite;
  }
  if (::close(fd) != 0 && result == WriteTextResult::Written) result = WriteTextResult::CannotClose;
  return result;
}

Error writeTextError(WriteTextResult result, const QString& fileName) {
  const QString name = clipped(fileName);
  switch (result) {
    case WriteTextResult::Written:
      return {};
    case WriteTextResult::CannotOpen:
      return Error{QStringLiteral("No se pudo abrir ni crear el archivo "), name};
    case WriteTextResult::ShortWrite:
      return Error{QStringLiteral("No se pudo escribir completa la línea en el archivo "), name};
    case WriteTextResult::CannotClose:
      return Error{QStringLiteral("No se pudo cerrar el archivo "), name};
    case WriteTextResult::CannotSeek:
      return Error{QStringLiteral("No se pudo llegar al final del archivo "), name};
  }
  return {};
}

Status appendTextLine(const QString& text, const QString& fileName) {
  const WriteTextResult r = WriteTextToFile(text, fileName);
  if (r == WriteTextResult::Written) return {};
  return writeTextError(r, fileName);
}

}  // namespace orvek::platform
