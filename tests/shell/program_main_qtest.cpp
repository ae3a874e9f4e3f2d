#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "platform/ini_file.h"
#include "shell/ui/connection_dialog.h"
#include "shell/ui/program_main.h"
#include "shell/ui/user_message.h"
#include "support/test_files.h"

using namespace orvek::shell;

// One whole run of the program in this process (the connection dialog runs once
// per process): AutoLogon connects, the frame opens and is closed by the test.
class ProgramMainTest : public QObject {
  Q_OBJECT

 private slots:
  void startupAndShutdownRunTheirStepsInOrder() {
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
    StartupSession* seen = nullptr;
    ProgramOptions options;
    options.workingFolder = dir.path();
    options.arguments = {QStringLiteral("/netall")};
    options.instanceLockFolder = dir.filePath(QStringLiteral("lock"));
    // Before the first window: the program's icon and its Spanish texts.
    QString okCaption;
    bool iconSet = false;
    options.observer = [&](StartupStep s) {
      steps << s;
      if (s != StartupStep::Connect) return;
      okCaption = QCoreApplication::translate("QPlatformTheme", "OK");
      iconSet = !QApplication::windowIcon().isNull();
    };
    options.createFrame = [&seen](StartupSession& session) {
      seen = &session;
      auto* frame = new QWidget;
      QTimer::singleShot(0, frame, &QWidget::close);
      return frame;
    };
    const int rc = ProgramMain(options);
    setUserMessageSink({});
    QCOMPARE(rc, 0);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));

    const QList<StartupStep> expected = {
        StartupStep::OpenServices,       StartupStep::BuildDictionary, StartupStep::NetworkBannerStart,
        StartupStep::SetKitIniFile,      StartupStep::MachineUpgrade,  StartupStep::Connect,
        StartupStep::RegisterDrivers,    StartupStep::RegisterTables,  StartupStep::SingleInstance,
        StartupStep::EndSessionHandlers, StartupStep::RunFrame,        StartupStep::NetworkBannerShutdown,
        StartupStep::ReleaseKit,         StartupStep::CloseServices};
    QCOMPARE(steps, expected);
    QVERIFY(seen != nullptr);
    QCOMPARE(okCaption, QStringLiteral("Aceptar"));
    QVERIFY(iconSet);

    // The frame got the proven connection, and the tables of the dictionary exist.
    const QString dbFile = orvek::test::sqliteDatabaseFile(dir.path());
    QVERIFY(QFile::exists(dbFile));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
      db.setDatabaseName(dbFile);
      QVERIFY(db.open());
      QSqlQuery q(db);
      QVERIFY(
          q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) IN "
                                "('sfracciones', 'gaccesos', 'sconfiguracion', 'gmssqlfile')")));
      QVERIFY(q.next());
      QCOMPARE(q.value(0).toInt(), 4);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    // The dialog's position was written to the window-position store.
    QVERIFY(orvek::platform::IniFile::open(dir.filePath(QStringLiteral("orvekSQL.INI")))
                ->contains(QStringLiteral("Conectar"), QStringLiteral("XPos")));
    // The dialog runs once per process: a second call shows nothing.
    QCOMPARE(Conectar(ConectarServices{}).outcome, ConectarOutcome::AlreadyRun);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  // A later run in this process takes the saved settings: settings that name no
  // usable database end the run with the reason, never open another database.
  void savedSettingsThatNameNoDatabaseEndTheRunWithTheReason() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(orvek::test::writeAll(dir.filePath(QStringLiteral("Orvek.ini")),
                                  "[FM3MSS]\r\nDriver=sqlite\r\nDatabaseName=../fuera.db\r\n"));
    QStringList messages;
    setUserMessageSink(
        [&messages](const QString& t, const QString& m) { messages << t + QLatin1Char('|') + m; });
    bool frameMade = false;
    ProgramOptions options;
    options.workingFolder = dir.path();
    options.instanceLockFolder = dir.filePath(QStringLiteral("lock"));
    options.createFrame = [&frameMade](StartupSession&) {
      frameMade = true;
      return new QWidget;
    };
    const int rc = ProgramMain(options);
    setUserMessageSink({});
    QCOMPARE(rc, 1);
    QVERIFY(!frameMade);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.front().contains(QStringLiteral("../fuera.db")), qPrintable(messages.front()));
    QVERIFY(!QFile::exists(orvek::test::sqliteDatabaseFile(dir.path())));
  }
};

QTEST_MAIN(ProgramMainTest)
#include "program_main_qtest.moc"
