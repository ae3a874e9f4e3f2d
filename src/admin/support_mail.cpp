#include "admin/support_mail.h"

#include "admin/configuration_rules.h"
#include "admin/update_row_secrets.h"
#include "data/data_context.h"
#include "data/rules/admin_rules.h"
#include "data/table.h"
#include "platform/clip.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"

namespace orvek::admin {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPasswordKey = QStringLiteral("PasswordSMTP");

QString clip(const QString& s) { return platform::clipped(s); }

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

SupportRelay readSupportRelay(const QString& iniPath, const platform::SecretStore& userKey) {
  platform::IniFile ini(iniPath);
  (void)ini.load();  // a missing or unreadable file: no relay
  const QString section = QString::fromLatin1(kSupportSection);
  SupportRelay r;
  r.server.host = ini.value(section, QStringLiteral("ServidorSMTP"), QString()).trimmed();
  r.server.port = ini.value(section, QStringLiteral("PuertoSMTP"), QStringLiteral("25")).trimmed().toInt();
  r.server.login = ini.value(section, QStringLiteral("UsuarioSMTP"), QString());
  r.server.secure = true;
  r.address = ini.value(section, QStringLiteral("CorreoSoporte"), QString()).trimmed();
  const Result<QString> password =
      revealRowSecret(ini.value(section, kPasswordKey, QString()), iniPath, userKey);
  if (password)
    r.server.password = password.value();
  else
    r.passwordError = password.error().text();
  return r;
}

Status sealRelayPassword(const QString& iniPath, const SupportRelay& relay) {
  const QString section = QString::fromLatin1(kSupportSection);
  const QString stored = platform::readIniValue(iniPath, section, kPasswordKey);
  if (relay.server.password.isEmpty() || !relay.passwordError.isEmpty() ||
      isSealedForInstallation(stored, iniPath))
    return {};
  const QString failed = QStringLiteral(
      "No se pudo proteger la contraseña del servidor de soporte ([SOPORTE] PasswordSMTP de Orvek.ini): ");
  if (Status made = ensureInstallationKey(iniPath); !made) return Error{failed, made.error().text()};
  const Result<QString> sealed = protectRowSecret(relay.server.password, iniPath);
  if (!sealed) return Error{failed, sealed.error().text()};
  if (Status written = platform::writeIniValue(iniPath, section, kPasswordKey, sealed.value()); !written)
    return Error{failed, written.error().text()};
  return {};
}

QString relayProblem(const SupportRelay& relay) {
  if (relay.server.host.isEmpty() || relay.address.isEmpty())
    return QStringLiteral(
        "No está configurado el servidor de correo de soporte (sección [SOPORTE] de "
        "Orvek.ini: ServidorSMTP y CorreoSoporte).");
  if (!relay.passwordError.isEmpty())
    return QStringLiteral("No se pudo leer la contraseña del servidor de soporte: ") + relay.passwordError;
  return {};
}

OutgoingMail relayMail(const SupportRelay& relay, const QString& subject, const QString& body) {
  OutgoingMail m;
  m.server = relay.server;
  m.from = relay.address;
  m.to = relay.address;
  m.subject = subject;
  m.body = clip(body);
  return m;
}

std::optional<BlankField> checkSupportRequest(const SupportRequest& r) {
  if (blank(r.company))
    return BlankField{SupportCompany,
                      QStringLiteral("Favor de capturar la empresa para poder dar servicio.")};
  if (blank(r.teamviewerId))
    return BlankField{SupportId,
                      QStringLiteral("Favor de capturar el ID del programa de acceso remoto Teamviewer")};
  if (blank(r.password))
    return BlankField{
        SupportPassword,
        QStringLiteral("Favor de capturar la contraseña del programa de acceso remoto Teamviewer")};
  if (blank(r.description))
    return BlankField{SupportDescription,
                      QStringLiteral("Favor de capturar una breve descripción por la cual requiere soporte")};
  return std::nullopt;
}

QString supportSubject(const SupportRequest& r) {
  return QStringLiteral("Soporte Remoto ORVEK - ") + clip(r.company);
}

QString supportBody(const SupportRequest& r) {
  return QStringLiteral("Teamviewer ID :") + clip(r.teamviewerId) + kCrLf +
         QStringLiteral("Teamviewer Password :") + clip(r.password) + kCrLf +
         QStringLiteral("Descripción de Soporte:") + kCrLf + clip(r.description);
}

QString supportNote(const QString& supportAddress) {
  return QStringLiteral(
             "*Nota : Si el correo no se puede enviar , favor de  enviarnos el ID y contraseña a :") +
         supportAddress;
}

std::optional<BlankField> checkContactRequest(const ContactRequest& r) {
  if (blank(r.name))
    return BlankField{ContactName, QStringLiteral("Favor de capturar el nombre para contactarlo.")};
  if (blank(r.address)) return BlankField{ContactAddress, QStringLiteral("Favor de capturar su correo ")};
  if (blank(r.comment))
    return BlankField{
        ContactComment,
        QStringLiteral("Favor de capturar una breve descripción por la cual requiere nuestro servicio")};
  return std::nullopt;
}

QString contactSubject(const ContactRequest& r) { return clip(r.name) + QStringLiteral(" - Nos contacto "); }

QString contactBody(const ContactRequest& r) {
  return QStringLiteral("Nombre de nuestro contacto :") + clip(r.name) + kCrLf +
         QStringLiteral("Correo de contacto :") + clip(r.address) + kCrLf +
         QStringLiteral("Descripción de su comentario:") + kCrLf + clip(r.comment);
}

Result<QString> vendorContactText(data::DataContext& context) {
  data::Table& conf = context.table(QStringLiteral("sConfiguracion"));
  if (!conf.open()) return Error{QStringLiteral("No se pudo abrir la configuración."), {}};
  Status s = conf.setOrder();
  QString text;
  const Status first = s ? conf.tryNext() : Status();
  if (s && first) {
    const auto f = [&conf](const char* label) { return conf.clipped(QString::fromLatin1(label)); };
    data::rules::VendorContact c;
    c.claveEmpresa = f("CLAVEEMPRESA");
    c.nombreEmpresa = f("NOMBREEMPRESA");
    c.direccion = f("DIRECCION");
    c.coloniaEmpresa = f("COLONIAEMPRESA");
    c.ciudadEmpresa = f("CIUDADEMPRESA");
    c.estadoEmpresa = f("ESTADOEMPRESA");
    c.paisEmpresa = f("PAISEMPRESA");
    c.telefono1 = f("TELEFONO1");
    c.telefono2 = f("TELEFONO2");
    c.horario = f("HORARIO");
    c.correoAtencion = f("CORREOATENCION");
    text = data::rules::contactText(c);
  } else if (s && data::readFailed(first)) {
    s = Error{QStringLiteral("Error al leer la configuración: "), first.error().detail};
  }
  conf.close();
  if (!s) return s.error();
  return text;
}

QStringList aboutLines(const QString& version, const QString& fechaActualizacion,
                       const QString& supportAddress) {
  bool isNumber = false;
  const int day = fechaActualizacion.trimmed().toInt(&isNumber);
  return {QStringLiteral("Version del Sistema : ") + version,
          QStringLiteral("Ultima actualizacion de información : ") + (isNumber ? shortDate(day) : QString()),
          QStringLiteral("Contactenos : ") + supportAddress};
}

QStringList aboutLinesFromIni(const QString& iniPath) {
  platform::IniFile ini(iniPath);
  (void)ini.load();  // missing keys give empty values
  return aboutLines(
      ini.value(QStringLiteral("VERSION"), QStringLiteral("Orvek"), QString()),
      ini.value(QStringLiteral("ACTUALIZACION"), QStringLiteral("fecha_actualizacion"), QString()),
      ini.value(QString::fromLatin1(kSupportSection), QStringLiteral("CorreoSoporte"), QString()).trimmed());
}

}  // namespace orvek::admin
