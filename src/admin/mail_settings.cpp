#include "admin/mail_settings.h"

#include "data/data_context.h"
#include "data/table.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"

namespace orvek::admin {

namespace {

QString withoutTrailingBlanks(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

}  // namespace

Result<MailSettings> readMailSettings(data::DataContext& context, const QString& iniPath,
                                      const platform::SecretStore& secrets) {
  MailSettings s;
  data::Table& conf = context.table(QStringLiteral("sConfiguracion"));
  if (!conf.open()) return Error{QStringLiteral("No se pudo abrir la configuración."), {}};
  if (Status order = conf.setOrder(); !order) {
    conf.close();
    return order.error();
  }
  QString correo;
  if (const Status first = conf.tryNext(); first) {
    s.host = conf.clipped(QStringLiteral("EMAILSMTP"));
    s.port = static_cast<int>(conf.record().toInt(QStringLiteral("EMAILPUERTO")));
    correo = conf.clipped(QStringLiteral("CORREOELECTRONICO"));
    while (conf.tryNext()) {
    }
  } else if (data::readFailed(first)) {
    const QString text = first.error().detail;
    conf.close();
    return Error{QStringLiteral("Error al leer la configuración: "), text};
  }
  conf.close();

  platform::IniFile ini(iniPath);
  (void)ini.load();  // a missing or unreadable file gives the defaults
  const QString section = QStringLiteral("EMAIL");
  s.from = withoutTrailingBlanks(ini.value(section, QStringLiteral("From"), QString()));
  if (s.from.trimmed().isEmpty()) s.from = withoutTrailingBlanks(correo);
  s.secure = ini.value(section, QStringLiteral("Seguridad"), QStringLiteral("0")).toInt() == 1;
  s.localServer = ini.value(section, QStringLiteral("ServidorLocal"), QStringLiteral("0")).toInt() == 1;
  s.login = ini.value(section, QStringLiteral("User"), QString());
  const Result<QString> password = secrets.reveal(ini.value(section, QStringLiteral("Password"), QString()));
  if (password)
    s.password = password.value();
  else
    s.passwordError = password.error().text();
  return s;
}

Status rememberSender(const QString& iniPath, const QString& from) {
  return platform::writeIniValue(iniPath, QStringLiteral("CORREO"), QStringLiteral("FROM"), from);
}

}  // namespace orvek::admin
