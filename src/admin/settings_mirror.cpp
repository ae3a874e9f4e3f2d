#include "admin/settings_mirror.h"

#include <QDir>
#include <QHash>
#include <QStringList>

#include "data/record.h"
#include "platform/clip.h"
#include "platform/ini_file.h"

namespace orvek::admin {

namespace {

// The protected form of a password, or a write that is not made with the reason.
IniWrite secretWrite(IniWrite w, const QString& plain, const QString& failure, const ProtectSecret& protect) {
  if (!failure.isEmpty()) {
    w.failure = failure;
    return w;
  }
  if (plain.isEmpty() || !protect) {
    w.value = plain;
    return w;
  }
  const Result<QString> p = protect(plain);
  if (p)
    w.value = p.value();
  else
    w.failure = p.error().text();
  return w;
}

}  // namespace

MirroredSettings mirroredSettingsFromRow(
    const data::Record& r, const std::function<Result<QString>(const QString&)>& revealRowSecret) {
  MirroredSettings s;
  s.rutaServidor = r.text(QStringLiteral("RUTASERVIDOR"));
  s.rutaFile = r.text(QStringLiteral("RUTAFILE"));
  s.servidorFtp = r.text(QStringLiteral("SERVIDORFTP"));
  s.directorioFtp = r.text(QStringLiteral("DIRECTORIO_FTP"));
  s.usuarioFtp = r.text(QStringLiteral("USUARIOFTP"));
  const QString stored = r.text(QStringLiteral("PASSWORDFTP"));
  if (revealRowSecret) {
    const Result<QString> opened = revealRowSecret(stored);
    if (opened)
      s.passwordFtp = opened.value();
    else
      s.passwordFtpFailure = opened.error().text();
  } else {
    s.passwordFtp = stored;
  }
  s.transferenciaBinaria = static_cast<int>(r.toInt(QStringLiteral("TRANSFEERENCIA_BINARIA")));
  s.paginaHttp = r.text(QStringLiteral("PAGINAHTTP"));
  s.tipoActualizacion = r.text(QStringLiteral("TIPOACTUALIZACION"));
  s.pathManual = r.text(QStringLiteral("PATHMANUAL"));
  s.fechaUltimaAct = static_cast<int>(r.toInt(QStringLiteral("FECHAULTIMAACT")));
  return s;
}

std::vector<IniWrite> versionWrites(const QString& fileVersion) {
  return {
      {QString::fromLatin1(kOrvekIni),
       QStringLiteral("VERSION"),
       QStringLiteral("Orvek"),
       platform::clipped(fileVersion),
       {}},
      {QStringLiteral("Actualizar.ini"),
       QStringLiteral("Orvek"),
       QStringLiteral("VersionOrvek"),
       fileVersion,
       {}},
  };
}

std::vector<IniWrite> updateSettingsWrites(const MirroredSettings& s, const QString& workingFolder,
                                           const ProtectSecret& protect) {
  const QString vivu = QString::fromLatin1(kVivuZazIni);
  const QString v = QStringLiteral("Orvek");
  std::vector<IniWrite> writes = {
      {vivu, v, QStringLiteral("LocalPath"), workingFolder, {}},
      {vivu,
       v,
       QStringLiteral("NetPath"),
       platform::clipped(s.rutaFile) + QStringLiteral("\\Ultima Version"),
       {}},
      {vivu, v, QStringLiteral("Ruta"), platform::clipped(s.rutaServidor), {}},
      {vivu, v, QStringLiteral("RutaFile"), platform::clipped(s.rutaFile), {}},
  };
  for (IniWrite& w : actualizacionWrites(s, QString::fromLatin1(kOrvekIni), protect))
    writes.push_back(std::move(w));
  return writes;
}

std::vector<IniWrite> actualizacionWrites(const MirroredSettings& s, const QString& file,
                                          const ProtectSecret& protect) {
  const QString section = QStringLiteral("ACTUALIZACION");
  return {
      {file, section, QStringLiteral("servidor_ftp"), s.servidorFtp, {}},
      {file, section, QStringLiteral("directorio_ftp"), s.directorioFtp, {}},
      {file, section, QStringLiteral("usuario_ftp"), s.usuarioFtp, {}},
      secretWrite({file, section, QStringLiteral("password_ftp"), {}, {}}, s.passwordFtp,
                  s.passwordFtpFailure, protect),
      {file, section, QStringLiteral("transferencia_binaria"), QString::number(s.transferenciaBinaria), {}},
      {file, section, QStringLiteral("sitio_http"), s.paginaHttp, {}},
      {file,
       section,
       QStringLiteral("tipo_conexion"),
       s.tipoActualizacion.leftJustified(20, QLatin1Char(' '), true),
       {}},
      {file, section, QStringLiteral("directorio_manual"), s.pathManual, {}},
      {file, section, QStringLiteral("fecha_actualizacion"), QString::number(s.fechaUltimaAct), {}},
  };
}

std::vector<IniWrite> emailWrites(const EmailIniSettings& s, const ProtectSecret& protect) {
  const QString orvek = QString::fromLatin1(kOrvekIni);
  const QString section = QStringLiteral("EMAIL");
  return {
      {orvek, section, QStringLiteral("Seguridad"), s.secure ? QStringLiteral("1") : QStringLiteral("0"), {}},
      {orvek, section, QStringLiteral("User"), s.user, {}},
      secretWrite({orvek, section, QStringLiteral("Password"), {}, {}}, s.password, s.passwordFailure,
                  protect),
      {orvek, section, QStringLiteral("From"), s.from, {}},
  };
}

Status applyIniWrites(const QString& folder, const std::vector<IniWrite>& writes) {
  QHash<QString, platform::IniFile> files;
  QStringList order;
  for (const IniWrite& w : writes) {
    if (!w.failure.isEmpty()) continue;
    if (!files.contains(w.file)) {
      platform::IniFile ini(QDir(folder).filePath(w.file));
      if (Status s = ini.load(); !s) return s;
      files.insert(w.file, std::move(ini));
      order << w.file;
    }
    if (Status s = files[w.file].setValue(w.section, w.key, w.value); !s) return s;
  }
  for (const QString& f : order)
    if (Status s = files[f].save(); !s) return s;
  return {};
}

QString iniWriteFailures(const std::vector<IniWrite>& writes) {
  QStringList lines;
  for (const IniWrite& w : writes)
    if (!w.failure.isEmpty())
      lines << QStringLiteral("%1 [%2] %3: %4").arg(w.file, w.section, w.key, w.failure);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace orvek::admin
