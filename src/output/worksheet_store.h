#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "data/data_context.h"
#include "output/worksheet_export.h"
#include "platform/result.h"

// The work-sheet tables (sHojasTrabajo, sHTDetalles) as the catalogue, the
// sheet form and the line form use them, on a window's data context (the
// thread of that context). Every statement runs on the context's gSQLFile with
// its values bound. A failure comes back as an Error whose message is the text
// the window shows and whose detail is the driver's text.
namespace orvek::output {

// Numbers a new sheet and stores its header, in one transaction: the folio is
// `today` (a day number) as yyyymmdd, the next three-digit counter among the
// sheets of `today` and the header's company, and the company key without
// trailing blanks. The header's FECHA, company and flags are stored as given.
// Errors: "Error al autonumerar el consecutivo," (the counter could not be
// read, or the company has used all 999 of the day) or "Error al agregar al la
// requisición." (the insert was refused, e.g. another station took the folio);
// nothing is stored then.
Result<QString> addWorksheet(data::DataContext& context, int today, const WorksheetHeader& header);

// Stores the flags, FECHA and company of a saved sheet and carries the company
// to its lines, in one transaction.
Status saveWorksheet(data::DataContext& context, const WorksheetHeader& header);

// Moves a saved sheet and all its lines from `oldFolio` to `header.folio` and
// its company, in one transaction; a refused change (that folio exists) leaves
// both as they were.
Status moveWorksheet(data::DataContext& context, const QString& oldFolio, const WorksheetHeader& header);

// Deletes a sheet's lines and its header in one transaction. Lines that cannot
// be deleted: "Fue imposible borrar detalles.", and the sheet stays whole.
Status deleteWorksheet(data::DataContext& context, const QString& folio);

// The stored header of `folio`; nullopt inside when there is none.
Result<std::optional<WorksheetHeader>> worksheetHeader(data::DataContext& context, const QString& folio);

// Every stored header in folio order (the catalogue's list).
Result<std::vector<WorksheetHeader>> worksheetHeaders(data::DataContext& context);

// The number of lines of a sheet.
Result<int> worksheetLineCount(data::DataContext& context, const QString& folio);

// The number of lines of a sheet with tariff line `fraccion`.
Result<int> worksheetFraccionCount(data::DataContext& context, const QString& folio, const QString& fraccion);

// The LINEA a new line takes: the highest among the lines of this folio and
// company, plus one (1 when none).
Result<int> nextWorksheetLine(data::DataContext& context, const QString& folio, const QString& empresa);

// The lines of a sheet in line order. Error: "Error al obtener Detalles.".
Result<std::vector<WorksheetLine>> worksheetLines(data::DataContext& context, const QString& folio);

// The import legends (TIPOOPERACION 1) of `fraccion` with ORDEN `orden`, by
// SYSID; a null legend reads as empty.
Result<QStringList> worksheetLegends(data::DataContext& context, const QString& fraccion, int orden);

}  // namespace orvek::output
