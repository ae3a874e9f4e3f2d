#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/ui/program_main.h"
#include "shell/ui/user_message.h"
#include "support/test_files.h"

using namespace orvek::shell;

// The frame ends the program during its own start (the access row could not be
// written): the program ends at once, without the shutdown steps.
class ProgramFrameStopTest : public QObject {
  Q_OBJECT

 private slots:
  void aFrameThatCannotStartSkipsTheShutdownSteps() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("ORVEK_KEY_FILE", dir.filePath(QStringLiteral("secret.key")).toLocal8Bit());
    QVERIFY(orvek::test::writeAll(dir.filePath(QStringLiteral("Orvek.ini")), "[FM3MSS]\r\nAutoLogon=1\r\n"));
    // the database file is there (empty), as the connection test refuses a missing one
    QVERIFY(orvek::test::writeAll(orvek::test::sqliteDatabaseFile(dir.path()), QByteArray()));
    QStringList messages;
    setUserMessageSink(
        [&messages](const QString& t, const QString& m) { messages << t + QLatin1Char('|') + m; });

    QList<StartupStep> steps;
    bool asked = false;
    ProgramOptions options;
    options.workingFolder = dir.path();
    options.arguments = {QStringLiteral("/netall")};
    options.instanceLockFolder = dir.filePath(QStringLiteral("lock"));
    options.observer = [&steps](StartupStep s) { steps << s; };
    options.createFrame = [&asked](StartupSession&) -> QWidget* {
      asked = true;
      return nullptr;
    };
    const int rc = ProgramMain(options);
    setUserMessageSink({});
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY(asked);
    QVERIFY(rc != 0);
    QCOMPARE(steps.last(), StartupStep::RunFrame);
    QVERIFY(!steps.contains(StartupStep::NetworkBannerShutdown));
    QVERIFY(!steps.contains(StartupStep::ReleaseKit));
    QVERIFY(!steps.contains(StartupStep::CloseServices));
  }
};

QTEST_MAIN(ProgramFrameStopTest)
#include "program_frame_stop_qtest.moc"
