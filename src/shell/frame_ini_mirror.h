#pragma once

#include <functional>
#include <vector>

#include <QString>

namespace orvek::shell {

// One value that the frame writes into an INI file of the working folder.
struct IniWrite {
  QString file;
  QString section;
  QString key;
  QString value;
};

// The update settings of the configuration row that the frame mirrors for the
// update programs, as stored (text fields without conversion).
struct MirroredSettings {
  QString rutaServidor;
  QString rutaFile;
  QString servidorFtp;
  QString directorioFtp;
  QString usuarioFtp;
  QString passwordFtp;  // plain text as stored in the row; written protected
  int transferenciaBinaria = 0;
  QString paginaHttp;
  QString tipoActualizacion;  // char(20): written blank-padded to 20 characters
  QString pathManual;
  int fechaUltimaAct = 0;  // day number
};

// "Orvek.ini" [VERSION] Orvek and "Actualizar.ini" [Orvek] VersionOrvek.
std::vector<IniWrite> versionWrites(const QString& fileVersion);

// "VivuZaz.ini" [Orvek] then "Orvek.ini" [ACTUALIZACION], in the order they are
// written. `protect` turns the FTP password into its protected form.
std::vector<IniWrite> updateSettingsWrites(const MirroredSettings& s, const QString& workingFolder,
                                           const std::function<QString(const QString&)>& protect);

}  // namespace orvek::shell
