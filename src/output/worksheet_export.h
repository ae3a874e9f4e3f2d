#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "data/rules/catalogue_rules.h"
#include "platform/result.h"

// The CSV file of a work sheet: heading rows and, per line of the sheet, one
// row per legend of the ticked categories. Pure: the lines and legends come in
// as values; nothing here touches a table, a file or a window.
namespace orvek::output {

// The stored values of a work-sheet header (sHojasTrabajo) the export and the
// report read. A blank folio means no sheet is highlighted.
struct WorksheetHeader {
  QString folio;
  int fecha = 0;  // day number
  QString empresa;
  data::rules::WorksheetFlags flags{};
};

// One row of sHTDetalles as read for the export, in line order.
struct WorksheetLine {
  int linea = 0;
  QString fraccion;
  QString observaciones;
};

// The legends of `orden` among the import legends of tariff line `fraccion`, as
// stored (null read as empty); an Error when they cannot be read.
using LegendSource = std::function<Result<QStringList>(const QString& fraccion, int orden)>;

struct WorksheetCsv {
  QStringList rows;
  // The category error texts of legends that could not be read, in the order
  // met; the export went on with the next category.
  QStringList errors;
};

// The rows of the export: "Hoja de Trabajo:" with the folio, an empty row,
// "Fecha:" with the date ("15 Jun 24"), ",," and the company's name, an empty
// row, the column headings, an empty row, then the legend rows. A line's first
// legend row holds legend, observations, tariff line and line number; every
// further one the legend alone; a line without legends writes no row. Values
// lose their trailing blanks and are written by the CSV field rule.
WorksheetCsv worksheetCsv(const WorksheetHeader& sheet, const QString& companyName,
                          const std::vector<WorksheetLine>& lines, const LegendSource& legends);

// The bytes of the rows as the file holds them (Windows-1252, CR LF each).
QByteArray worksheetCsvBytes(const QStringList& rows);

}  // namespace orvek::output
