#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QMap>
#include <QString>
#include <QVariant>

#include "admin/update_record_reader.h"
#include "data/table_def.h"
#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// Applies data-update files to the database: the rows of sArchivosProcesados
// in file-name order, one transaction per file, advancing the configuration
// row's FECHAULTIMAACT and CONSECUTIVOACT as each file is applied. Every error
// goes into the run's error queue (QE), which decides whether a file commits.
//
// Runs without a window: progress, status texts and messages go through
// UpdateCallbacks. Belongs to the thread of its DataContext's connection.
namespace orvek::admin {

struct UpdateTarget;

// One entry of the error queue QE.
struct UpdateErrorEntry {
  int num = 0;    // 1, 2, 3 ... in the order of adding
  QString error;  // at most kUpdateErrorWidth characters
};

inline constexpr int kUpdateErrorWidth = 1500;

// The error queue of an update run (QE). Owned by the caller (the update
// window, a tool); emptied only when the caller starts a new update.
class UpdateErrorQueue {
 public:
  void add(const QString& error);
  bool isEmpty() const { return entries_.empty(); }
  int size() const { return static_cast<int>(entries_.size()); }
  const std::vector<UpdateErrorEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<UpdateErrorEntry> entries_;
};

// A row of sArchivosProcesados: one data file waiting to be applied.
struct ProcessedFile {
  QString archivo;  // file name, no folder
  int fecha = 0;    // day number of its package
  int hora = 0;     // clock value
  QString extension = QStringLiteral("zip");
  int medida = 0;
  int nivel = 4;
  QString tipo = QStringLiteral("INFORMACION");
  QString version;
  int consecutivo = 0;  // sequence of the package within its date, 0-999
};

// What the interpreter tells whoever drives it. Every member may be empty.
struct UpdateCallbacks {
  // Status texts: "INTERPRETANDO: " & file, "INTERPRETO: " & file, the waiting text.
  std::function<void(const QString& text)> status;
  // A file starts: its row, its position (1-based) and the number of files.
  std::function<void(const ProcessedFile& file, int index, int total)> fileStarted;
  // Bytes read of the current file, its size and the percentage (0-100); sent
  // when the percentage changes.
  std::function<void(qint64 bytesRead, qint64 size, int percent)> progress;
  // The file's size in bytes ("Tamaño (Bytes)").
  std::function<void(qint64 size)> fileSize;
  // Files interpreted so far of the total.
  std::function<void(int interpreted, int total)> counts;
  // A message for a message box ("TABLA NO DEFINIDA " & item).
  std::function<void(const QString& text)> message;
  // A file's transaction committed; the configuration row now holds these
  // counters (the frame's copy, GLO:FECHAACTUALIZACION, follows them).
  std::function<void(int fechaUltimaAct, int consecutivoAct)> committed;
};

// How one file of a run ended.
struct UpdateFileOutcome {
  QString archivo;
  bool committed = false;
  qint64 records = 0;  // records read (of any operation)
  // Records skipped because their table is not one the interpreter knows ("TABLA NO DEFINIDA"):
  // the table item as the records wrote it, and how many. A notice, not an error: the file
  // still commits (a newer file may name tables this program lacks).
  QMap<QString, int> skippedTables;
};

// The skipped records of the committed files of a run, summed by table.
QMap<QString, int> skippedTablesOf(const std::vector<UpdateFileOutcome>& outcomes);

class UpdateInterpreter {
 public:
  // `context` must outlive the interpreter; `errors` is the run's QE.
  UpdateInterpreter(data::DataContext& context, UpdateErrorQueue& errors, UpdateCallbacks callbacks = {});
  ~UpdateInterpreter();
  UpdateInterpreter(const UpdateInterpreter&) = delete;
  UpdateInterpreter& operator=(const UpdateInterpreter&) = delete;

  // Where a data file is read from: the folder "Actualizaciones" (or "Manual"
  // for the MANUAL source) below the program folder. A file name that is not a
  // plain name (folders, "..") is refused with an error in QE.
  void setDataFolder(const QString& folder) { dataFolder_ = folder; }
  // Instead of a folder: the path of each file name (empty = refused). For tools
  // that apply files from anywhere.
  void setFileResolver(std::function<QString(const QString& archivo)> resolver) {
    resolver_ = std::move(resolver);
  }
  // Where bulk loads write their work files ("formatolocal.fmt", "formatoreal.fmt"): the folder
  // "Actualizaciones" below the program folder (also for the MANUAL source). Empty: the folder of
  // the data file being applied. The data and format files of a load are always read beside
  // the data file.
  void setWorkFolder(const QString& folder) { workFolder_ = folder; }

  // Applies every row of sArchivosProcesados in ARCHIVO order, each file in a
  // transaction of its own that commits only while QE is empty.
  std::vector<UpdateFileOutcome> InterpretarActualizaciones();

  // Reads one data file and applies its records on the current transaction.
  // Returns the number of records read.
  qint64 InterpretarArchivo(const ProcessedFile& file);

  // Applies one insert, edit or delete record.
  void AplicarRegistro(const UpdateRecord& record);

  // Runs one statement record (one or more statements, data::splitStatementBatch) as given,
  // each statement on its own; on failure adds "Error al interpretar " & the statement to QE
  // and returns false. A record holding a statement that controls the transaction or the
  // connection (data::controlsSession) is refused whole: nothing of it runs, QE says so. After
  // each statement the file's transaction must still be open, else the file fails.
  bool EjecutarSentencia(const QString& statement);

  // The folder of data files for an update source: "Manual" when the source is
  // "MANUAL", else "Actualizaciones", below the program folder.
  static QString dataFolderFor(const QString& programFolder, const QString& tipoActualizacion);
  // The folder of work files: "Actualizaciones" below the program folder, for every source.
  static QString workFolderFor(const QString& programFolder);

 private:
  struct TableState;
  struct RowKey;
  TableState* tableState(const UpdateTarget& target, const data::TableDef& def);
  // The steps of AplicarRegistro: the record's table (nullptr: skipped or failed), its key as
  // bound, whether that row exists (nullopt: the lookup failed), and the row writes. Each
  // failure is in QE and fails the file.
  TableState* targetState(const UpdateRecord& record);
  bool readKey(TableState& s, const UpdateRecord& record, RowKey& key);
  std::optional<bool> rowExists(TableState& s, const RowKey& key);
  void deleteRow(TableState& s, const RowKey& key);
  bool assignPairs(TableState& s, const UpdateRecord& record, const RowKey& key);
  void insertRow(TableState& s, const RowKey& key);
  void editRow(TableState& s, const RowKey& key);
  void applyRecordText(const QString& text);
  int exactDecimalDigits() const;
  void cargaMasiva(const UpdateRecord& record);
  bool advanceCounters(const ProcessedFile& file);
  QString resolve(const QString& archivo);
  void writeFailed(const QString& table, const QString& key, const QString& detail);

  data::DataContext& context_;
  UpdateErrorQueue& errors_;
  UpdateCallbacks callbacks_;
  QString dataFolder_;
  QString workFolder_;
  QString currentFolder_;  // folder of the data file being applied
  std::function<QString(const QString&)> resolver_;
  QHash<QString, std::shared_ptr<TableState>> tables_;  // by table label
  // Set by the first failed write or statement of a file: the file will roll
  // back, so its remaining records are read but not applied.
  bool fileFailed_ = false;
  QString currentFile_;
  QMap<QString, int> skipped_;  // of the current file
};

// Converts the text of a record's value to the value bound for a field:
// text cut to its width, decimals with "." rounded to the field's places,
// integers range-checked, dates from day numbers (0 or empty = no date),
// times from clock values. nullopt when the text does not fit the type, or
// when a decimal does not fit its field as the table layer holds it
// (data::Record::fits with `exactDecimalDigits`, the backend's
// SqlDialect::exactDecimalDigits(): 15 significant digits on SQLite).
std::optional<QVariant> updateFieldValue(const data::FieldDef& field, const QString& text,
                                         int exactDecimalDigits);

// Removes every row of sArchivosProcesados (done at start, before queueing).
Status clearProcessedFiles(data::DataContext& context);

// Adds a row to sArchivosProcesados.
Status registerProcessedFile(data::DataContext& context, const ProcessedFile& file);

// Makes sure the one configuration row (SYSID 1) exists, as the frame does at
// start: EMPRESA "***** NO DEFINIDA *****", every other field cleared.
Status ensureConfigurationRow(data::DataContext& context);

// The update counters of the configuration row, or nullopt when it is missing.
struct UpdateCounters {
  int fechaUltimaAct = 0;
  int consecutivoAct = 0;
};
Result<std::optional<UpdateCounters>> readUpdateCounters(data::DataContext& context);

}  // namespace orvek::admin
