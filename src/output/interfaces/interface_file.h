#pragma once

#include <memory>

#include <QFile>
#include <QString>

#include "platform/result.h"

// The file of one interface run: created empty (an existing file of the name is
// replaced), held open for the run, each line appended as WriteTextToFile
// would write it (Windows-1252, CR LF, never cut). A file that is not finished
// is deleted when the object goes away, so a failed or cancelled run leaves
// no partial file. Belongs to the thread that writes it.
namespace orvek::output::interfaces {

class InterfaceFile {
 public:
  static Result<std::unique_ptr<InterfaceFile>> create(const QString& fileName);
  ~InterfaceFile();
  InterfaceFile(const InterfaceFile&) = delete;
  InterfaceFile& operator=(const InterfaceFile&) = delete;

  Status writeLine(const QString& text);
  // Closes the file and keeps it.
  Status finish();

 private:
  explicit InterfaceFile(const QString& fileName);
  QFile file_;
  bool finished_ = false;
};

}  // namespace orvek::output::interfaces
