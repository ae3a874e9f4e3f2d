#include "admin/update_source_row.h"

#include <QDir>

#include "admin/update_row_secrets.h"
#include "platform/ini_file.h"

namespace orvek::admin {

namespace {

QString revealed(const QString& stored, const QString& orvekIni) {
  if (stored.trimmed().isEmpty()) return {};
  auto plain = revealRowSecret(stored, orvekIni);
  return plain.ok() ? plain.value() : QString();
}

}  // namespace

UpdateSourceSettings updateSourceFromRow(const data::Record& row, const QString& programFolder) {
  const QString orvekIni = QDir(programFolder).filePath(QStringLiteral("Orvek.ini"));
  UpdateSourceSettings s;
  s.tipoActualizacion = row.text(QStringLiteral("TIPOACTUALIZACION")).trimmed();
  s.paginaHttp = row.text(QStringLiteral("PAGINAHTTP")).trimmed();
  s.pathManual = row.text(QStringLiteral("PATHMANUAL")).trimmed();
  s.http.useProxy = row.toInt(QStringLiteral("USEPROXY")) == 1;
  s.http.proxyServer = row.text(QStringLiteral("PROXYSERVER")).trimmed();
  s.http.proxyPort = static_cast<int>(row.toInt(QStringLiteral("PROXYPORT")));
  s.http.useProxyAuth = row.toInt(QStringLiteral("USEPROXYAUTH")) == 1;
  s.http.proxyUser = row.text(QStringLiteral("PROXYUSER")).trimmed();
  s.http.proxyPassword = revealed(row.text(QStringLiteral("PROXYUSERPASS")), orvekIni);
  s.ftp.server = row.text(QStringLiteral("SERVIDORFTP")).trimmed();
  s.ftp.user = row.text(QStringLiteral("USUARIOFTP")).trimmed();
  s.ftp.password = revealed(row.text(QStringLiteral("PASSWORDFTP")), orvekIni);
  s.ftp.folder = row.text(QStringLiteral("DIRECTORIO_FTP")).trimmed();
  s.ftp.binary = row.toInt(QStringLiteral("TRANSFEERENCIA_BINARIA")) == 1;
  return s;
}

InstalledState installedUpdateState(const QString& programFolder, const data::Record& row) {
  platform::IniFile ini(QDir(programFolder).filePath(QStringLiteral("Actualizar.ini")));
  (void)ini.load();  // an unreadable file reads as empty: every version 0.0.0.0
  InstalledState s;
  s.versionOrvek = updateVersionNumber(
      ini.value(QStringLiteral("Orvek"), QStringLiteral("VersionOrvek"), QStringLiteral("0.0.0.0")));
  s.versionActualizador = updateVersionNumber(
      ini.value(QStringLiteral("Orvek"), QStringLiteral("VersionActualizador"), QStringLiteral("0.0.0.0")));
  s.fechaUltimaAct = static_cast<int>(row.toInt(QStringLiteral("FECHAULTIMAACT")));
  s.consecutivoAct = static_cast<int>(row.toInt(QStringLiteral("CONSECUTIVOACT")));
  return s;
}

}  // namespace orvek::admin
