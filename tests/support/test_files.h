#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvek::test {

// Whole content of a file, or an empty array when it cannot be read.
QByteArray readAll(const QString& path);
// Writes bytes to a file, creating folders as needed; true on success.
bool writeAll(const QString& path, const QByteArray& bytes);
// The SQLite database file `name` of the program whose working folder is
// `workingFolder`: in its database folder (platform::databaseFolder).
QString sqliteDatabaseFile(const QString& workingFolder, const QString& name = QStringLiteral("orvek.db"));
// Folder of the source tree (ORVEK_SOURCE_DIR), for fixtures checked in beside the tests.
QString sourceDir();

// How a program run as a process ended: its exit code (-1 when it did not start,
// crashed or ran past the time allowed, the reason then in `output`) and its
// standard output and error, merged.
struct ProcessRun {
  int exitCode = -1;
  QString output;
};
// Runs `program` with `arguments` in `folder` and waits for it (10 minutes at most).
ProcessRun runProcess(const QString& program, const QStringList& arguments, const QString& folder,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// A fresh, empty program folder for a window test: a temporary folder that
// ORVEK_PROGRAM_DIR names while the object lives (when it could be made).
// The variable is unset when the object goes, unless another folder has
// taken it over meanwhile. Belongs to the test's thread.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  bool isValid() const { return dir_.isValid(); }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace orvek::test
