#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "admin/update_check.h"
#include "admin/update_transfer.h"

namespace orvek::admin {

// Where the updates come from: the fields of the configuration row the check reads.
struct UpdateSourceSettings {
  QString tipoActualizacion;  // "HTTP", "FTP" or "MANUAL"; anything else: no check
  QString paginaHttp;         // base address, ending in its own separator
  UpdateHttpSettings http;    // proxy and sign-in (time-outs are set per step)
  UpdateFtpSettings ftp;      // server, sign-in, folder, binary transfers
  QString pathManual;         // folder listed for "MANUAL"
};

// What the user is told, title "Sistema", where the chosen method has no place
// to read from; nothing is fetched then.
inline constexpr char16_t kConfigureUpdateSourceText[] =
    u"Favor de configurar el origen de las actualizaciones en Configuración del Sistema.";

// True when the source names a method ("HTTP", "FTP", "MANUAL", in any case)
// together with its place: the page, the server or the folder.
bool updateSourceConfigured(const UpdateSourceSettings& source);
// True when the source names one of those methods, configured or not.
bool updateMethodChosen(const UpdateSourceSettings& source);

// RevisarActualizaciones: what the source offers against what is installed,
// into the frame's UpdateQueues. A state machine on the GUI thread: over HTTP
// and FTP each step starts a request of UpdateTransfer and the next step runs
// when it reports; "MANUAL" runs to the end inside start(). Files are saved in
// "Actualizaciones" below the program folder and deleted after reading.
// Shows at most one message about pending packages (through `message`), and a
// failure of the source as libcurl's code and text. Writes nothing to the
// database or to INI files.
class UpdateCheckRun : public QObject {
  Q_OBJECT

 public:
  // `queues` must outlive the run. `processedFilesPending` answers whether
  // sArchivosProcesados has rows (then no file list is asked for).
  UpdateCheckRun(UpdateQueues& queues, QString programFolder, QObject* parent = nullptr);

  void setProcessedFilesPending(std::function<bool()> pending) {
    processedFilesPending_ = std::move(pending);
  }
  // Starts the check; a second start while one runs is ignored. A method
  // without its place fetches nothing and says kConfigureUpdateSourceText alone.
  void start(const UpdateSourceSettings& source, const InstalledState& installed);
  bool running() const { return running_; }
  UpdateTransfer& transfer() { return transfer_; }

  static QString workFolder(const QString& programFolder);

 signals:
  // A message for the user, "|" separating lines; title as shown.
  void message(const QString& title, const QString& text);
  // The check ended (with or without a message).
  void finished();

 private:
  void onDone(const QString& command, const QByteArray& listing);
  void onFailed(const QString& command, int curlCode, const QString& text);
  void readLog(const QString& path);
  void askFileList();
  void buildPackages(const std::vector<OfferedFile>& files);
  void end();
  QString workPath(const QString& name) const;

  UpdateQueues& queues_;
  QString programFolder_;
  std::function<bool()> processedFilesPending_;
  UpdateTransfer transfer_;
  UpdateSourceSettings source_;
  InstalledState installed_;
  QString fetching_;  // "", "Actualizaciones.log" or "indice.log"
  bool running_ = false;
};

}  // namespace orvek::admin
