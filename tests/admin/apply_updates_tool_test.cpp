// The command-line tool that applies data-update files, run as a process.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
  int exitCode = -1;
  QString output;
};

ToolRun applyUpdates(const QString& folder, const QStringList& files) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QDir(QCoreApplication::applicationDirPath())
              .absoluteFilePath(QStringLiteral("../../bin/orvek_apply_updates")),
          files);
  ToolRun run;
  if (!p.waitForStarted(30000) || !p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    run.output = p.errorString();
    return run;
  }
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.output = QString::fromLocal8Bit(p.readAll());
  return run;
}

void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

int processedRows(const QString& database) {
  int n = -1;
  {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("apply_updates_check"));
    db.setDatabaseName(database);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(QStringLiteral("SELECT COUNT(*) FROM sArchivosProcesados")) && q.next())
        n = q.value(0).toInt();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("apply_updates_check"));
  return n;
}

TEST(ApplyUpdatesTool, AFileThatRolledBackCanBeAppliedAgain) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = QDir(folder.path()).filePath(QStringLiteral("20240616-001kavel_log.log"));

  writeFile(file,
            "<\\insert><gpaises><MEX><DESC_E><Mexico><insert/>\r\n"
            "<\\sentenciasql>UPDATE NoSuchTable SET a = 1<sentenciasql/>\r\n");
  const ToolRun failed = applyUpdates(folder.path(), {file});
  ASSERT_EQ(failed.exitCode, 1) << failed.output.toStdString();
  EXPECT_TRUE(failed.output.contains(QStringLiteral("Error al interpretar UPDATE NoSuchTable")))
      << failed.output.toStdString();

  writeFile(file, "<\\insert><gpaises><MEX><DESC_E><Mexico><insert/>\r\n");
  const ToolRun fixed = applyUpdates(folder.path(), {file});
  EXPECT_EQ(fixed.exitCode, 0) << fixed.output.toStdString();
  EXPECT_TRUE(fixed.output.contains(QStringLiteral("Applied 20240616-001kavel_log.log")))
      << fixed.output.toStdString();
  EXPECT_EQ(processedRows(QDir(folder.path()).filePath(QStringLiteral("orvek.db"))), 0);
}

// Two files with one name are refused before anything is queued: the run leaves no row behind.
TEST(ApplyUpdatesTool, ARefusedRunLeavesNothingBehind) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir dir(folder.path());
  const QString name = QStringLiteral("20240616-001kavel_log.log");
  ASSERT_TRUE(dir.mkpath(QStringLiteral("otra")));
  writeFile(dir.filePath(QStringLiteral("inicio.log")), "<\\insert><gpaises><USA><insert/>\r\n");
  writeFile(dir.filePath(name), "<\\insert><gpaises><MEX><insert/>\r\n");
  writeFile(dir.filePath(QStringLiteral("otra/") + name), "<\\insert><gpaises><CAN><insert/>\r\n");
  const ToolRun first = applyUpdates(folder.path(), {dir.filePath(QStringLiteral("inicio.log"))});
  ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();

  const ToolRun refused =
      applyUpdates(folder.path(), {dir.filePath(name), dir.filePath(QStringLiteral("otra/") + name)});
  EXPECT_EQ(refused.exitCode, 2) << refused.output.toStdString();
  EXPECT_TRUE(refused.output.contains(QStringLiteral("Two files named ") + name))
      << refused.output.toStdString();
  EXPECT_EQ(processedRows(dir.filePath(QStringLiteral("orvek.db"))), 0);
}

}  // namespace
