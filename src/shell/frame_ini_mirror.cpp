#include "shell/frame_ini_mirror.h"

#include "platform/clip.h"

namespace orvek::shell {

std::vector<IniWrite> versionWrites(const QString& fileVersion) {
  return {
      {QStringLiteral("Orvek.ini"), QStringLiteral("VERSION"), QStringLiteral("Orvek"),
       platform::clipped(fileVersion)},
      {QStringLiteral("Actualizar.ini"), QStringLiteral("Orvek"), QStringLiteral("VersionOrvek"),
       fileVersion},
  };
}

std::vector<IniWrite> updateSettingsWrites(const MirroredSettings& s, const QString& workingFolder,
                                           const std::function<QString(const QString&)>& protect) {
  const QString vivu = QStringLiteral("VivuZaz.ini");
  const QString orvek = QStringLiteral("Orvek.ini");
  const QString section = QStringLiteral("ACTUALIZACION");
  const QString password = s.passwordFtp.isEmpty() || !protect ? s.passwordFtp : protect(s.passwordFtp);
  return {
      {vivu, QStringLiteral("Orvek"), QStringLiteral("LocalPath"), workingFolder},
      {vivu, QStringLiteral("Orvek"), QStringLiteral("NetPath"),
       platform::clipped(s.rutaFile) + QStringLiteral("\\Ultima Version")},
      {vivu, QStringLiteral("Orvek"), QStringLiteral("Ruta"), platform::clipped(s.rutaServidor)},
      {vivu, QStringLiteral("Orvek"), QStringLiteral("RutaFile"), platform::clipped(s.rutaFile)},
      {orvek, section, QStringLiteral("servidor_ftp"), s.servidorFtp},
      {orvek, section, QStringLiteral("directorio_ftp"), s.directorioFtp},
      {orvek, section, QStringLiteral("usuario_ftp"), s.usuarioFtp},
      {orvek, section, QStringLiteral("password_ftp"), password},
      {orvek, section, QStringLiteral("transferencia_binaria"), QString::number(s.transferenciaBinaria)},
      {orvek, section, QStringLiteral("sitio_http"), s.paginaHttp},
      {orvek, section, QStringLiteral("tipo_conexion"),
       s.tipoActualizacion.leftJustified(20, QLatin1Char(' '), true)},
      {orvek, section, QStringLiteral("directorio_manual"), s.pathManual},
      {orvek, section, QStringLiteral("fecha_actualizacion"), QString::number(s.fechaUltimaAct)},
  };
}

}  // namespace orvek::shell
