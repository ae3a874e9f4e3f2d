#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvek::test {

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

QString sourceDir() { return qEnvironmentVariable("ORVEK_SOURCE_DIR", QStringLiteral(".")); }

ProgramFolder::ProgramFolder() {
  if (dir_.isValid()) qputenv("ORVEK_PROGRAM_DIR", dir_.path().toLocal8Bit());
}

ProgramFolder::~ProgramFolder() {
  if (dir_.isValid() && qgetenv("ORVEK_PROGRAM_DIR") == dir_.path().toLocal8Bit())
    qunsetenv("ORVEK_PROGRAM_DIR");
}

}  // namespace orvek::test
