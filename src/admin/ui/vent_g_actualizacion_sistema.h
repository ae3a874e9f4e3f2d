#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QWidget>

#include "admin/ui/update_package_pass.h"
#include "admin/update_check.h"
#include "admin/update_check_run.h"
#include "admin/update_interpreter.h"
#include "admin/update_transfer.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QThread;
class QTreeWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::admin {

// What the update window is opened with. GUI thread.
struct UpdateWindowContext {
  std::shared_ptr<data::DataContext> data;  // the window's own context
  QString programFolder;                    // "Actualizar.ini", "Orvek.ini", work folders
  UpdateQueues* queues = nullptr;           // the frame's QA, QAD and version-seen flag; null: none
  int accessNumber = 0;                     // this run's row of gAccesos (never listed)
  QString hostName;                         // this computer, for the update right
  // At closing: the configuration row's FECHAULTIMAACT and CONSECUTIVOACT, the
  // frame's copy of the last update.
  std::function<void(int fechaUltimaAct, int consecutivoAct)> updated;
  // The present; default the local clock.
  std::function<QDateTime()> now;
  std::function<void(QWidget* parent, const QString& title, const QString& text)> showMessage;
  std::function<void(QWidget* window, const QString& procedure)> keepPlacement;
};

// "Actualizacion del Sistema - OK": applies the updates the start-up check
// found. Nine pages in a stack (versions, sessions, notes, download,
// interpreting, success, waiting, errors, summary) and the pending packages
// (QAD). "&Actualizar" queues the packages in sArchivosDescargados and runs the
// package pass (makeUpdatePackagePass), which feeds the download page; at the end of a run the data files of
// sArchivosProcesados are applied by UpdateInterpreter on a worker with a connection of its own, and the
// window ends on the success or the error page. Closing empties "Actualizaciones" and deletes of
// "Manual" only what the window's runs unpacked or applied; opening resumes the data files left
// to interpret whose files are still there. Belongs to the GUI thread; the
// network clients report on it.
class VentGActualizacionSistema : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "VentGActualizacionSistema";
  static constexpr const char* kTitle = "Actualizacion del Sistema - OK";

  // Page numbers as the window knows them (1-based).
  enum Page { Versiones = 1, Sesiones, Pendientes, Descarga, Interpretando, Exito, Espera, Errores, Resumen };

  explicit VentGActualizacionSistema(UpdateWindowContext context, QWidget* parent = nullptr);
  ~VentGActualizacionSistema() override;

  // The buttons' actions.
  void continuar();   // "Continuar" of pages 1 and 2
  void verificar();   // "Verificar"
  void actualizar();  // "&Actualizar"

  int page() const;
  bool interpreting() const { return worker_ != nullptr; }
  const UpdateErrorQueue& errorQueue() const { return errors_; }
  const std::vector<ProcessedFile>& filesToInterpret() const { return qap_; }
  // The window's own client ("Verificar", the FTP folder at opening); the pass has its own.
  UpdateTransfer& client() { return transfer_; }

  QLabel* statusLabel() const { return status_; }
  // Success page: the records of the run skipped for tables this program does not know, one line
  // per table with its count; hidden when there were none.
  QLabel* skippedTablesLabel() const { return skipped6_; }
  QPushButton* continuarButton() const { return continuar1_; }
  QPushButton* verificarButton() const { return verificar_; }
  QPushButton* actualizarButton() const { return actualizar_; }
  QPushButton* salirButton() const { return salir_; }
  QPushButton* regresarButton() const { return regresar_; }
  QPushButton* errorsContinuarButton() const { return continuar8_; }
  QTreeWidget* sessionList() const { return sessions_; }
  QTreeWidget* packageList() const { return packages_; }
  QTreeWidget* errorList() const { return errorList_; }
  QPlainTextEdit* notesText() const { return notes_; }
  // Page 4: the expected size, the unzip message, its two bars (the entry, the package) and bytes.
  QLabel* expectedSizeLabel() const { return expected4_; }
  QLabel* unzipMessageLabel() const { return message4_; }
  QProgressBar* unzipEntryBar() const { return unzipEntryBar_; }
  QProgressBar* unzipTotalBar() const { return unzipTotalBar_; }
  QLabel* unzipBytesLabel() const { return size4_; }
  QListWidget* unzipFileList() const { return fileList4_; }

 signals:
  // The run reached page 6, 8 or 9 (after the interpreter, if it ran).
  void pageShown(int page);

 protected:
  // Closing waits while data files are being applied.
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildWindow();
  QWidget* buildVersionsPage();
  QWidget* buildSessionsPage();
  QWidget* buildPendingPage();
  QWidget* buildDownloadPage();
  QWidget* buildInterpretingPage();
  QWidget* buildSuccessPage();
  QWidget* buildWaitingPage();
  QWidget* buildErrorsPage();
  QWidget* buildSummaryPage();
  void showPage(Page page);

  // Opening steps.
  void prepareFolders();
  bool openTables();
  bool readConfiguration();
  void resumeAtOpening();
  void showVersions();
  void showPendingPackages();
  void openAfterProgramUpdate();

  bool checkUpdateRight();
  void startRunTables();
  void writeRunStartIni();
  void runPass();
  void onClientDone(const QString& command, const QByteArray& listing);
  void onClientFailed(const QString& command, int curlCode, const QString& text);
  void interpret();
  void interpreted(const UpdateErrorQueue& errors, const std::vector<UpdateFileOutcome>& outcomes);
  void finishRun();
  void showErrors();
  void emptyWorkFolder();

  // Values of the INI files of the program folder and of the server folder.
  QString programIni(const QString& file) const;
  QString serverIni() const;
  void writeIni(const QString& path, const QString& section, const QString& key, const QString& value);
  void message(const QString& text);
  QDateTime present() const;
  int clockNow() const;

  // What the package pass reports.
  PackagePassCallbacks passCallbacks();
  void showDownload(const QString& heading, const QString& archivo, qint64 medida);
  void showTransferPercent(int percent);
  void showUnzipProgress(const PackageExtractor::Progress& progress);
  void setPackageCounts(int done, int total);
  void endRun();
  void endRunWithErrors();

  UpdateWindowContext ctx_;
  UpdateQueues noQueues_;
  UpdateQueues& queues_;
  UpdateTransfer transfer_;
  std::unique_ptr<UpdatePackagePass> pass_;
  UpdateErrorQueue errors_;
  UpdateSourceSettings source_;
  QString tipo_;               // TIPOACTUALIZACION, trimmed, upper case
  QString rutaServidor_;       // RUTASERVIDOR as stored
  bool sinCerrar_ = false;     // ACTUALIZACION_SIN_CERRAR
  int fechaAtOpen_ = 0;        // FECHAULTIMAACT when the window opened
  int consecutivoAtOpen_ = 0;  // CONSECUTIVOACT when the window opened
  int fechaUltimaAct_ = 0;     // as last read
  int consecutivoAct_ = 0;
  int startClock_ = -1;  // "&Actualizar"'s start; -1: none in this window
  bool programKept_ = false;
  int done_ = 0;
  int total_ = 0;
  int shownPercent_ = 0;
  std::vector<ProcessedFile> qap_;
  // What this window's runs unpacked into the data folder and the packages they applied: closing
  // deletes these, and every file of "Actualizaciones", but nothing else the user put in "Manual".
  QStringList unpackedData_;
  QStringList appliedPackages_;
  QHash<QString, QString> dataPackages_;  // queued data file -> its package, applied once committed
  QString probing_;                       // "" or the window's own request: "abrir", "verificar"
  QThread* worker_ = nullptr;

  QStackedWidget* pages_ = nullptr;
  QTreeWidget* packages_ = nullptr;
  QPushButton* salir_ = nullptr;
  // page 1
  QLabel* versionOrvek1_ = nullptr;
  QLabel* versionActualizador1_ = nullptr;
  QLabel* versionReplicador1_ = nullptr;
  QLabel* fecha1_ = nullptr;
  QLabel* metodo1_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* continuar1_ = nullptr;
  QPushButton* verificar_ = nullptr;
  // page 2
  QTreeWidget* sessions_ = nullptr;
  // page 3
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* actualizar_ = nullptr;
  // page 4
  QLabel* counts4_ = nullptr;
  QLabel* heading4_ = nullptr;
  QLabel* file4_ = nullptr;
  QProgressBar* transferBar_ = nullptr;
  QLabel* percent4_ = nullptr;
  QLabel* expected4_ = nullptr;
  QLabel* size4_ = nullptr;
  QListWidget* fileList4_ = nullptr;
  QLabel* message4_ = nullptr;
  QProgressBar* unzipEntryBar_ = nullptr;
  QProgressBar* unzipTotalBar_ = nullptr;
  // page 5
  QTreeWidget* files5_ = nullptr;
  QLabel* total5_ = nullptr;
  QLabel* done5_ = nullptr;
  QLabel* status5_ = nullptr;
  QLabel* percent5_ = nullptr;
  QProgressBar* bar5_ = nullptr;
  QLabel* size5_ = nullptr;
  // pages 6 and 9
  QLabel* last6_ = nullptr;
  QLabel* time6_ = nullptr;
  QLabel* versionOrvek6_ = nullptr;
  QLabel* versionActualizador6_ = nullptr;
  QLabel* fecha6_ = nullptr;
  QLabel* skipped6_ = nullptr;
  QLabel* last9_ = nullptr;
  QLabel* time9_ = nullptr;
  QLabel* versionOrvek9_ = nullptr;
  QLabel* versionActualizador9_ = nullptr;
  // page 8
  QTreeWidget* errorList_ = nullptr;
  QLabel* support8_ = nullptr;
  QPushButton* continuar8_ = nullptr;
  QPushButton* regresar_ = nullptr;
};

}  // namespace orvek::admin
