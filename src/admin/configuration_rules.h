#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringView>

// The rules of the configuration form that need no window: which entries the
// update type, the proxy and the connection type enable, which folders count as
// network folders, the manual-download address and the computer name kept as
// the one entitled to update.
namespace orvek::admin {

// ---- update type ("HTTP", "MANUAL", "FTP"; compared without trailing blanks)
struct UpdateTypeEnabling {
  bool ftp = true;     // server, user, password, binary transfer, FTP folder
  bool http = true;    // HTTP page
  bool manual = true;  // manual folder and its button
};
// "FTP": FTP only; "HTTP": the page only; "MANUAL": the manual folder only. A
// type that is none of them (a blank row) leaves every entry enabled.
UpdateTypeEnabling updateTypeEnabling(QStringView type);

// ---- proxy
struct ProxyEnabling {
  bool serverPortAuth = false;  // server, port, the authentication check box
  bool userPassword = false;    // user and password
};
ProxyEnabling proxyEnabling(int useProxy, int useProxyAuth);
// Background of an enabled and of a disabled proxy entry.
inline const char kEnabledEntryColour[] = "#FFFFFF";
inline const char kDisabledEntryColour[] = "#C0C0C0";

// ---- connection type
// The document-server folder, its button and "Actualizar Ahora" are enabled
// unless the type is "Local".
bool documentServerEnabled(QStringView connectionType);
bool isNetworkConnection(QStringView connectionType);  // "Network"

// ---- folders
// The file-system type of the folder that holds a path (QStorageInfo's
// fileSystemType, "ext4", "cifs", ...); empty when unknown.
using FileSystemTypeOf = std::function<QByteArray(const QString& path)>;
// The default: QStorageInfo of the path.
QByteArray storageFileSystemType(const QString& path);
// A folder on another computer: a path beginning with two backslashes, or one
// on a network file system (nfs, cifs, smb3, fuse.sshfs, ...).
bool isNetworkFolder(const QString& path, const FileSystemTypeOf& typeOf = storageFileSystemType);
// The message that refuses a local folder ("Debe ser una direccion de red,
// Ejemplo " and an example path).
QString networkFolderExample();

// ---- "Descarga Manual"
// The vendor's manual-download page: `base` (the web host, no trailing "/"),
// "/Actualizacion_KavelII/zip.php?ini=" and the day number as yyyymmdd.
QString manualDownloadAddress(const QString& base, int dayNumber);
inline const char kManualOnlyText[] = "Solo se puede descargar en modo de actualización manual";
// The replicator's download page below the web host.
inline const char kReplicatorDownloadPath[] = "/Soporte/Replicador/Descargas.htm";
inline const char kReplicatorMissingText[] = "No cuentas con la herramienta de Replicador de docuementos!";
inline const char kReplicatorProgram[] = "Kavel Software Update.exe";

// ---- "Nombre de esta Computadora"
// SERVIDORRED from a host name: without trailing blanks, cut to 34 characters.
QString entitledComputerName(const QString& hostName);
// The message that shows the name and the address.
QString computerNameText(const QString& hostName, const QString& address);
inline const char kHostNameErrorText[] = "Error al obtener el nombre de la computadora.";

// ---- "&Aceptar"
inline const char kServerFolderRequiredText[] = "Debes seleccionar la ruta del servidor!";
// True when the save must stop: a "Network" connection without a server folder.
bool serverFolderMissing(QStringView connectionType, QStringView rutaServidor);

// The date of a day number as "dd mmm yy" ("15 Jun 24"); empty for no date.
QString shortDate(int dayNumber);

}  // namespace orvek::admin
