#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "platform/result.h"

namespace orvek::data {
class Record;
}

namespace orvek::admin {

// One value written into an INI file of the working folder. A write whose
// `failure` is set is not made (its key keeps the value it has) and the caller
// tells the user why.
struct IniWrite {
  QString file;
  QString section;
  QString key;
  QString value;
  QString failure;
};

// Protects a secret written into an INI file; fails with the reason.
using ProtectSecret = std::function<Result<QString>(const QString&)>;

// The update settings of the configuration row mirrored for the update
// programs, as stored (text fields without conversion), by the frame at every
// start and by the configuration form on "&Aceptar".
struct MirroredSettings {
  QString rutaServidor;
  QString rutaFile;
  QString servidorFtp;
  QString directorioFtp;
  QString usuarioFtp;
  QString passwordFtp;  // the opened password; written protected
  // Why the row's password could not be opened (empty when it could): then
  // password_ftp is not written.
  QString passwordFtpFailure;
  int transferenciaBinaria = 0;
  QString paginaHttp;
  QString tipoActualizacion;  // char(20): written blank-padded to 20 characters
  QString pathManual;
  int fechaUltimaAct = 0;  // day number
};

// The fields of a configuration row; PASSWORDFTP opened with `revealRowSecret`.
MirroredSettings mirroredSettingsFromRow(
    const data::Record& row, const std::function<Result<QString>(const QString&)>& revealRowSecret);

// The mail settings of the configuration form's "Correo" page.
struct EmailIniSettings {
  bool secure = false;  // Seguridad, 0 or 1
  QString user;
  QString password;  // plain as typed; written protected
  QString from;
  // Why the stored password could not be opened at the form's opening, with
  // nothing typed since: then Password is not written (the stored one is kept).
  QString passwordFailure;
};

inline const char kOrvekIni[] = "Orvek.ini";
inline const char kVivuZazIni[] = "VivuZaz.ini";

// "Orvek.ini" [VERSION] Orvek and "Actualizar.ini" [Orvek] VersionOrvek.
std::vector<IniWrite> versionWrites(const QString& fileVersion);

// "VivuZaz.ini" [Orvek] then "Orvek.ini" [ACTUALIZACION], in the order they are
// written. `protect` turns the FTP password into its protected form; a blank
// password is written blank.
std::vector<IniWrite> updateSettingsWrites(const MirroredSettings& s, const QString& workingFolder,
                                           const ProtectSecret& protect);

// [ACTUALIZACION] of `file` ("Orvek.ini" at every start, "Actualizar.ini" when
// an update run starts): the FTP source, HTTP page, update type, manual folder
// and last update. `protect` as for updateSettingsWrites.
std::vector<IniWrite> actualizacionWrites(const MirroredSettings& s, const QString& file,
                                          const ProtectSecret& protect);

// "Orvek.ini" [EMAIL]: Seguridad, User, Password (protected), From.
std::vector<IniWrite> emailWrites(const EmailIniSettings& s, const ProtectSecret& protect);

// Makes the writes, file by file in order of first appearance, each file read
// and saved once. Writes with a failure are skipped. Fails on the first file
// that cannot be read or written (the files before it are written).
Status applyIniWrites(const QString& folder, const std::vector<IniWrite>& writes);

// The failures of the writes, one line each; empty when there are none.
QString iniWriteFailures(const std::vector<IniWrite>& writes);

}  // namespace orvek::admin
