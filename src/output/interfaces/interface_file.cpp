/*
 * Collects encoded lines in pending_ and passes them to a QSaveFile in blocks. Every failure
 * becomes an error carrying the file name.
 */
#include "output/interfaces/interface_file.h"

#include "platform/text_line_writer.h"

namespace orvek::output::interfaces {

using platform::WriteTextResult;

InterfaceFile::InterfaceFile(const QString& fileName) : file_(fileName) {}

Result<std::unique_ptr<InterfaceFile>> InterfaceFile::create(const QString& fileName) {
  std::unique_ptr<InterfaceFile> file(new InterfaceFile(fileName));
  if (!file->file_.open(QIODevice::WriteOnly))
    return platform::writeTextError(WriteTextResult::CannotOpen, fileName);
  return file;
}

// QSaveFile removes its temporary file when it goes uncommitted.
InterfaceFile::~InterfaceFile() = default;

Status InterfaceFile::writeLine(QStringView text) {
  platform::appendTextFileLine(pending_, text);
  // At 65,535 pending bytes the line just waits; at 65,536 the whole block is written, so an error
  // may concern earlier lines.
  return pending_.size() < kPendingBytes ? Status() : flush();
}

Status InterfaceFile::flush() {
  const bool written = file_.write(pending_) == pending_.size();
  // Emptied after a failed write as well.
  pending_.resize(0);  // keeps its capacity
  if (!written) return platform::writeTextError(WriteTextResult::ShortWrite, file_.fileName());
  return {};
}

Status InterfaceFile::finish() {
  // The last partial block must be written before the commit; if that fails, nothing is committed.
  if (Status s = flush(); !s) return s;
  if (!file_.commit()) return platform::writeTextError(WriteTextResult::CannotClose, file_.fileName());
  return {};
}

}  // namespace orvek::output::interfaces
