/*
 * Runs one check for updates: reads the source's log of notes, then its list of files, and puts
 * what is pending into the shared queues_. start() picks the method. Over HTTP and FTP it only
 * issues the first request, and onDone moves the run on each time transfer_ reports, with
 * fetching_ telling which step the report belongs to. "MANUAL" goes through the same readLog,
 * askFileList and buildPackages without leaving start(). Once running_ is set, the run finishes
 * through end(), which emits finished().
 */
#include "admin/update_check_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

namespace orvek::admin {

namespace {

const QString kLog = QStringLiteral("Actualizaciones.log");
const QString kIndex = QStringLiteral("indice.log");
const QString kSistema = QStringLiteral("Sistema");

// A file that cannot be opened gives empty bytes, so a missing log reads as no notes and a missing
// index as no files.
QByteArray readAndDelete(const QString& path) {
  QFile file(path);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  file.close();
  QFile::remove(path);
  return bytes;
}

}  // namespace

bool updateMethodChosen(const UpdateSourceSettings& source) {
  const QString tipo = source.tipoActualizacion.trimmed().toUpper();
  return tipo == QLatin1String("HTTP") || tipo == QLatin1String("FTP") || tipo == QLatin1String("MANUAL");
}

bool updateSourceConfigured(const UpdateSourceSettings& source) {
  const QString tipo = source.tipoActualizacion.trimmed().toUpper();
  if (tipo == QLatin1String("HTTP")) return !source.paginaHttp.trimmed().isEmpty();
  if (tipo == QLatin1String("FTP")) return !source.ftp.server.trimmed().isEmpty();
  if (tipo == QLatin1String("MANUAL")) return !source.pathManual.trimmed().isEmpty();
  return false;
}

UpdateCheckRun::UpdateCheckRun(UpdateQueues& queues, QString programFolder, QObject* parent)
    : QObject(parent), queues_(queues), programFolder_(std::move(programFolder)) {
  connect(&transfer_, &UpdateTransfer::commandDone, this, &UpdateCheckRun::onDone);
  connect(&transfer_, &UpdateTransfer::failed, this, &UpdateCheckRun::onFailed);
}

QString UpdateCheckRun::workFolder(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("Actualizaciones"));
}

QString UpdateCheckRun::workPath(const QString& name) const {
  return QDir(workFolder(programFolder_)).filePath(name);
}

void UpdateCheckRun::start(const UpdateSourceSettings& source, const InstalledState& installed) {
  // A run keeps its step in fetching_ and its settings in source_, so a second start would mix two
  // runs.
  if (running_) return;
  source_ = source;
  installed_ = installed;
  fetching_.clear();
  // buildPackages only ever sets this flag, so it has to be reset here.
  queues_.versionSeen = false;
  const QString tipo = source.tipoActualizacion.trimmed().toUpper();
  if (updateMethodChosen(source) && !updateSourceConfigured(source)) {
    emit message(kSistema, QString::fromUtf16(kConfigureUpdateSourceText));
    emit finished();
    return;
  }
  if (tipo == QLatin1String("HTTP")) {
    running_ = true;
    QDir().mkpath(workFolder(programFolder_));
    // A log left from an earlier run goes first, so it cannot be read as the answer to this fetch.
    QFile::remove(workPath(kLog));
    fetching_ = kLog;
    // The time-outs go into a copy: askFileList sets others for the index.
    UpdateHttpSettings http = source_.http;
    http.connectTimeout = 2000;
    http.idleTimeout = 9000;
    transfer_.fetchHttp(source_.paginaHttp.trimmed() + kLog, workPath(kLog), http);
  } else if (tipo == QLatin1String("FTP")) {
    running_ = true;
    QDir().mkpath(workFolder(programFolder_));
    // fetching_ is still empty here, which is how onDone recognises this first listing: it drops
    // the content and asks for the log.
    transfer_.getDirListing(source_.ftp);
  } else if (tipo == QLatin1String("MANUAL")) {
    running_ = true;
    source_.tipoActualizacion = tipo;
    readLog(QDir(programFolder_).filePath(QStringLiteral("Manual/") + kLog));
    // Emptied beforehand because askFileList may end the run without reaching buildPackages.
    queues_.packages.clear();
    askFileList();
  }
}

void UpdateCheckRun::onDone(const QString& command, const QByteArray& listing) {
  if (!running_) return;
  if (command == QLatin1String("fetch")) {
    if (fetching_ == kLog) {
      readLog(workPath(kLog));
      askFileList();
    } else {
      buildPackages(readIndexFile(readAndDelete(workPath(kIndex))));
    }
  } else if (command == QLatin1String("getdirlisting")) {
    // The same FTP command reports twice in a run. Only the listing asked for by askFileList, with
    // fetching_ at kIndex, is read as packages.
    if (fetching_ != kIndex) {
      fetching_ = kLog;
      UpdateFtpSettings ftp = source_.ftp;
      transfer_.getRemoteFile(ftp, kLog, workPath(kLog));
    } else {
      buildPackages(readFtpListing(listing));
    }
  } else if (command == QLatin1String("getremotefile")) {
    readLog(workPath(kLog));
    askFileList();
  }
}

void UpdateCheckRun::onFailed(const QString& command, int curlCode, const QString& text) {
  if (!running_) return;
  const QString detail = QString::number(curlCode) + QStringLiteral(" = ") + text;
  if (curlCode == CURLE_WRITE_ERROR) {
    // The page could not be saved: go on as if it were empty, then say so.
    onDone(command, {});
    emit message(kSistema, QStringLiteral("El archivo no pudo ser guardado."));
    return;
  }
  if (command == QLatin1String("fetch"))
    emit message(kSistema,
                 (fetching_ == kLog ? QStringLiteral("This WebSite could not be downloaded. Error ")
                                    : QStringLiteral("Este sitio web no pudo ser cargado. Error ")) +
                     detail);
  else
    emit message(kSistema, QStringLiteral("Error de FTP ") + detail);
  end();
}

void UpdateCheckRun::readLog(const QString& path) {
  queues_.notes = pendingNotes(readUpdateLog(readAndDelete(path)), installed_);
}

void UpdateCheckRun::askFileList() {
  // The notes are already in the queue at this point; only the packages are left out. Without a
  // callback the list is asked for.
  if (processedFilesPending_ && processedFilesPending_()) {
    end();
    return;
  }
  const QString tipo = source_.tipoActualizacion.trimmed().toUpper();
  // Must be set before the request, since onDone chooses the reader of the answer by it.
  fetching_ = kIndex;
  if (tipo == QLatin1String("HTTP")) {
    QFile::remove(workPath(kIndex));
    UpdateHttpSettings http = source_.http;
    http.connectTimeout = 20000;
    http.idleTimeout = 86500;
    transfer_.fetchHttp(source_.paginaHttp.trimmed() + kIndex, workPath(kIndex), http);
  } else if (tipo == QLatin1String("FTP")) {
    transfer_.getDirListing(source_.ftp);
  } else {
    std::vector<OfferedFile> files;
    const QString folder = source_.pathManual.trimmed();
    // QDir takes an empty path as the current directory, which would then be listed as the source.
    if (!folder.isEmpty()) {
      const QFileInfoList entries = QDir(folder).entryInfoList(
          QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
      // Folders are listed too, with size 0, and pendingPackages decides by name.
      for (const QFileInfo& e : entries) files.push_back({e.fileName(), e.isFile() ? e.size() : 0});
    }
    buildPackages(files);
  }
}

void UpdateCheckRun::buildPackages(const std::vector<OfferedFile>& files) {
  const PendingPackages pending = pendingPackages(files, installed_);
  queues_.packages = pending.packages;
  if (pending.versionSeen) queues_.versionSeen = true;
  const UpdateMessage shown = pendingPackagesMessage(pending);
  if (!shown.text.isEmpty()) emit message(shown.title, shown.text);
  end();
}

void UpdateCheckRun::end() {
  // The state is cleared before the signal so that a slot of finished() can call start() again.
  running_ = false;
  fetching_.clear();
  emit finished();
}

}  // namespace orvek::admin
