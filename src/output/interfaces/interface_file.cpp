#include "output/interfaces/interface_file.h"

#include "platform/text_line_writer.h"

namespace orvek::output::interfaces {

using platform::WriteTextResult;

InterfaceFile::InterfaceFile(const QString& fileName) : file_(fileName) {}

Result<std::unique_ptr<InterfaceFile>> InterfaceFile::create(const QString& fileName) {
  std::unique_ptr<InterfaceFile> file(new InterfaceFile(fileName));
  if (!file->file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return platform::writeTextError(WriteTextResult::CannotOpen, fileName);
  return file;
}

InterfaceFile::~InterfaceFile() {
  if (finished_) return;
  file_.close();
  file_.remove();
}

Status InterfaceFile::writeLine(const QString& text) {
  const QByteArray bytes = platform::textFileLine(text);
  if (file_.write(bytes) != bytes.size())
    return platform::writeTextError(WriteTextResult::ShortWrite, file_.fileName());
  return {};
}

Status InterfaceFile::finish() {
  if (!file_.flush()) return platform::writeTextError(WriteTextResult::ShortWrite, file_.fileName());
  file_.close();
  if (file_.error() != QFileDevice::NoError)
    return platform::writeTextError(WriteTextResult::CannotClose, file_.fileName());
  finished_ = true;
  return {};
}

}  // namespace orvek::output::interfaces
