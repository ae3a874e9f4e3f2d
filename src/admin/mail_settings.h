#pragma once

#include <QString>

#include "platform/result.h"

namespace orvek::data {
class DataContext;
}
namespace orvek::platform {
class SecretStore;
}

namespace orvek::admin {

// What the mail window opens with: the first configuration row (lowest SYSID)
// and the [EMAIL] section of "Orvek.ini".
struct MailSettings {
  QString from;              // [EMAIL] From, else CORREOELECTRONICO without trailing blanks
  QString host;              // EMAILSMTP
  int port = 0;              // EMAILPUERTO
  QString login;             // [EMAIL] User
  QString password;          // [EMAIL] Password, opened; empty when it could not be
  bool secure = false;       // [EMAIL] Seguridad = 1
  bool localServer = false;  // [EMAIL] ServidorLocal = 1
  // Why the stored password could not be opened (empty when it could).
  QString passwordError;
};

inline const char kIniFileName[] = "Orvek.ini";

// Reads the settings through the context's sConfiguracion table object and the
// INI file at `iniPath`. Fails when the configuration row cannot be read. The
// password is opened with `secrets` and never written anywhere. Belongs to the
// context's thread.
Result<MailSettings> readMailSettings(data::DataContext& context, const QString& iniPath,
                                      const platform::SecretStore& secrets);

// Writes the sender to [CORREO] FROM, as every send does.
Status rememberSender(const QString& iniPath, const QString& from);

}  // namespace orvek::admin
