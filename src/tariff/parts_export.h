#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/csv_text.h"
#include "tariff/synonym_rules.h"

namespace orvek::data {
class DataContext;
}

// The parts report of the image browse: the catalogue of pictures as a CSV file
// (Windows-1252, CR LF) that the program associated with CSV files opens.
namespace orvek::tariff {

// The file name the report is written to: `chosen` with ".csv" appended unless
// its last four characters, lower-cased, are already ".csv".
QString partsExportFileName(const QString& chosen);

// The statement listing the pictures (all rows, no order):
// FRACCION, NUMPARTE, DESCRIPCION, PAIS, RUTA.
QString partsExportStatement(const QString& imagesTable);

// One value as written (the program's CSV field rule).
using platform::csvField;

// The five heading lines: the title (its trailing blank included), an empty
// line, "FECHA IMPRESION: " with `today` (a day number) as "dd Mmm yyyy", an
// empty line and the column headings.
QStringList partsExportHeading(int today);

// The line of one picture: an empty first field, then the five values without
// trailing blanks.
QString partsExportLine(const QStringList& row);

// The bytes of `lines` as the file holds them.
QByteArray partsExportBytes(const QStringList& lines);

// What writing the report did: the messages for the user in order, and
// whether the file is there to be opened.
struct PartsExportOutcome {
  std::vector<Notice> messages;
  bool written = false;
};

// Writes the report to `fileName` (the name already ending in ".csv"): an
// existing file is replaced; the heading with `today`, then one line per
// picture read through the context's gSQLFile, each appended with
// WriteTextToFile. A failed statement adds "Error al listar partes: " with
// the driver's code and text (box without title) and leaves the heading only;
// a failed write stops with "No se pudo escribir el archivo: " + the name and
// why (box "Sistema") and the file is not to be opened. Runs on the context's
// thread (a worker's context made with forThread).
PartsExportOutcome writePartsExport(data::DataContext& context, const QString& fileName, int today);

}  // namespace orvek::tariff
