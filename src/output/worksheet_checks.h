#pragma once

#include <functional>

#include <QString>

#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// The checks of the work-sheet forms, as free functions: each gives the text
// the form shows ("Sistema" box) or nothing when the value passes.
namespace orvek::output {

// Before a line is added to a sheet: a blank company key gives "Favor de
// seleccionar la Empresa.", a key that sEmpresas does not hold (`known`
// false) "La empresa <key> no existe."; empty when the company passes.
QString worksheetCompanyCheck(const QString& empresa, bool known);

// What the line checks need to know about the database.
struct WorksheetLineFacts {
  // True when sFracciones holds the tariff line.
  std::function<bool(const QString& fraccion)> fraccionExists;
  // The number of lines of the sheet with the tariff line.
  std::function<Result<int>(const QString& fraccion)> duplicates;
  // The LINEA a new line of the sheet takes.
  std::function<Result<int>()> nextLine;
};

// The checks of "&Aceptar" on the line form, in order: a blank tariff line
// (" La fracción  no existe."), a tariff line that does not exist (" La
// fracción <code> no existe."), on insert one already on the sheet (" La
// fracción <code> ya existe en esta hoja de trabajo." and, on a second line,
// " Favor de seleccionar una distinta."). On insert the LINEA to store; on
// change 0. The error's text is the message; a failing count or line read
// gives that statement's message.
Result<int> checkWorksheetLine(const QString& fraccion, bool inserting, const WorksheetLineFacts& facts);

// The facts of a sheet `folio` of company `empresa`, read on `context`
// (sFracciones by its tariff-line key, the line statements on gSQLFile).
WorksheetLineFacts worksheetLineFacts(data::DataContext& context, const QString& folio,
                                      const QString& empresa);

// Done when sEmpresas holds `empresa`; its NOMBRE is left in `name`. An empty
// key or a table that cannot be opened fails with an empty text.
Status worksheetCompany(data::DataContext& context, const QString& empresa, QString* name = nullptr);

}  // namespace orvek::output
