/*
 * Starts the built program as separate processes that share a working and a runtime folder, and
 * follows each through its own log of start-up steps. While the first copy runs, the second must
 * say so and leave; after the first is killed, a third must start normally. The processes overlap
 * on purpose, so the waits between them are part of the test.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "support/test_files.h"

// The built program in a working folder of its own: one copy per user, and a
// copy that died never blocks the next start.
class StartupProcessTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir work_;
  QTemporaryDir runtime_;

  QString program() const {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../bin/orvek"));
  }
  QString logOf(const QString& copy) const { return work_.filePath(copy + QStringLiteral(".steps")); }
  // Empty parts are skipped, so the newline at the end of the log doesn't hide the last step from
  // last().
  QStringList steps(const QString& copy) const {
    return QString::fromUtf8(orvek::test::readAll(logOf(copy))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  void start(QProcess& p, const QString& copy) {
    // The copies differ only in their step log. Sharing the runtime and temporary folders lets
    // them meet each other's lock, while keeping them apart from a copy in the user's own session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVEK_MESSAGES_TO_STDERR"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORVEK_STARTUP_LOG"), logOf(copy));
    env.insert(QStringLiteral("ORVEK_KEY_FILE"), work_.filePath(QStringLiteral("secret.key")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("TMPDIR"), runtime_.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(work_.path());
    p.setProgram(program());
    p.start();
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
  }

 private slots:
  void initTestCase() {
    QVERIFY2(QFile::exists(program()), qPrintable(program()));
    QVERIFY(work_.isValid() && runtime_.isValid());
    // XDG_RUNTIME_DIR is expected to be accessible to its owner alone, and Qt complains about
    // other permissions.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(
        orvek::test::writeAll(work_.filePath(QStringLiteral("Orvek.ini")), "[FM3MSS]\r\nAutoLogon=1\r\n"));
    QVERIFY(orvek::test::writeAll(orvek::test::sqliteDatabaseFile(work_.path()), QByteArray()));
  }

  void secondCopyIsRefusedAndAKilledCopyDoesNotBlock() {
    QProcess first;
    start(first, QStringLiteral("first"));
    // A started process may not hold the lock yet. Having reached "RunFrame", the first copy is
    // past that check, so the second is sure to meet it.
    QTRY_VERIFY_WITH_TIMEOUT(steps(QStringLiteral("first")).contains(QStringLiteral("RunFrame")), 60000);

    QProcess second;
    start(second, QStringLiteral("second"));
    QVERIFY(second.waitForFinished(60000));
    // Being refused is an ordinary end: no crash and exit code 0.
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("Sistema: El Sistema ya esta ejecutándose..")), qPrintable(err));
    QCOMPARE(steps(QStringLiteral("second")).last(), QStringLiteral("SingleInstance"));
    QCOMPARE(first.state(), QProcess::Running);

    // kill() gives the process no chance to clean up, so whatever it leaves behind must not stop
    // the third copy.
    first.kill();
    QVERIFY(first.waitForFinished(30000));

    QProcess third;
    start(third, QStringLiteral("third"));
    QTRY_VERIFY_WITH_TIMEOUT(steps(QStringLiteral("third")).contains(QStringLiteral("RunFrame")), 60000);
    QCOMPARE(third.state(), QProcess::Running);
    third.kill();
    QVERIFY(third.waitForFinished(30000));
  }
};

QTEST_GUILESS_MAIN(StartupProcessTest)
#include "startup_process_qtest.moc"
