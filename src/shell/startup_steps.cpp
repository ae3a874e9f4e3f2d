#include "shell/startup_steps.h"

namespace orvek::shell {

QString startupStepName(StartupStep step) {
  switch (step) {
    case StartupStep::OpenServices:
      return QStringLiteral("OpenServices");
    case StartupStep::BuildDictionary:
      return QStringLiteral("BuildDictionary");
    case StartupStep::NetworkBannerStart:
      return QStringLiteral("NetworkBannerStart");
    case StartupStep::SetKitIniFile:
      return QStringLiteral("SetKitIniFile");
    case StartupStep::MachineUpgrade:
      return QStringLiteral("MachineUpgrade");
    case StartupStep::Connect:
      return QStringLiteral("Connect");
    case StartupStep::RegisterDrivers:
      return QStringLiteral("RegisterDrivers");
    case StartupStep::RegisterTables:
      return QStringLiteral("RegisterTables");
    case StartupStep::SingleInstance:
      return QStringLiteral("SingleInstance");
    case StartupStep::EndSessionHandlers:
      return QStringLiteral("EndSessionHandlers");
    case StartupStep::RunFrame:
      return QStringLiteral("RunFrame");
    case StartupStep::NetworkBannerShutdown:
      return QStringLiteral("NetworkBannerShutdown");
    case StartupStep::ReleaseKit:
      return QStringLiteral("ReleaseKit");
    case StartupStep::CloseServices:
      return QStringLiteral("CloseServices");
  }
  return QString();
}

}  // namespace orvek::shell
