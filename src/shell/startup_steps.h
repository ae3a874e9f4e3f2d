#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace orvek::shell {

// The steps of start-up and shutdown, in the order the program runs them.
// Steps that a stop during start-up skips are simply not reported.
enum class StartupStep {
  OpenServices,        // error reporter and the window-position store on "orvekSQL.INI"
  BuildDictionary,     // the data dictionary's declarations, checked once
  NetworkBannerStart,  // network diagnostics banner (command-line switches)
  SetKitIniFile,       // table-upgrade kit: option "inifilename" = working folder + "Orvek.ini"
  MachineUpgrade,      // table-upgrade kit: machine upgrade with "VivuZaz.ini" and "ORVEK"
  Connect,             // the connection dialog
  RegisterDrivers,     // table-upgrade kit: options and drivers
  RegisterTables,      // table-upgrade kit: the dictionary's tables with their versions
  SingleInstance,      // only one copy per user
  EndSessionHandlers,  // the end-of-session handlers with the window-event service
  RunFrame,            // the application frame, until it closes
  NetworkBannerShutdown,
  ReleaseKit,     // table-upgrade kit released
  CloseServices,  // window positions written, services shut down
};

QString startupStepName(StartupStep step);

// Receives each step as it begins. Called on the start-up thread.
using StartupObserver = std::function<void(StartupStep)>;

}  // namespace orvek::shell
