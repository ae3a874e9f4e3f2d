#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/program_paths.h"

namespace orvek::test {

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QString sqliteDatabaseFile(const QString& workingFolder, const QString& name) {
  return QDir(platform::databaseFolder(workingFolder)).filePath(name);
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

ProcessRun runProcess(const QString& program, const QStringList& arguments, const QString& folder,
                      const QProcessEnvironment& environment) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.setProcessEnvironment(environment);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, arguments);
  ProcessRun run;
  if (!p.waitForStarted(30000)) {
    run.output = program + QStringLiteral(": ") + p.errorString();
    return run;
  }
  if (!p.waitForFinished(600000)) {
    p.kill();
    p.waitForFinished();
    run.output = program + QStringLiteral(" did not finish");
    return run;
  }
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.output = QString::fromLocal8Bit(p.readAll());
  return run;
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
