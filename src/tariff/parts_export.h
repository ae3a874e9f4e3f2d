#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/csv_text.h"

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

}  // namespace orvek::tariff
