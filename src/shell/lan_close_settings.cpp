#include "shell/lan_close_settings.h"

#include "platform/ini_file.h"
#include "platform/secret_store.h"

namespace orvek::shell {

LanCloseService::Options readLanCloseOptions(const QString& orvekIniPath) {
  LanCloseService::Options o;
  const QString section = QStringLiteral("LANCLOSE");
  bool ok = false;
  const int port = platform::readIniValue(orvekIniPath, section, QStringLiteral("Port")).toInt(&ok);
  if (ok && port > 0 && port < 65536) o.port = static_cast<quint16>(port);
  const QString stored = platform::readIniValue(orvekIniPath, section, QStringLiteral("Secret"));
  const auto secret = platform::SecretStore().reveal(stored);
  if (secret.ok()) o.secret = secret.value().toUtf8();
  return o;
}

}  // namespace orvek::shell
