#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "data/connection.h"
#include "data/schema_kit.h"
#include "shell/command_line.h"
#include "shell/connection_settings.h"
#include "shell/startup_steps.h"
#include "shell/ui/window_event_service.h"
#include "shell/window_positions.h"

class QWidget;

namespace orvek::data {
class SqlTrace;
}

namespace orvek::shell {

// What start-up hands the application frame: the services it brought up and the
// proven connection. Lives from the first step to the end of shutdown; GUI thread.
struct StartupSession {
  QString workingFolder;
  QString programPath;
  CommandLine commandLine;                     // with the switches the connection settings added
  std::unique_ptr<WindowPositions> positions;  // "orvekSQL.INI"
  std::unique_ptr<WindowEventService> events;  // the one tray icon owner
  std::unique_ptr<data::SchemaKit> kit;
  ConnectionSettings connection;          // as the dialog left them
  data::ConnectionSettings database;      // what every connection of the program opens
  std::shared_ptr<data::SqlTrace> trace;  // "SQLTrace.log" while DriverTraceLog is 1; else null
};

struct ProgramOptions {
  QString workingFolder;  // empty: the process's current folder
  QStringList arguments;  // without the program; empty and useProcessArguments: the process's
  bool useProcessArguments = true;
  QString instanceLockFolder;  // empty: the user's runtime folder
  // Sees every step as it begins. When empty and ORVEK_STARTUP_LOG names a file,
  // each step's name is appended to that file as a line.
  StartupObserver observer;
  // Builds the frame once start-up is done; the frame is shown and the event
  // loop runs until the last window closes. Default: the empty frame.
  std::function<QWidget*(StartupSession&)> createFrame;
  // Stands in for the machine upgrade (tests); default: the kit's.
  std::function<int(const QString& iniFile, const QString& applicationName)> machineUpgrade;
};

// Runs the program: start-up, the frame's event loop, shutdown. Returns the
// process exit code: the event loop's at a normal end, 0 when the connection
// dialog is cancelled or another copy runs, 1 when the machine upgrade refuses
// or the frame cannot start.
// A stop during start-up skips the shutdown steps. Needs a QApplication.
int ProgramMain(ProgramOptions options = {});

}  // namespace orvek::shell
