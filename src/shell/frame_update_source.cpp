#include "shell/frame_update_source.h"

#include <QDir>

#include "platform/ini_file.h"
#include "platform/secret_store.h"

namespace orvek::shell {

namespace {

QString revealed(const QString& stored) {
  if (stored.trimmed().isEmpty()) return {};
  auto plain = platform::SecretStore().reveal(stored.trimmed());
  return plain.ok() ? plain.value() : QString();
}

}  // namespace

admin::UpdateSourceSettings updateSourceFromRow(const data::Record& row) {
  admin::UpdateSourceSettings s;
  s.tipoActualizacion = row.text(QStringLiteral("TIPOACTUALIZACION")).trimmed();
  s.paginaHttp = row.text(QStringLiteral("PAGINAHTTP")).trimmed();
  s.pathManual = row.text(QStringLiteral("PATHMANUAL")).trimmed();
  s.http.useProxy = row.toInt(QStringLiteral("USEPROXY")) == 1;
  s.http.proxyServer = row.text(QStringLiteral("PROXYSERVER")).trimmed();
  s.http.proxyPort = static_cast<int>(row.toInt(QStringLiteral("PROXYPORT")));
  s.http.useProxyAuth = row.toInt(QStringLiteral("USEPROXYAUTH")) == 1;
  s.http.proxyUser = row.text(QStringLiteral("PROXYUSER")).trimmed();
  s.http.proxyPassword = revealed(row.text(QStringLiteral("PROXYUSERPASS")));
  s.ftp.server = row.text(QStringLiteral("SERVIDORFTP")).trimmed();
  s.ftp.user = row.text(QStringLiteral("USUARIOFTP")).trimmed();
  s.ftp.password = revealed(row.text(QStringLiteral("PASSWORDFTP")));
  s.ftp.folder = row.text(QStringLiteral("DIRECTORIO_FTP")).trimmed();
  s.ftp.binary = row.toInt(QStringLiteral("TRANSFEERENCIA_BINARIA")) == 1;
  return s;
}

admin::InstalledState installedUpdateState(const QString& programFolder, const data::Record& row) {
  platform::IniFile ini(QDir(programFolder).filePath(QStringLiteral("Actualizar.ini")));
  (void)ini.load();  // an unreadable file reads as empty: every version 0.0.0.0
  admin::InstalledState s;
  s.versionOrvek = admin::updateVersionNumber(
      ini.value(QStringLiteral("Orvek"), QStringLiteral("VersionOrvek"), QStringLiteral("0.0.0.0")));
  s.versionActualizador = admin::updateVersionNumber(
      ini.value(QStringLiteral("Orvek"), QStringLiteral("VersionActualizador"), QStringLiteral("0.0.0.0")));
  s.fechaUltimaAct = static_cast<int>(row.toInt(QStringLiteral("FECHAULTIMAACT")));
  s.consecutivoAct = static_cast<int>(row.toInt(QStringLiteral("CONSECUTIVOACT")));
  return s;
}

}  // namespace orvek::shell
