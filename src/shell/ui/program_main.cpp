#include "shell/ui/program_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>
#include <QWidget>

#include "data/dictionary.h"
#include "data/sql_dialect.h"
#include "data/sql_trace.h"
#include "platform/ini_file.h"
#include "platform/ui/file_dialog.h"
#include "shell/connection_probe.h"
#include "shell/single_instance.h"
#include "shell/ui/connection_dialog.h"
#include "shell/ui/empty_frame.h"
#include "shell/ui/message_box_reporter.h"
#include "shell/ui/program_icon.h"
#include "shell/ui/user_message.h"

Q_LOGGING_CATEGORY(lcNetworkTrace, "orvek.network")
Q_LOGGING_CATEGORY(lcStartup, "orvek.startup")

namespace orvek::shell {

namespace {

StartupObserver stepFileObserver() {
  const QString path = qEnvironmentVariable("ORVEK_STARTUP_LOG");
  if (path.isEmpty()) return {};
  return [path](StartupStep step) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
      f.write((startupStepName(step) + QLatin1Char('\n')).toUtf8());
  };
}

void writeBanner(const StartupSession& session, bool atStart) {
  for (const QString& line : networkBannerLines(session.commandLine, session.programPath, atStart))
    qCInfo(lcNetworkTrace).noquote() << line;
}

// Brings the database's tables to their declared structures on a connection of
// start-up's own. What fails is the kit's own matter: noted in the log, never shown.
void upgradeTables(const StartupSession& session) {
  const QString name = QStringLiteral("orvek_startup_upgrade");
  {
    auto opened = data::openConnection(session.database, name);
    if (!opened) {
      qCWarning(lcStartup) << "table upgrade skipped:" << opened.error().detail;
    } else {
      QSqlDatabase db = *opened;
      const auto dialect = data::makeDialect(session.database.driver);
      const auto report = session.kit->upgrade(db, *dialect, session.database.schema);
      if (!report)
        qCWarning(lcStartup) << "table upgrade failed:" << report.error().text();
      else {
        for (const QString& failure : report->failures) qCWarning(lcStartup) << "table upgrade:" << failure;
        for (const QString& notice : report->notices) qCWarning(lcStartup).noquote() << notice;
      }
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
}

// The database folder for the database that Orvek.ini names (an older version
// kept it in the working folder). The dialog may name another file afterwards:
// that one is found in, or made in, the database folder.
Status placeSqliteDatabase(const QString& workingFolder) {
  platform::IniFile ini(QDir(workingFolder).filePath(QStringLiteral("Orvek.ini")));
  if (Status read = ini.load(); !read) return read;
  return prepareSqliteDatabaseFolder(loadConnectionSettings(ini), workingFolder);
}

}  // namespace

int ProgramMain(ProgramOptions options) {
  StartupObserver observe = options.observer ? options.observer : stepFileObserver();
  auto step = [&observe](StartupStep s) {
    if (observe) observe(s);
  };

  StartupSession session;
  session.workingFolder = options.workingFolder.isEmpty() ? QDir::currentPath() : options.workingFolder;
  session.programPath = QCoreApplication::applicationFilePath();
  QStringList arguments = options.arguments;
  if (arguments.isEmpty() && options.useProcessArguments) arguments = QCoreApplication::arguments().mid(1);
  session.commandLine = CommandLine(arguments);
  const QDir folder(session.workingFolder);

  // 1. Error reporter and the window-position store; the program's icon and
  // Spanish texts before the first window (the connection dialog, the
  // single-instance message).
  step(StartupStep::OpenServices);
  installProgramLook();
  platform::guardFileListings();
  struct ReporterScope {
    std::shared_ptr<data::ErrorReporter> previous =
        data::setErrorReporter(std::make_shared<MessageBoxReporter>());
    ~ReporterScope() { data::setErrorReporter(previous); }
  } reporter;
  session.positions = std::make_unique<WindowPositions>(folder.filePath(QStringLiteral("orvekSQL.INI")));
  if (Status opened = session.positions->open(); !opened)
    qCWarning(lcStartup) << "window positions not read:" << opened.error().text();
  session.events = std::make_unique<WindowEventService>();

  // 2. The data dictionary, built once for every thread.
  step(StartupStep::BuildDictionary);
  const data::Dictionary& dictionary = data::orvekDictionary();

  // 3. Network diagnostics.
  step(StartupStep::NetworkBannerStart);
  writeBanner(session, true);

  // 4-5. The table-upgrade kit and its machine upgrade.
  step(StartupStep::SetKitIniFile);
  session.kit = std::make_unique<data::SchemaKit>(dictionary);
  session.kit->setOption(QStringLiteral("inifilename"), folder.filePath(QStringLiteral("Orvek.ini")));
  step(StartupStep::MachineUpgrade);
  const QString vivuzaz = folder.filePath(QStringLiteral("VivuZaz.ini"));
  const int upgraded = options.machineUpgrade
                           ? options.machineUpgrade(vivuzaz, QStringLiteral("ORVEK"))
                           : session.kit->upgradeLocalMachine(vivuzaz, QStringLiteral("ORVEK"));
  if (upgraded > 0) return 1;

  // 6. The connection dialog, once the SQLite database is in its folder.
  step(StartupStep::Connect);
  if (Status placed = placeSqliteDatabase(session.workingFolder); !placed) {
    showUserMessage(nullptr, QStringLiteral("Sistema"), placed.error().text(), QMessageBox::Critical);
    return 1;
  }
  ConectarServices conectar;
  conectar.workingFolder = session.workingFolder;
  conectar.commandLine = &session.commandLine;
  conectar.positions = session.positions.get();
  conectar.events = session.events.get();
  data::SchemaKit* kit = session.kit.get();
  conectar.setKitOption = [kit](const QString& name, const QString& value) { kit->setOption(name, value); };
  conectar.kitText = [](const QString& key) { return data::SchemaKit::translateText(key); };
  const QString workingFolder = session.workingFolder;
  conectar.tester = [workingFolder](const ConnectionSettings& s) { return testConnection(s, workingFolder); };
  conectar.missingDatabase = [workingFolder](const ConnectionSettings& s) {
    return missingSqliteDatabase(s, workingFolder);
  };
  conectar.createDatabase = [workingFolder](const ConnectionSettings& s) {
    return createSqliteDatabase(s, workingFolder);
  };
  const ConectarResult connected = Conectar(conectar);
  if (connected.outcome == ConectarOutcome::Cancelled) return 0;
  session.connection = connected.settings;
  if (connected.outcome == ConectarOutcome::AlreadyRun) {
    // The dialog ran earlier in this process: its saved settings stand.
    platform::IniFile ini(folder.filePath(QStringLiteral("Orvek.ini")));
    if (Status read = ini.load(); !read) {
      showUserMessage(nullptr, QStringLiteral("Sistema"), read.error().text(), QMessageBox::Warning);
      return 1;
    }
    session.connection = loadConnectionSettings(ini);
  }
  // The settings that the dialog accepted (or saved earlier) name the database;
  // never fall back to another one in silence.
  const auto settings = toDataSettings(session.connection, session.workingFolder);
  if (!settings) {
    showUserMessage(nullptr, QStringLiteral("Sistema"), settings.error().text(), QMessageBox::Warning);
    return 1;
  }
  session.database = *settings;
  if (session.connection.driverTraceLog == 1)
    session.trace = std::make_shared<data::SqlTrace>(
        folder.filePath(QStringLiteral("SQLTrace.log")),
        QStringList{QStringLiteral("gEntidadFederativa"), QStringLiteral("gMunicipios")});

  // 7-8. Kit options, drivers and the tables with their structure versions.
  step(StartupStep::RegisterDrivers);
  session.kit->setOption(QStringLiteral("BadFile"), QStringLiteral("0"));
  session.kit->setOption(QStringLiteral("DctMasterFields"), QStringLiteral("1"));
  session.kit->setOption(QStringLiteral("SPCreate"), QStringLiteral("1"));
  session.kit->setOption(QStringLiteral("BlankZero"), QStringLiteral("1"));
  session.kit->applyCommandLine(session.commandLine.text().split(QLatin1Char(' '), Qt::SkipEmptyParts));
  step(StartupStep::RegisterTables);
  session.kit->registerProgramTables();
  upgradeTables(session);

  // 9. Only one copy per user.
  step(StartupStep::SingleInstance);
  SingleInstance instance(QString::fromLatin1(kSingleInstanceName), options.instanceLockFolder);
  if (!instance.acquire()) {
    QApplication::beep();
    QThread::yieldCurrentThread();
    showUserMessage(nullptr, QStringLiteral("Sistema"), QStringLiteral("El Sistema ya esta ejecutándose.."),
                    QMessageBox::Warning);
    return 0;
  }

  // 10. End of the Windows session: yes, and nothing further.
  step(StartupStep::EndSessionHandlers);
  session.events->setOkToEndSessionHandler([] { return 1; });
  session.events->setEndSessionHandler([] {});

  // 11. The frame, until it closes.
  step(StartupStep::RunFrame);
  QWidget* frame = options.createFrame ? options.createFrame(session) : createEmptyFrame();
  // The frame ended the program during its own start (the access row could not
  // be written): the program ends at once, without the shutdown steps.
  if (!frame) return 1;
  frame->show();
  const int rc = QApplication::exec();
  delete frame;

  // Shutdown, in reverse.
  step(StartupStep::NetworkBannerShutdown);
  writeBanner(session, false);
  step(StartupStep::ReleaseKit);
  session.kit.reset();
  step(StartupStep::CloseServices);
  if (Status closed = session.positions->close(); !closed)
    qCWarning(lcStartup) << "window positions not written:" << closed.error().text();
  session.events.reset();
  return rc;
}

}  // namespace orvek::shell
