#include "shell/ui/main_frame_setup.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QIcon>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStyle>
#include <QTime>
#include <QTimer>

#include "admin/mail_draft.h"
#include "admin/update_check_run.h"
#include "admin/update_source_row.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/messages.h"
#include "data/table.h"
#include "platform/computer_identity.h"
#include "platform/secret_store.h"
#include "platform/ui/shell_open.h"
#include "platform/version_info.h"
#include "shell/frame_session.h"
#include "shell/lan_close_settings.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/program_icon.h"
#include "shell/ui/program_main.h"
#include "shell/ui/side_launcher.h"
#include "shell/ui/user_message.h"
#include "shell/ui/window_catalogue.h"
#include "shell/ui/window_registry.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/open_tariff_browses.h"

namespace orvek::shell {

namespace {

const QString kWarningText = QStringLiteral(
    "Por razones de mantenimiento este programa necesita ser cerrado. Favor de guardar todo lo que esta "
    "haciendo y "
    "cerrar el sistema.");
const QString kClosingText = QStringLiteral("El sistema esta siendo cerrada por el administrador.");
constexpr int kWarningMs = 45000;
constexpr int kClosingMs = 10000;

// Shows a message that closes itself after `ms`, without blocking the frame.
void timedMessage(QWidget* parent, const QString& text, int ms, std::function<void()> after = {}) {
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("ORVEK"), text, QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("LanCloseMessage"));
  QObject::connect(box, &QObject::destroyed, parent, [after] {
    if (after) after();
  });
  QTimer::singleShot(ms, box, &QWidget::close);
  if (qEnvironmentVariableIsSet("ORVEK_MESSAGES_TO_STDERR")) fprintf(stderr, "ORVEK: %s\n", qPrintable(text));
  box->show();
}

// Everything the frame keeps for its lifetime, owned by the frame window.
class FrameRuntime : public QObject {
 public:
  FrameRuntime(StartupSession& session, QObject* parent) : QObject(parent), session_(session) {}

  StartupSession& session_;
  std::shared_ptr<data::DataContext> context;
  std::unique_ptr<FrameSession> frameSession;
  std::unique_ptr<LanCloseService> lan;
  QPointer<SideLauncher> launcher;
  int trayId = 0;
  int trayRetryClock = 0;
  int windowSerial = 0;
  // What the start-up update check found (QA, QAD, the version-seen flag), for
  // the update window; the check that fills it.
  admin::UpdateQueues updateQueues;
  admin::UpdateCheckRun* updateCheck = nullptr;
};

// RevisarActualizaciones: the start-up hook runs the frame's update check on
// the configuration row as it stands when the frame opens. Its messages are the
// frame's; the hook is removed with the frame.
void installUpdateCheck(FrameRuntime& runtime, data::DataContext& context, FrameSession& fs, QWidget* frame,
                        const QString& programFolder) {
  runtime.updateCheck = new admin::UpdateCheckRun(runtime.updateQueues, programFolder, &runtime);
  runtime.updateCheck->setProcessedFilesPending([&fs] { return !fs.updateCheckDue(); });
  QObject::connect(runtime.updateCheck, &admin::UpdateCheckRun::message, frame,
                   [frame](const QString& title, const QString& text) {
                     QString shown = text;
                     showUserMessage(frame, title, shown.replace(QLatin1Char('|'), QLatin1Char('\n')),
                                     QMessageBox::Information);
                   });
  QPointer<admin::UpdateCheckRun> check(runtime.updateCheck);
  QPointer<QWidget> guarded(frame);
  startupUpdateCheckHook() = [check, guarded, &context, programFolder] {
    if (!check || !guarded) return;
    const data::Record& row = context.table(QStringLiteral("sConfiguracion")).record();
    check->start(admin::updateSourceFromRow(row, programFolder),
                 admin::installedUpdateState(programFolder, row));
  };
  QObject::connect(frame, &QObject::destroyed, [] { startupUpdateCheckHook() = {}; });
}

// The update window reads the check's queues and this run's access number, and
// hands the last update back to the frame and the launcher when it closes.
void offerUpdateWindow(FrameRuntime& runtime, FrameSession& fs, MainFrame* frame,
                       const QString& workingFolder) {
  UpdateWindowSetup& setup = updateWindowSetup();
  setup.queues = &runtime.updateQueues;
  setup.accessNumber = fs.accessNumber();
  setup.workingFolder = workingFolder;
  QPointer<FrameRuntime> guarded(&runtime);
  setup.updated = [guarded](int fecha, int consecutivo) {
    if (!guarded) return;
    if (guarded->frameSession) {
      if (Status written = guarded->frameSession->setLastUpdate(fecha, consecutivo); !written)
        showUserMessage(nullptr, QString(), written.error().text(), QMessageBox::Warning);
    }
    if (guarded->launcher) guarded->launcher->setLastUpdate(fecha, consecutivo);
  };
  QObject::connect(frame, &QObject::destroyed, [] {
    UpdateWindowSetup& s = updateWindowSetup();
    s.queues = nullptr;
    s.updated = {};
  });
}

// The frame's own data context, named "Main" in messages; nullptr (after a message) when the
// database cannot be opened.
std::shared_ptr<data::DataContext> openFrameContext(const StartupSession& session) {
  auto opened = data::DataContext::open(data::orvekDictionary(), session.database, QStringLiteral("frame"));
  if (!opened) {
    showUserMessage(nullptr, QStringLiteral("Sistema"), opened.error().text(), QMessageBox::Warning);
    return nullptr;
  }
  std::shared_ptr<data::DataContext> context = std::move(opened.value());
  context->setProcedureName(QStringLiteral("Main"));
  if (session.trace) context->setTrace(session.trace);
  return context;
}

// Work folders, temporary files and the frame's tables; nullptr when the tables cannot be opened.
std::unique_ptr<FrameSession> startFrameSession(data::DataContext& context, const StartupSession& session) {
  FrameSession::Hooks hooks;
  hooks.inform = [](const QString& title, const QString& text) {
    showUserMessage(nullptr, title, text, QMessageBox::Information);
  };
  hooks.protect = [](const QString& value) { return platform::SecretStore().protect(value); };
  auto frameSession = std::make_unique<FrameSession>(context, session.workingFolder, hooks);
  frameSession->prepareWorkFolders();
  if (!frameSession->openTables()) return nullptr;
  if (Status s = frameSession->ensureConfigurationRow(); !s)
    showUserMessage(nullptr, QString(), s.error().text(), QMessageBox::Warning);
  return frameSession;
}

// What the frame asks of its surroundings: the access row at close, the last update, the shell
// opener, a data context for each window (its own for a started one) and the windows' placement.
MainFrame::Hooks frameHooks(const StartupSession& session, std::shared_ptr<data::DataContext> context,
                            FrameSession* fs) {
  MainFrame::Hooks hooks;
  hooks.onClose = [fs] { fs->closeAccessRow(); };
  hooks.lastUpdateDay = [fs] { return fs->lastUpdateDay(); };
  const QString working = session.workingFolder;
  hooks.shellOpen = [working](const QString& target) {
    if (target.startsWith(QLatin1Char('/')) && !target.startsWith(QStringLiteral("//"))) {
      const QString host = qEnvironmentVariable("ORVEK_WEB_HOST", QStringLiteral("https://www.orvek.com.mx"));
      platform::OpenWithShell(nullptr, host + target);
    } else {
      platform::OpenWithShell(nullptr, QDir(working).filePath(target));
    }
  };
  const data::ConnectionSettings database = session.database;
  auto serial = std::make_shared<int>(0);
  hooks.contextFor = [database, serial, context](bool started) -> std::shared_ptr<data::DataContext> {
    if (!started) return context;
    auto c = data::DataContext::open(data::orvekDictionary(), database,
                                     QStringLiteral("window-%1").arg(++*serial));
    if (c) {
      (*c)->setTrace(context->sharedTrace());  // every connection writes to the one trace
      return std::shared_ptr<data::DataContext>(std::move(c.value()));
    }
    // The server does not answer: the window does not open, and the user is told why.
    showUserMessage(nullptr, QString(), c.error().text(), QMessageBox::Warning);
    return nullptr;
  };
  if (WindowPositions* positions = session.positions.get()) {
    hooks.restorePlacement = [positions](const QString& procedure) -> std::optional<QRect> {
      const auto placed = positions->restore(procedure);
      return placed ? std::optional<QRect>(placed->geometry) : std::nullopt;
    };
    hooks.savePlacement = [positions](const QString& procedure, const QRect& geometry) {
      if (Status saved = positions->save(procedure, WindowPlacement{geometry, false}); !saved)
        qWarning("window position not saved: %s", qPrintable(saved.error().text()));
    };
  }
  return hooks;
}

// Caption, version mirrors, computer identity, the access log and the update work tables. False
// when the access row cannot be written: the program must end.
bool recordStart(FrameSession& frameSession) {
  const QString version = platform::VersionInfo::programFileVersion();
  if (Status s = frameSession.writeVersionIni(version); !s)
    showUserMessage(nullptr, QString(), s.error().text(), QMessageBox::Warning);
  const QString host = platform::GetLocalHostName().left(19);
  const QString ip = platform::GetHostIPAddress(host).left(19);
  if (!frameSession.openAccessRow(host, ip)) return false;
  if (Status s = frameSession.writeUpdateIni(); !s)
    showUserMessage(nullptr, QString(), s.error().text(), QMessageBox::Warning);
  frameSession.emptyUpdateWorkTables();
  frameSession.dropOldSynonymConstraint();
  return true;
}

// A data-layer message that ends the program closes the frame as "Salir" does (access row
// "CERRADO"), once the operation that failed has returned; so does the end of the desktop session.
void installProgramEnd(MainFrame* frame, StartupSession& session) {
  QPointer<MainFrame> guarded(frame);
  data::setProgramEndHook([guarded](const data::ShownMessage&) {
    if (!guarded) {
      QCoreApplication::exit(1);
      return;
    }
    QMetaObject::invokeMethod(
        guarded.data(),
        [guarded] {
          if (guarded) guarded->close();
          QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
  });
  QObject::connect(frame, &QObject::destroyed, [] { data::setProgramEndHook({}); });
  if (session.events) session.events->setEndSessionHandler([frame] { frame->close(); });
}

// The LAN auto-close service: its warning, then its closing message that closes the frame.
void startLanClose(FrameRuntime& runtime, MainFrame* frame, const QDir& folder) {
  runtime.lan =
      std::make_unique<LanCloseService>(readLanCloseOptions(folder.filePath(QStringLiteral("Orvek.ini"))));
  LanCloseService* lan = runtime.lan.get();
  QObject::connect(lan, &LanCloseService::warningRequested, frame, [frame] {
    timedMessage(frame, kWarningText,
                 qEnvironmentVariableIntValue("ORVEK_LAN_WARNING_MS") > 0
                     ? qEnvironmentVariableIntValue("ORVEK_LAN_WARNING_MS")
                     : kWarningMs);
  });
  QObject::connect(lan, &LanCloseService::closeRequested, frame, [frame] {
    const int ms = qEnvironmentVariableIntValue("ORVEK_LAN_CLOSING_MS") > 0
                       ? qEnvironmentVariableIntValue("ORVEK_LAN_CLOSING_MS")
                       : kClosingMs;
    timedMessage(frame, kClosingText, ms, [frame] { frame->close(); });
  });
  if (lan->start()) lan->sendPresence();
}

// The tray icon, retried every 5 seconds while it cannot be added; it shows the frame.
void addTrayIcon(FrameRuntime* runtime, MainFrame* frame, StartupSession& session) {
  if (!session.events) return;
  WindowEventService* events = session.events.get();
  const QIcon icon = programIcon();
  runtime->trayId = events->addTrayIcon(icon, QStringLiteral("Kave@"));
  auto* retry = new QTimer(frame);
  QObject::connect(retry, &QTimer::timeout, frame, [runtime, events, icon] {
    if (runtime->trayId == 0) runtime->trayId = events->addTrayIcon(icon, QStringLiteral("Kave@"));
  });
  retry->start(5000);
  QObject::connect(events, &WindowEventService::showWindowRequested, frame, [frame] { showWindow(frame); });
}

// Position and size of the frame, restored now and kept when it closes.
void placeFrame(MainFrame* frame, StartupSession& session) {
  if (!session.positions) return;
  if (auto placed = session.positions->restore(QStringLiteral("Main"))) {
    frame->setGeometry(placed->geometry);
    keepOnVisibleDesktop(frame);
    if (placed->maximized) frame->setWindowState(Qt::WindowMaximized);
  } else {
    frame->resize(1100, 760);
    frame->setWindowState(Qt::WindowMaximized);
  }
  WindowPositions* positions = session.positions.get();
  QObject::connect(frame, &MainFrame::closing, frame, [frame, positions] {
    const WindowPlacement placement{frame->normalPlacement(), frame->isMaximized()};
    if (Status saved = positions->save(QStringLiteral("Main"), placement); !saved)
      qWarning("window position not saved: %s", qPrintable(saved.error().text()));
  });
}

// The launcher is a frame window of the MDI area like the others, so the area
// maximises it when it becomes active after a maximised window closed. It
// goes back at once to the place and size it last had in the normal state.
class LauncherPlaceKeeper : public QObject {
 public:
  explicit LauncherPlaceKeeper(QMdiSubWindow* sub) : QObject(sub), sub_(sub) {
    sub->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    sub->installEventFilter(this);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
      if (!(now & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
      sub_->showNormal();
      if (normal_.isValid()) sub_->setGeometry(normal_);
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == sub_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !(sub_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
      normal_ = sub_->geometry();
    return false;
  }

 private:
  QMdiSubWindow* sub_;
  QRect normal_;
};

// The side launcher, in the frame under its procedure name, where it was left.
SideLauncher* addLauncher(MainFrame* frame, StartupSession& session, const FrameSession& frameSession) {
  const QString working = session.workingFolder;
  SideLauncher::Hooks launcherHooks;
  launcherHooks.openWindow = [frame](const QString& procedure, bool started) {
    frame->openWindow(procedure, started);
  };
  launcherHooks.closeProgram = [frame] {
    QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
  };
  launcherHooks.tariffBrowseOpen = [] { return tariff::mexicanTariffBrowseOpen(); };
  launcherHooks.remoteAssistanceProgram = [working] {
    return platform::readIniValue(QDir(working).filePath(QStringLiteral("Orvek.ini")),
                                  QStringLiteral("SOPORTE"), QStringLiteral("ProgramaAccesoRemoto"));
  };
  launcherHooks.startDetached = [](const QString& program) { return QProcess::startDetached(program, {}); };
  launcherHooks.popup = [frame](const QStringList& choices, const QList<bool>& enabled) {
    QMenu menu(frame);
    for (int i = 0; i < choices.size(); ++i) {
      QAction* a = menu.addAction(choices[i]);
      a->setEnabled(i < enabled.size() && enabled[i]);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? static_cast<int>(menu.actions().indexOf(chosen)) + 1 : 0;
  };
  launcherHooks.inform = [frame](const QString& title, const QString& text) {
    showUserMessage(frame, title, text, QMessageBox::Information);
  };
  auto* launcher = new SideLauncher(launcherHooks);
  launcher->setLastUpdate(frameSession.lastUpdateDay(), frameSession.lastConsecutive());
  QMdiSubWindow* sub = frame->mdiArea()->addSubWindow(launcher, Qt::FramelessWindowHint);
  sub->setObjectName(QStringLiteral("VentMenuVertical"));
  sub->resize(230, 720);
  new LauncherPlaceKeeper(sub);
  if (WindowPositions* positions = session.positions.get()) {
    if (auto placed = positions->restore(QStringLiteral("VentMenuVertical")))
      sub->setGeometry(placed->geometry);
    QObject::connect(frame, &MainFrame::closing, sub, [sub, positions] {
      if (Status saved =
              positions->save(QStringLiteral("VentMenuVertical"), WindowPlacement{sub->geometry(), false});
          !saved)
        qWarning("window position not saved: %s", qPrintable(saved.error().text()));
    });
  }
  return launcher;
}

// Once the frame is open: the connection type and the update check. When it closes: the LAN
// service says goodbye and the launcher may close.
void wireOpenAndClose(MainFrame* frame, FrameRuntime* runtime, FrameSession* fs, SideLauncher* launcher) {
  QTimer::singleShot(0, frame, [fs] {
    fs->settleConnectionType();
    if (fs->updateCheckDue()) startupUpdateCheck();
  });
  QObject::connect(frame, &MainFrame::closing, frame, [runtime, launcher] {
    if (runtime->lan) {
      runtime->lan->stop();
      runtime->lan->sendPresence();
    }
    launcher->allowClose();
  });
}

}  // namespace

QWidget* createMainFrame(StartupSession& session) {
  installProgramLook();
  static tariff::FraccionSeleccionada selectedLine;
  static admin::MailDraft mailDraft;
  registerProgramWindows(selectedLine, session.positions.get(), MailSetup{&mailDraft, session.workingFolder});

  std::shared_ptr<data::DataContext> context = openFrameContext(session);
  if (!context) return nullptr;
  std::unique_ptr<FrameSession> frameSession = startFrameSession(*context, session);
  if (!frameSession) return nullptr;

  auto* frame = new MainFrame(frameHooks(session, context, frameSession.get()));
  auto* runtime = new FrameRuntime(session, frame);
  runtime->context = context;
  if (!recordStart(*frameSession)) {
    delete frame;
    return nullptr;
  }
  installProgramEnd(frame, session);
  startLanClose(*runtime, frame, QDir(session.workingFolder));
  addTrayIcon(runtime, frame, session);
  placeFrame(frame, session);
  runtime->launcher = addLauncher(frame, session, *frameSession);
  installUpdateCheck(*runtime, *context, *frameSession, frame, session.workingFolder);
  offerUpdateWindow(*runtime, *frameSession, frame, session.workingFolder);
  wireOpenAndClose(frame, runtime, frameSession.get(), runtime->launcher);
  runtime->frameSession = std::move(frameSession);
  return frame;
}

std::function<void()>& startupUpdateCheckHook() {
  static std::function<void()> hook;
  return hook;
}

void startupUpdateCheck() {
  if (startupUpdateCheckHook()) startupUpdateCheckHook()();
}

}  // namespace orvek::shell
