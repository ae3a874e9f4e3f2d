#include "admin/configuration_rules.h"

#include <QStorageInfo>

#include "data/rules/admin_rules.h"
#include "platform/clip.h"
#include "platform/day_numbers.h"

namespace orvek::admin {

using platform::withoutTrailingBlanks;

UpdateTypeEnabling updateTypeEnabling(QStringView type) {
  const QStringView t = withoutTrailingBlanks(type);
  if (t == u"FTP") return {true, false, false};
  if (t == u"HTTP") return {false, true, false};
  if (t == u"MANUAL") return {false, false, true};
  return {};
}

ProxyEnabling proxyEnabling(int useProxy, int useProxyAuth) {
  if (useProxy != 1) return {};
  return {true, useProxyAuth == 1};
}

bool documentServerEnabled(QStringView connectionType) {
  return withoutTrailingBlanks(connectionType) != u"Local";
}

bool isNetworkConnection(QStringView connectionType) {
  return withoutTrailingBlanks(connectionType) == u"Network";
}

QByteArray storageFileSystemType(const QString& path) { return QStorageInfo(path).fileSystemType(); }

bool isNetworkFolder(const QString& path, const FileSystemTypeOf& typeOf) {
  if (data::rules::isNetworkPath(path)) return true;
  if (path.trimmed().isEmpty() || !typeOf) return false;
  const QByteArray type = typeOf(path).toLower();
  static const char* const kNetwork[] = {"nfs", "nfs4", "cifs",        "smb3",  "smbfs",       "fuse.sshfs",
                                         "9p",  "afs",  "fuse.rclone", "davfs", "fuse.davfs2", "ncpfs"};
  for (const char* n : kNetwork)
    if (type == n) return true;
  return false;
}

QString networkFolderExample() {
  return QStringLiteral("Debe ser una direccion de red, Ejemplo \\\\Servidor\\Orvek");
}

QString manualDownloadAddress(const QString& base, int dayNumber) {
  const QString date = platform::formatDate(dayNumber, platform::DatePicture::YearMonthDay);
  return base + QStringLiteral("/Actualizacion_KavelII/zip.php?ini=") + date;
}

QString entitledComputerName(const QString& hostName) { return platform::clipped(hostName).left(34); }

QString computerNameText(const QString& hostName, const QString& address) {
  return QStringLiteral("Nombre de la computadora: ") + hostName + QLatin1Char('\n') +
         QStringLiteral("IP: ") + address;
}

bool serverFolderMissing(QStringView connectionType, QStringView rutaServidor) {
  return isNetworkConnection(connectionType) && rutaServidor.trimmed().isEmpty();
}

QString shortDate(int dayNumber) {
  return platform::formatDate(dayNumber, platform::DatePicture::DayMonthAbbrYear2);
}

}  // namespace orvek::admin
