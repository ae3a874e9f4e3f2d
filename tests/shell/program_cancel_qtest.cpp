#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "shell/ui/connection_dialog.h"
#include "shell/ui/program_main.h"
#include "support/test_files.h"

using namespace orvek::shell;

// Stops during start-up: nothing after the stopping step runs, shutdown included.
class ProgramStopTest : public QObject {
  Q_OBJECT

 private:
  QList<StartupStep> steps_;
  QTemporaryDir dir_;

  ProgramOptions options() {
    ProgramOptions o;
    o.workingFolder = dir_.path();
    o.useProcessArguments = false;
    o.instanceLockFolder = dir_.filePath(QStringLiteral("lock"));
    o.observer = [this](StartupStep s) { steps_ << s; };
    o.createFrame = [](StartupSession&) -> QWidget* {
      qFatal("the frame must not open");
      return nullptr;
    };
    return o;
  }

 private slots:
  void init() {
    steps_.clear();
    qputenv("ORVEK_KEY_FILE", dir_.filePath(QStringLiteral("secret.key")).toLocal8Bit());
  }

  void machineUpgradeAboveZeroStopsBeforeTheDialog() {
    ProgramOptions o = options();
    QString upgradedFile;
    o.machineUpgrade = [&upgradedFile](const QString& ini, const QString& app) {
      upgradedFile = ini + QLatin1Char('|') + app;
      return 1;
    };
    QCOMPARE(ProgramMain(o), 1);
    QCOMPARE(upgradedFile,
             QDir(dir_.path()).filePath(QStringLiteral("VivuZaz.ini")) + QStringLiteral("|ORVEK"));
    QCOMPARE(steps_.last(), StartupStep::MachineUpgrade);
    QVERIFY(!steps_.contains(StartupStep::Connect));
  }

  void cancelEndsWithExitCodeZeroAndLeavesOrvekIniAlone() {
    const QString ini = dir_.filePath(QStringLiteral("Orvek.ini"));
    const QByteArray before = "[VERSION]\r\nOrvek=1.2.3.4\r\n[FM3MSS]\r\nServer=srv\r\nDriver=sqlite\r\n";
    QVERIFY(orvek::test::writeAll(ini, before));
    bool pressed = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&pressed] {
      auto* dialog = qobject_cast<ConnectionDialog*>(QApplication::activeModalWidget());
      if (!dialog || pressed) return;
      pressed = true;
      QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    timer.start(10);
    QCOMPARE(ProgramMain(options()), 0);
    QVERIFY(pressed);
    QCOMPARE(steps_.last(), StartupStep::Connect);
    QCOMPARE(orvek::test::readAll(ini), before);
    QVERIFY(!QFile::exists(orvek::test::sqliteDatabaseFile(dir_.path())));
  }
};

QTEST_MAIN(ProgramStopTest)
#include "program_cancel_qtest.moc"
