#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "admin/package_extractor.h"
#include "admin/update_check_run.h"
#include "admin/update_interpreter.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::admin {

// The limit of a package download whose size the source does not give, in MiB, unless "Orvek.ini"
// [PAQUETES] LimiteSinMedidaMB says otherwise.
constexpr qint64 kDefaultUnsizedLimitMb = 1024;

// What the package pass needs of the installation: the program folder, the update source of the
// configuration row, the publisher's key ("Orvek.ini" [PAQUETES] ClavePublica, Base64) and the
// download limit, in bytes, of a package listed with size 0.
struct PackagePassSettings {
  QString programFolder;
  UpdateSourceSettings source;
  QString publicKeyBase64;
  qint64 unsizedLimit = kDefaultUnsizedLimitMb * 1024 * 1024;
};

// The most bytes a package download may bring before it is stopped: the size the source lists
// (MEDIDA, its absolute value) plus 10 %, rounded up; `unsizedLimit` when the source lists 0.
qint64 packageDownloadLimit(qint64 medida, qint64 unsizedLimit);

// "Orvek.ini" [PAQUETES] LimiteSinMedidaMB in bytes; kDefaultUnsizedLimitMb when the key is
// missing or not a whole number above 0.
qint64 unsizedDownloadLimit(const QString& orvekIniPath);

// A package's files on disk: the package (its ".sig" beside it) and the files it put in place.
struct PackageFiles {
  QString package;
  QStringList unpacked;
};

// What the pass tells the update window. Every member may be empty. All calls come on the
// thread that owns the pass.
struct PackagePassCallbacks {
  // A package starts (the download page): the heading of its kind ("ACTUALIZANDO ARCHIVOS",
  // "DESCARGANDO INFORMACION", "DESCARGANDO ORVEK", "DESCARGANDO ACTUALIZADOR ORVEK"), its name
  // and the size the source lists (MEDIDA, bytes; 0 when it gives none).
  std::function<void(const QString& heading, const QString& archivo, qint64 medida)> packageStarted;
  // The transfer's percentage, 0 to 100, the highest reached; -1 when the source gave no size.
  std::function<void(int percent)> transferProgress;
  // Packages done and in total ("ARCHIVOS DESCARGADOS:").
  std::function<void(int done, int total)> counts;
  // "DESCOMPRIMIENDO:": the bytes unpacked of the entry and of the package (the two bars).
  std::function<void(const PackageExtractor::Progress& progress)> unzipProgress;
  // The unpacking's message: how many files were unpacked, or why the package was refused.
  std::function<void(const QString& text)> unzipMessage;
  // "DESCOMPRIMIENDO:": the files a package put in place, in archive order.
  std::function<void(const QStringList& files)> unpacked;
  // A data file was queued in sArchivosProcesados for the interpreter (the list QAP); `from` is
  // its package and what the package unpacked.
  std::function<void(const ProcessedFile& file, const PackageFiles& from)> dataFileQueued;
  // An "ARCHIVOS" or "ACTUALIZADOR" package was unpacked into place: it has been applied.
  std::function<void(const PackageFiles& applied)> packageApplied;
  // An entry was added to the run's error queue (QE).
  std::function<void()> errorAdded;
  // A message box (title, text with "|" between lines): the kept program version.
  std::function<void(const QString& title, const QString& text)> message;
  // A program package was kept for installing: no data file of this run may be interpreted.
  std::function<void()> programHandedOver;
  // No package is left: the window ends the run (interpreting unless a program package was kept,
  // then its success or error page).
  std::function<void()> finished;
  // The pass stopped on a failure that ends the run (a download that failed or could not be sent);
  // QE says why and "actualizando" = "NO" is written. The window ends the run with errors.
  std::function<void()> stopped;
};

// ActualizarPaquetes: the update pass over the rows of sArchivosDescargados, one package at a
// time in NIVEL order. Each package comes from the source (HTTP, FTP, or the folder "Manual" for
// MANUAL) with its ".sig" from the same source, and is used only after PackageVerifier accepts
// it; then it is unpacked (PackageExtractor, all or nothing), kept (the program version) or
// queued for the interpreter. A download stops when it passes packageDownloadLimit (a signature
// at PackageVerifier::kMaxSignatureBytes). Failures go to the run's QE; the pass goes on with the
// next package except where the run stops (see `stopped`). A downloaded package that is refused
// is deleted; the files the user put in "Manual" are never renamed or deleted here.
//
// Windowless; belongs to the thread of its DataContext, which must run an event loop (HTTP and
// FTP transfers report through queued signals). The context and the error queue must outlive it.
class ActualizarPaquetes : public QObject {
  Q_OBJECT

 public:
  ActualizarPaquetes(data::DataContext& context, PackagePassSettings settings, UpdateErrorQueue& errors,
                     PackagePassCallbacks callbacks, QObject* parent = nullptr);
  ~ActualizarPaquetes() override;

  // Runs the pass: counts the queued packages, then handles them in turn until none is left
  // (`finished`) or the run stops (`stopped`). Over HTTP and FTP it returns while a transfer runs;
  // over MANUAL it returns when the queue is empty. Ignored while a pass runs.
  void run();
  bool running() const { return running_; }
  // True once a program package has been kept during this pass.
  bool programHandedOver() const { return programHandedOver_; }
  // HTTP time-outs in hundredths of a second (connect, idle); 2,000 and 9,000 unless a test sets
  // shorter ones.
  void setHttpTimeouts(int connect, int idle) {
    httpConnectTimeout_ = connect;
    httpIdleTimeout_ = idle;
  }

 private:
  struct Package;
  QString source() const;
  QString workFolder() const;
  QString iniPath() const;
  UpdateHttpSettings httpSettings() const;
  static QString heading(const Package& p);
  std::optional<int> queued();
  bool readFirst(Package& p, bool& found);
  bool deleteRow(const Package& p, const QString& failure);
  void next();
  void fetched(const QString& command);
  void fetchFailed(const QString& command, int curlCode, const QString& text);
  void onProgress(qint64 received, qint64 total);
  void packageArrived();
  bool verified(Package& p);
  void handle(Package& p);
  void keepProgram(Package& p);
  void unpack(Package& p);
  void finish();
  void stop();
  void fail(const QString& message);

  data::DataContext& context_;
  PackagePassSettings settings_;
  UpdateErrorQueue& errors_;
  PackagePassCallbacks callbacks_;
  std::unique_ptr<UpdateTransfer> transfer_;
  std::unique_ptr<Package> current_;
  bool fetchingSignature_ = false;
  bool running_ = false;
  bool programHandedOver_ = false;
  int done_ = 0;
  int total_ = 0;
  int percent_ = 0;
  int httpConnectTimeout_ = 2000;
  int httpIdleTimeout_ = 9000;
};

}  // namespace orvek::admin
