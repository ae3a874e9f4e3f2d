#pragma once

#include <memory>

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringView>

#include "platform/result.h"

// The file of one interface run. Outside programs read these files, so the file
// appears under its name only complete: the lines go to a temporary file in the
// same folder, and finish() renames it over the name. Until then a file of that
// name is left as it was; a run that does not finish (failed, cancelled, or the
// object going away first) removes the temporary file and leaves the previous
// file untouched. Each line is written as WriteTextToFile would write it
// (Windows-1252, CR LF, never cut). Used by one thread at a time: a run may write
// on a worker and finish on the window's thread once the worker has ended.
namespace orvek::output::interfaces {

class InterfaceFile {
 public:
  static Result<std::unique_ptr<InterfaceFile>> create(const QString& fileName);
  ~InterfaceFile();
  InterfaceFile(const InterfaceFile&) = delete;
  InterfaceFile& operator=(const InterfaceFile&) = delete;

  Status writeLine(QStringView text);
  // Puts the complete file in place under its name.
  Status finish();

 private:
  explicit InterfaceFile(const QString& fileName);
  // Hands the lines not yet written to the file.
  Status flush();

  // Lines are handed to the file some tens of kB at a time.
  static constexpr qsizetype kPendingBytes = 64 * 1024;
  QSaveFile file_;
  QByteArray pending_;  // the bytes of the lines not yet handed to the file
};

}  // namespace orvek::output::interfaces
