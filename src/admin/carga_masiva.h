#pragma once

#include <functional>

#include <QString>

#include "admin/bulk_format.h"
#include "admin/update_interpreter.h"
#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::admin {

// The bulk load of one "bulk insert sql" record: table T is loaded from data file D, a native
// bulk-copy data file described by format file F, inside the transaction of the data file being
// applied. T must be a table of the data dictionary (SQL names come from there); D and F must be
// plain file names, found in the folder of the data file being applied. The work files
// "formatolocal.fmt" (the table's own columns) and "formatoreal.fmt" (F placed into them) are
// written in the work folder ("Actualizaciones" below the program folder).
//
// SQLite: rows go through one prepared INSERT; PostgreSQL: COPY ... FROM STDIN over the
// context's own connection; SQL Server: the server's BULK INSERT statement through
// `executeStatement`. Failures go to QE; any of them fails the file (it rolls back).
//
// Belongs to the thread of the context's connection.
class CargaMasiva {
 public:
  // `executeStatement` runs a statement as the interpreter's EjecutarSentencia does.
  CargaMasiva(data::DataContext& context, UpdateErrorQueue& errors,
              std::function<bool(const QString& statement)> executeStatement);

  // Loads T from D and F. `dataFolder` holds the data file being applied (and D and F);
  // `workFolder` receives the work files. True when the rows are in; false when anything was
  // added to QE.
  bool run(const QString& table, const QString& dataFile, const QString& formatFile,
           const QString& dataFolder, const QString& workFolder);
  qint64 rowsLoaded() const { return rows_; }

  // Step 2 and 4: reads a format file; fails with "Error al abrir el archivo de formato: " & code.
  static Result<BulkFormat> LeerFormatoArchivo(const QString& path);
  static Result<BulkFormat> LeerFormatoLocal(const QString& path) { return LeerFormatoArchivo(path); }
  // Step 3: writes the table's own format to `path` (deleted first). On SQL Server the names,
  // order and collations come from INFORMATION_SCHEMA.COLUMNS; elsewhere from the dictionary.
  Status GenerarFormatoLocal(const data::TableDef& table, const QString& path);
  // Step 5: deletes and writes `path` with the merged format; fails with "Error al crear archivo: ",
  // "Error al abrir archivo: " or "Error al escribir en el archivo de formato: " & code.
  static Status EscribirFormatoReal(const BulkFormat& shipped, const BulkFormat& local, const QString& path);

 private:
  // Decodes the data file as the merged format (what "formatoreal.fmt" holds) describes it and
  // sends its rows to the table.
  bool load(const data::TableDef& table, const QString& statement, const QString& dataPath,
            const BulkFormat& format);
  void add(const QString& error) { errors_.add(error); }

  data::DataContext& context_;
  UpdateErrorQueue& errors_;
  std::function<bool(const QString&)> executeStatement_;
  qint64 rows_ = 0;
};

}  // namespace orvek::admin
