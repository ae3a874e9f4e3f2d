/*
 * Works through the queued package rows one at a time, lowest level first, and leaves each package
 * unpacked, kept for installing, or refused with an entry in the error queue. Control loops in
 * next(): MANUAL packages are handled on the spot, while HTTP and FTP leave the loop and come back
 * through fetched() or fetchFailed(). A download takes two transfers, the package and then its
 * ".sig", told apart by fetchingSignature_. Everything between those callbacks lives in current_,
 * which stop() and finish() destroy, so running_ has to be tested before the package is touched
 * again. Verification comes before any rename, copy or unpacking.
 */
#include "admin/actualizar_paquetes.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "admin/package_extractor.h"
#include "admin/package_verifier.h"
#include "data/data_context.h"
#include "data/sql_exec.h"
#include "platform/ini_file.h"
#include "platform/program_paths.h"
#include "platform/text_line_writer.h"

namespace orvek::admin {

namespace {

const QString kDownloads = QStringLiteral("sArchivosDescargados");
const QString kActualizacion = QStringLiteral("ACTUALIZACION");
const QString kSistema = QStringLiteral("Sistema");

// curl's codes for a file the source does not have (HTTP status >= 400, FTP 550).
constexpr int kCurlHttpReturnedError = 22;
// These two codes count as "not there" only while a signature is being fetched; for the package
// itself they end the run like other transfer errors.
constexpr int kCurlRemoteFileNotFound = 78;

// Replaces the last four characters, whatever they are, so it expects a dot and three letters:
// "datos.ver" becomes "datos.zip". A name shorter than four characters has nothing to cut, and
// "abc" becomes "abc.zip".
QString withExtension(const QString& name, const QString& extension) {
  return name.size() >= 4 ? name.left(name.size() - 4) + extension : name + extension;
}

}  // namespace

qint64 packageDownloadLimit(qint64 medida, qint64 unsizedLimit) {
  const qint64 size = qAbs(medida);
  if (size == 0) return unsizedLimit;
  // Integer arithmetic that rounds the tenth up: 100 gives 100 + 109 / 10 = 110, and 101 gives 101
  // + 110 / 10 = 112. Even a listed size of 1 leaves one byte of slack.
  return size + (size + 9) / 10;
}

qint64 unsizedDownloadLimit(const QString& orvekIniPath) {
  bool ok = false;
  const qint64 mb =
      platform::readIniValue(orvekIniPath, QStringLiteral("PAQUETES"), QStringLiteral("LimiteSinMedidaMB"))
          .trimmed()
          .toLongLong(&ok);
  // The upper bound keeps the multiplication inside 64 bits: 2^40 MiB times 2^20 is 2^60. "512"
  // gives 536,870,912 bytes, while "0", "-5", "12.5" or a value past the bound falls back to the
  // default.
  return (ok && mb > 0 && mb <= (qint64(1) << 40) ? mb : kDefaultUnsizedLimitMb) * 1024 * 1024;
}

// The current row of sArchivosDescargados, and where its files are.
struct ActualizarPaquetes::Package {
  QString archivo;  // remote name; the kept name after a rename
  QString archivoLocal;
  int fecha = 0;
  int hora = 0;
  QString extension;
  // Can be negative, so limits and percentages use its absolute value; 0 means the source gave no
  // size.
  int medida = 0;
  // Orders the queue. Levels 2 and 3 also decide the heading and the rename to ".zip" of a
  // download.
  int nivel = 0;
  QString tipo;
  QString version;
  int consecutivo = 0;
  // Must stay unchanged after readFirst(): the verifier and the DELETE both use it after archivo
  // may have been given a new extension.
  QString listedName;  // the name as the source listed it, which its signature binds
  QString path;        // the package file on disk
};

ActualizarPaquetes::ActualizarPaquetes(data::DataContext& context, PackagePassSettings settings,
                                       UpdateErrorQueue& errors, PackagePassCallbacks callbacks,
                                       QObject* parent)
    : QObject(parent),
      context_(context),
      settings_(std::move(settings)),
      errors_(errors),
      callbacks_(std::move(callbacks)),
      transfer_(std::make_unique<UpdateTransfer>()) {
  // The reply bytes are dropped because the transfers write to files; what matters here is only
  // that a command ended.
  connect(transfer_.get(), &UpdateTransfer::commandDone, this,
          [this](const QString& command, const QByteArray&) { fetched(command); });
  connect(transfer_.get(), &UpdateTransfer::failed, this, &ActualizarPaquetes::fetchFailed);
  connect(transfer_.get(), &UpdateTransfer::progress, this, &ActualizarPaquetes::onProgress);
}

// Defined here because unique_ptr<Package> needs the complete type to destroy it, and the header
// only declares Package.
ActualizarPaquetes::~ActualizarPaquetes() = default;

// Normalised so that the comparisons with "HTTP", "FTP" and "MANUAL" can be exact; " ftp " in the
// configuration counts as "FTP".
QString ActualizarPaquetes::source() const { return settings_.source.tipoActualizacion.trimmed().toUpper(); }

QString ActualizarPaquetes::workFolder() const {
  return QDir(settings_.programFolder).filePath(QStringLiteral("Actualizaciones"));
}

QString ActualizarPaquetes::iniPath() const {
  return QDir(settings_.programFolder).filePath(QStringLiteral("Actualizar.ini"));
}

void ActualizarPaquetes::run() {
  if (running_) return;
  running_ = true;
  done_ = 0;
  const auto rows = queued();
  // A failed count ends the pass through stop(), so the window hears `stopped` even though no
  // package was started.
  if (!rows) return stop();
  total_ = *rows;
  if (callbacks_.counts) callbacks_.counts(done_, total_);
  // The folder has to exist before next() starts a transfer that writes into it.
  QDir().mkpath(workFolder());
  next();
}

// Supplies the total for the display only; the loop ends when readFirst() finds no row, not when
// this count is reached. Returns nullopt after queueing the error.
std::optional<int> ActualizarPaquetes::queued() {
  QSqlQuery q(context_.database());
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(context_.sqlTableName(kDownloads))) ||
      !q.next()) {
    fail(QStringLiteral("Error al leer los archivos descargados: ") + data::driverErrorText(q.lastError()));
    return std::nullopt;
  }
  return q.value(0).toInt();
}

// Reads the whole table and picks the row in memory, so the order does not depend on the
// database's collation. Returns false only on a failed query; an empty table returns true with
// `found` false, which ends the pass normally. It runs again for each package, so a row has to be
// deleted before the next call or it would be picked again.
bool ActualizarPaquetes::readFirst(Package& p, bool& found) {
  const data::SqlDialect& d = context_.dialect();
  QStringList cols;
  // The order of these names is the order of the value(0) to value(9) reads below; change both
  // together.
  for (const char* c : {"ARCHIVO", "ARCHIVOLOCAL", "FECHA", "HORA", "EXTENSION", "MEDIDA", "NIVEL", "TIPO",
                        "VERSION", "CONSECUTIVO"})
    cols << d.quoteIdentifier(QString::fromLatin1(c));
  QSqlQuery q(context_.database());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT %1 FROM %2")
                  .arg(cols.join(QStringLiteral(", ")), context_.sqlTableName(kDownloads)))) {
    fail(QStringLiteral("Error al leer los archivos descargados: ") + data::driverErrorText(q.lastError()));
    return false;
  }
  std::vector<Package> rows;
  while (q.next()) {
    Package r;
    r.archivo = q.value(0).toString().trimmed();
    r.archivoLocal = q.value(1).toString().trimmed();
    r.fecha = q.value(2).toInt();
    r.hora = q.value(3).toInt();
    r.extension = q.value(4).toString().trimmed();
    r.medida = q.value(5).toInt();
    r.nivel = q.value(6).toInt();
    r.tipo = q.value(7).toString().trimmed();
    r.version = q.value(8).toString().trimmed();
    r.consecutivo = q.value(9).toInt();
    rows.push_back(r);
  }
  q.finish();
  found = !rows.empty();
  if (!found) return true;
  // The key SARCDES:AKNIVEL, rows of one level in name order.
  p = *std::min_element(rows.begin(), rows.end(), [](const Package& a, const Package& b) {
    return a.nivel != b.nivel ? a.nivel < b.nivel : a.archivo < b.archivo;
  });
  p.listedName = p.archivo;
  return true;
}

bool ActualizarPaquetes::deleteRow(const Package& p, const QString& failure) {
  QSqlQuery q(context_.database());
  q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = :a")
                .arg(context_.sqlTableName(kDownloads),
                     context_.dialect().quoteIdentifier(QStringLiteral("ARCHIVO"))));
  // The name as listed, not archivo: a row listed as "x.ver" may by now be held as "x.zip", which
  // would match nothing. Rows sharing the name go together.
  q.bindValue(QStringLiteral(":a"), p.listedName);
  if (q.exec()) return true;
  fail(failure.arg(p.listedName));
  return false;
}

QString ActualizarPaquetes::heading(const Package& p) {
  // The type is tested before the level, so an "ARCHIVOS" package of level 3 still gets the files
  // heading. A package that matches nothing gets an empty heading.
  if (p.tipo.compare(QLatin1String("ARCHIVOS"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("ACTUALIZANDO ARCHIVOS");
  if (p.tipo.compare(QLatin1String("INFORMACION"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("DESCARGANDO INFORMACION");
  if (p.nivel == 3) return QStringLiteral("DESCARGANDO ORVEK");
  if (p.nivel == 2) return QStringLiteral("DESCARGANDO ACTUALIZADOR ORVEK");
  return {};
}

void ActualizarPaquetes::next() {
  // MANUAL handles one package after the other here; HTTP and FTP return while a transfer runs
  // and come back from its callback.
  while (running_) {
    auto p = std::make_unique<Package>();
    bool found = false;
    if (!readFirst(*p, found)) return stop();
    if (!found) return finish();
    if (!isPlainFileName(p->archivo)) {
      // A name that is not a plain file name never reaches the disk.
      fail(QStringLiteral("Nombre de paquete no válido: ") + p->archivo);
      // Without this delete, readFirst() would return the same row again and the loop would not
      // advance. Such a row does not raise done_.
      if (!deleteRow(*p, QStringLiteral("Error al borrar el archivo %1 de los descargados."))) return stop();
      continue;
    }
    percent_ = 0;
    if (callbacks_.packageStarted) callbacks_.packageStarted(heading(*p), p->archivo, p->medida);
    if (callbacks_.transferProgress) callbacks_.transferProgress(p->medida == 0 ? -1 : 0);
    // Handed over before a transfer starts, because the transfer's callbacks find their package
    // through current_.
    current_ = std::move(p);
    const QString tipo = source();
    if (tipo == QLatin1String("FTP")) {
      current_->path = QDir(workFolder()).filePath(current_->archivo);
      // Tells fetched() that the next completion is the package and not its signature.
      fetchingSignature_ = false;
      transfer_->getRemoteFile(settings_.source.ftp, current_->archivo, current_->path,
                               packageDownloadLimit(current_->medida, settings_.unsizedLimit));
      return;
    }
    if (tipo == QLatin1String("HTTP")) {
      current_->path = QDir(workFolder()).filePath(current_->archivo);
      fetchingSignature_ = false;
      QFile::remove(current_->path);
      transfer_->fetchHttp(settings_.source.paginaHttp.trimmed() + current_->archivo, current_->path,
                           httpSettings(), packageDownloadLimit(current_->medida, settings_.unsizedLimit));
      // Over HTTP the row goes as soon as its request is sent.
      if (!deleteRow(*current_, QStringLiteral("Error al borrar el archivo %1 de los descargados."))) {
        transfer_->abort();
        return stop();
      }
      return;
    }
    // MANUAL: the packages wait in the folder "Manual".
    const QString manual = QDir(settings_.programFolder).filePath(QStringLiteral("Manual"));
    const auto found_ = platform::resolveExisting(manual, current_->archivo);
    // With no resolved file the path is still built from the listed name, so the package goes
    // through handle() and the verifier decides on it.
    current_->path = found_.ok() ? *found_ : QDir(manual).filePath(current_->archivo);
    ++done_;
    if (callbacks_.counts) callbacks_.counts(done_, total_);
    handle(*current_);
    // handle() may have called stop(), which destroys the package; there is nothing left to
    // continue with.
    if (!running_) return;
  }
}

// Takes the configured HTTP settings and replaces just the two time-outs, so setHttpTimeouts()
// takes effect from the next request.
UpdateHttpSettings ActualizarPaquetes::httpSettings() const {
  UpdateHttpSettings http = settings_.source.http;
  http.connectTimeout = httpConnectTimeout_;
  http.idleTimeout = httpIdleTimeout_;
  return http;
}

// Runs once per completed transfer: the first completion starts the signature's transfer, the
// second passes the pair to packageArrived().
void ActualizarPaquetes::fetched(const QString& command) {
  // A queued signal can still arrive after stop() has released the package.
  if (!running_ || !current_) return;
  Package& p = *current_;
  const bool ftp = source() == QLatin1String("FTP");
  if (!fetchingSignature_) {
    // The package is in; its signature comes from the same source.
    fetchingSignature_ = true;
    // The name is still the listed one at this point, since handle() renames only after
    // verification, so the signature is looked for beside the original name.
    const QString sig = p.path + QStringLiteral(".sig");
    QFile::remove(sig);
    if (ftp)
      transfer_->getRemoteFile(settings_.source.ftp, p.archivo + QStringLiteral(".sig"), sig,
                               PackageVerifier::kMaxSignatureBytes);
    else
      transfer_->fetchHttp(settings_.source.paginaHttp.trimmed() + p.archivo + QStringLiteral(".sig"), sig,
                           httpSettings(), PackageVerifier::kMaxSignatureBytes);
    return;
  }
  Q_UNUSED(command);
  packageArrived();
}

// Also called by fetchFailed() when the source has no signature, so the ".sig" may be missing
// here; verified() then settles it. FTP deletes its row after handling, whereas HTTP did so when
// the request was sent.
void ActualizarPaquetes::packageArrived() {
  Package& p = *current_;
  if (source() == QLatin1String("FTP")) {
    // Written before handle() can rename the package, so the line has the listed name, for example
    // "-- datos.zip,1500". A failed write is queued as an error and the package is still handled.
    const Status listed =
        platform::appendTextLine(QStringLiteral("-- %1,%2").arg(p.archivo).arg(p.medida),
                                 QDir(workFolder()).filePath(QStringLiteral("ArchivosBajados.txt")));
    if (!listed.ok()) fail(listed.error().text());
    ++done_;
    if (callbacks_.counts) callbacks_.counts(done_, total_);
    handle(p);
    // p refers to *current_, which stop() resets, so p must not be used once running_ is false.
    if (!running_) return;
    if (!deleteRow(p, QStringLiteral("Error al borrar el archivo %1 de archivos descargados.")))
      return stop();
  } else {
    ++done_;
    if (callbacks_.counts) callbacks_.counts(done_, total_);
    handle(p);
    if (!running_) return;
  }
  // Comes last because next() replaces current_ and with it the object p refers to.
  next();
}

// Ends the run for a failed transfer, with one exception: a signature the source does not have.
// Any other signature failure, such as a lost connection, stops the pass as a failed package does.
void ActualizarPaquetes::fetchFailed(const QString& command, int curlCode, const QString& text) {
  Q_UNUSED(command);
  if (!running_ || !current_) return;
  const bool ftp = source() == QLatin1String("FTP");
  if (fetchingSignature_ && (curlCode == kCurlHttpReturnedError || curlCode == kCurlRemoteFileNotFound)) {
    // The source has no signature for the package: it is refused like a wrong one.
    packageArrived();
    return;
  }
  (void)platform::writeIniValue(iniPath(), kActualizacion, QStringLiteral("actualizando"),
                                QStringLiteral("NO"));
  if (curlCode == UpdateTransfer::kFileTooLarge) {
    // More than the listing announced: the transfer was stopped and nothing of it kept.
    fail(QStringLiteral("La descarga de %1 pasó del tamaño que da la lista; se detuvo. %2")
             .arg(fetchingSignature_ ? current_->archivo + QStringLiteral(".sig") : current_->archivo, text));
  } else if (ftp) {
    fail(
        QStringLiteral("Error al tratar de descargar: %1, el proceso sera abortado.").arg(current_->archivo));
  } else {
    fail(QStringLiteral("El sitio web %1 no pudo ser cargado.").arg(settings_.source.paginaHttp.trimmed()));
  }
  // The size message above already includes the transfer's text, so the code and text are added
  // only for the other failures.
  if (curlCode != UpdateTransfer::kFileTooLarge)
    fail(QStringLiteral("Error %1 = %2").arg(curlCode).arg(text));
  // Both paths come from current_, so the files have to be removed before stop() releases it.
  QFile::remove(current_->path);
  QFile::remove(current_->path + QStringLiteral(".sig"));
  stop();
}

// Reports only rising percentages of the package, not of its signature. With a listed size of
// 2000, 500 bytes give 25; the download may run to 2200 bytes, hence the cap at 100.
void ActualizarPaquetes::onProgress(qint64 received, qint64 total) {
  Q_UNUSED(total);
  if (!running_ || !current_ || fetchingSignature_ || !callbacks_.transferProgress) return;
  const qint64 size = qAbs(qint64(current_->medida));
  if (size == 0) return;  // no size from the source: no percentage
  const int percent = int(qMin<qint64>(100, received * 100 / size));
  if (percent <= percent_) return;
  percent_ = percent;
  callbacks_.transferProgress(percent);
}

// Checks the package against its signature under the listed name and queues the reason when it is
// refused. Returns true only when the verifier accepted it, and handle() does nothing with the
// contents before that.
bool ActualizarPaquetes::verified(Package& p) {
  // The user's files in "Manual" stay as they are; a download that is not used goes.
  const bool manual = source() == QLatin1String("MANUAL");
  const QString sig = p.path + QStringLiteral(".sig");
  const auto verifier = PackageVerifier::fromBase64(settings_.publicKeyBase64);
  Status checked = !verifier.ok() ? Status(verifier.error())
                   : manual       ? verifier->check(p.path, p.listedName, sig)
                                  : verifier->checkOrDelete(p.path, p.listedName, sig);
  if (checked.ok()) {
    // Done while p.path still has its original name; after the rename in handle() the ".sig" path
    // could no longer be derived from it.
    if (!manual) QFile::remove(sig);
    return true;
  }
  if (!verifier.ok() && !manual) {
    // Without the key nothing may be used: the package goes too.
    QFile::remove(p.path);
    QFile::remove(sig);
  }
  fail(checked.error().text());
  return false;
}

// Takes a package whose files are on disk through verification, renaming, and then keepProgram()
// or unpack(). It can end in stop(), which destroys p, so callers test running_ before using p
// again.
void ActualizarPaquetes::handle(Package& p) {
  const QString tipo = source();
  const bool manual = tipo == QLatin1String("MANUAL");
  const bool ftp = tipo == QLatin1String("FTP");
  const QString rowFailure = QStringLiteral("Error al borrar el archivo %1 de los descargados.");
  if (!verified(p)) {
    // Only MANUAL deletes its row here: HTTP did it on sending the request, and packageArrived()
    // does it for FTP.
    if (manual && !deleteRow(p, rowFailure)) stop();
    return;
  }
  const bool program = p.tipo.compare(QLatin1String("ORVEK"), Qt::CaseInsensitive) == 0;
  // Version packages are kept as ".zip" under their new name; the user's file in "Manual" keeps
  // its own, and the program package is copied from it under the new name.
  if (manual && program && p.extension.compare(QLatin1String("ver"), Qt::CaseInsensitive) == 0)
    p.archivo = withExtension(p.archivo, QStringLiteral(".zip"));
  if (!manual && (p.nivel == 2 || p.nivel == 3)) {
    const QString renamed = withExtension(p.archivo, QStringLiteral(".zip"));
    const QString target = QDir(QFileInfo(p.path).absolutePath()).filePath(renamed);
    QFile::remove(target);
    if (!QFile::rename(p.path, target)) {
      fail(ftp ? QStringLiteral("Error al renombrar archivo ") + p.archivoLocal
               : QStringLiteral("El archivo %1 no pudo ser renombrado.").arg(p.archivo));
      QFile::remove(p.path);
      return;
    }
    p.archivo = renamed;
    p.path = target;
    if (ftp) p.archivoLocal = QStringLiteral("Actualizaciones\\") + renamed;
  }
  if (program) return keepProgram(p);
  // Goes into the processed-file record that unpack() writes for a data package.
  p.extension = QStringLiteral("zip");
  unpack(p);
}

// Stores the package without unpacking it and records its name in "Actualizar.ini". A failure
// queues an error but does not stop the pass.
void ActualizarPaquetes::keepProgram(Package& p) {
  const bool manual = source() == QLatin1String("MANUAL");
  // No outside updater here: the verified package is kept in "Versiones" for the user to install.
  const QString folder = QDir(settings_.programFolder).filePath(QStringLiteral("Versiones"));
  const QString kept = QDir(folder).filePath(p.archivo);
  QDir().mkpath(folder);
  // Neither QFile::copy nor QFile::rename replaces an existing file, so an earlier copy of the
  // same name has to go first.
  QFile::remove(kept);
  const bool copied = manual ? QFile::copy(p.path, kept) : QFile::rename(p.path, kept);
  if (!copied) {
    fail(QStringLiteral("El archivo %1 no pudo ser guardado.").arg(p.archivo));
    if (manual) (void)deleteRow(p, QStringLiteral("Error al borrar el archivo %1 de los descargados."));
    return;
  }
  const Status written =
      platform::writeIniValue(iniPath(), kActualizacion, QStringLiteral("archivo_Orvek"), p.archivo);
  // The value is read back, so a write that reports success but does not yield the same name also
  // counts as a failure. The hand-over is announced only once both agree; until then
  // programHandedOver_ is not set here.
  if (!written.ok() ||
      platform::readIniValue(iniPath(), kActualizacion, QStringLiteral("archivo_Orvek")) != p.archivo) {
    fail(QStringLiteral("Error al escribir archivo_Orvek en Actualizar.ini: ") +
         (written.ok() ? QString() : written.error().text()));
  } else {
    programHandedOver_ = true;
    if (callbacks_.programHandedOver) callbacks_.programHandedOver();
    if (callbacks_.message)
      callbacks_.message(kSistema,
                         QStringLiteral("La nueva versión %1 del sistema se guardó en %2.|Cierre el sistema, "
                                        "instálela y vuelva a abrirlo.")
                             .arg(p.version, QDir::toNativeSeparators(kept)));
  }
  if (manual) (void)deleteRow(p, QStringLiteral("Error al borrar el archivo %1 de los descargados."));
}

// Extracts the package and then branches on its type: "ACTUALIZADOR" records its version,
// "INFORMACION" is registered for the interpreter, and the rest counts as applied at once.
void ActualizarPaquetes::unpack(Package& p) {
  const bool manual = source() == QLatin1String("MANUAL");
  const bool http = source() == QLatin1String("HTTP");
  const bool ftp = source() == QLatin1String("FTP");
  const bool data = p.tipo.compare(QLatin1String("INFORMACION"), Qt::CaseInsensitive) == 0;
  const QString rowFailure = QStringLiteral("Error al borrar el archivo %1 de los descargados.");
  // Data files stay in the folder of their package, to be interpreted later; the contents of other
  // packages go straight into the program folder.
  const QString target =
      data ? (manual ? QDir(settings_.programFolder).filePath(QStringLiteral("Manual")) : workFolder())
           : settings_.programFolder;
  PackageExtractor::Options options;
  options.progress = callbacks_.unzipProgress;
  QString refused;
  const auto out = PackageExtractor::extract(p.path, target, options, &refused);
  if (!out.ok()) {
    // The words of every source, then the zip library's reason or the check that refused it.
    const QString text =
        QStringLiteral("Error al descomprimir: Actualizaciones\\%1. %2%3")
            .arg(p.archivo, refused.isEmpty() ? QString() : QStringLiteral("Entrada no permitida: "),
                 out.error().detail);
    fail(text);
    if (callbacks_.unzipMessage) callbacks_.unzipMessage(text);
    if (manual)
      (void)deleteRow(p, rowFailure);
    else
      QFile::remove(p.path);
    return;
  }
  if (callbacks_.unpacked) callbacks_.unpacked(out->written);
  if (callbacks_.unzipMessage)
    callbacks_.unzipMessage(QStringLiteral("Archivos descomprimidos: %1").arg(out->written.size()));

  const PackageFiles files{p.path, out->written};
  if (p.tipo.compare(QLatin1String("ACTUALIZADOR"), Qt::CaseInsensitive) == 0) {
    if (callbacks_.packageApplied) callbacks_.packageApplied(files);
    // Written after the package is reported as applied, so a failed write queues an error without
    // taking that back.
    const Status w = platform::writeIniValue(iniPath(), QStringLiteral("Orvek"),
                                             QStringLiteral("VersionActualizador"), p.version);
    if (!w.ok()) fail(w.error().text());
    if (manual && !deleteRow(p, rowFailure)) stop();
    return;
  }
  // A MANUAL row that cannot be deleted ends the pass before the package is registered or reported
  // as applied, since next() would otherwise read the same row again.
  if (manual && !deleteRow(p, rowFailure)) return stop();
  if (data) {
    ProcessedFile f;
    // The record names a ".log" file instead of the package: "ventas.zip" is registered as
    // "ventas.log".
    f.archivo = withExtension(p.archivo, QStringLiteral(".log"));
    f.fecha = p.fecha;
    f.hora = p.hora;
    f.extension = p.extension;
    f.medida = p.medida;
    f.nivel = p.nivel;
    f.tipo = p.tipo;
    f.version = p.version;
    f.consecutivo = p.consecutivo;
    // Registration has to succeed before the window is told, so dataFileQueued refers only to
    // files that have a record. On failure the unpacked files stay on disk.
    if (!registerProcessedFile(context_, f).ok()) {
      fail((ftp ? QStringLiteral("Error al agregar  archivo %1 a archivos procesados.")
                : QStringLiteral("Error al agregar archivo %1 a archivos procesados."))
               .arg(f.archivo));
      return;
    }
    if (callbacks_.dataFileQueued) callbacks_.dataFileQueued(f, files);
    return;
  }
  if (callbacks_.packageApplied) callbacks_.packageApplied(files);
  // "ARCHIVOS": only an applied data file moves the configuration row's counters.
  if (http || ftp) {
    const Status w = platform::writeIniValue(iniPath(), kActualizacion, QStringLiteral("fecha_actualizacion"),
                                             QString::number(p.fecha));
    if (!w.ok()) fail(w.error().text());
  }
}

// Queues the message first, so the entry is there when the window is notified. It does not end the
// pass; callers decide that with stop().
void ActualizarPaquetes::fail(const QString& message) {
  errors_.add(message);
  if (callbacks_.errorAdded) callbacks_.errorAdded();
}

void ActualizarPaquetes::finish() {
  // The state is cleared before the callback, so the window sees running() as false and a new
  // run() is accepted.
  running_ = false;
  current_.reset();
  if (callbacks_.finished) callbacks_.finished();
}

void ActualizarPaquetes::stop() {
  running_ = false;
  // Invalidates references to the current package held by callers further up, which is why they
  // return as soon as running_ is false.
  current_.reset();
  if (callbacks_.stopped) callbacks_.stopped();
}

}  // namespace orvek::admin
