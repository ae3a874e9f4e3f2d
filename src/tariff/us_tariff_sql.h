#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "kits/statements/statement_runner.h"
#include "tariff/tariff_sql.h"

// Statements of the US tariff windows (sFracciones_USA, sCapSecUSA,
// sAbreviaturasUSA) and the lookups between the Mexican and the US tariff.
namespace orvek::tariff {

// Main list of the US tariff browse: every sFracciones_USA row by code
// without dots, then CONSECUTIVO.
enum class UsColumn {
  Consecutivo,
  FraccionSinPunto,
  FraccionConPunto,
  FraccionMostrar,
  Especifico,
  Nivel,
  Descripcion,
  UnidadCantidad,
  Tarifa1,
  Tlc,
  Tarifa2,
  Notas,
};
const std::vector<statements::ColumnDef>& usMainListColumns();  // indexed by UsColumn
data::Statement usMainListStatement(const data::SqlForms& forms);

// The abbreviation kinds of the browse's three lists.
inline const QString kAbbreviationCountries = QStringLiteral("Paises");
inline const QString kAbbreviationMeasures1 = QStringLiteral("Medidas 1");
inline const QString kAbbreviationMeasures2 = QStringLiteral("Medidas 2");
// TIPO, ABREVIATURA, TEXTO of one kind, in key order.
data::Statement usAbbreviationsStatement(const data::SqlForms& forms, const QString& tipo);
const std::vector<statements::ColumnDef>& usAbbreviationColumns();

// The US names of the countries whose column-2 rate applies: DESC_USA, RATE2.
data::Statement rate2CountriesStatement(const data::SqlForms& forms);

// Chapters of the US tariff in chapter order: CAPITULO, NOMBRE, NOTA, SECCION,
// NOMBRESECCION, NOTASSECCION, DOCUMENTO.
enum class UsChapterColumn { Capitulo, Nombre, Nota, Seccion, NombreSeccion, NotasSeccion, Documento };
const std::vector<statements::ColumnDef>& usChapterColumns();  // indexed by UsChapterColumn
data::Statement usChaptersStatement(const data::SqlForms& forms);

// Word search over the descriptions: the word is matched anywhere in
// DESCRIPCION ignoring case; '%' and '_' typed by the user are dropped, every
// other character (an apostrophe) is searched for literally. Rows in
// CONSECUTIVO order: consecutivo, Fraccion_con_punto, fraccion_sin_punto,
// Descripcion.
data::Statement usWordCountStatement(const data::SqlForms& forms, const QString& word);
data::Statement usWordRowsStatement(const data::SqlForms& forms, const QString& word);
// The whole table, same columns.
data::Statement usAllCountStatement(const data::SqlForms& forms);
data::Statement usAllRowsStatement(const data::SqlForms& forms);

// The codes tried, longest first, when a line is looked up in the other
// tariff: 8 characters try the code, its first 6 and its first 4; 6 try the
// code and its first 4; 4 the code; any other length nothing.
QStringList crossTariffTries(const QString& code);
// One try of each direction: the first row, in key order, whose code without
// dots begins with `prefix` ('%' and '_' dropped).
data::Statement usLineByPrefixStatement(const data::SqlForms& forms, const QString& prefix);  // CONSECUTIVO
data::Statement mexicanLineByPrefixStatement(const data::SqlForms& forms, const QString& prefix);  // FRACCION

// The US line of a Mexican code (trailing blanks ignored): its CONSECUTIVO,
// or nothing when no try finds one. A failing statement finds nothing.
std::optional<int> usLineForMexicanCode(statements::StatementRunner& runner, const data::SqlForms& forms,
                                        const QString& code);
// The Mexican line (without trailing blanks) of a US code without dots, or
// nothing.
std::optional<QString> mexicanLineForUsCode(statements::StatementRunner& runner, const data::SqlForms& forms,
                                            const QString& code);

// The statements of the US line report.
data::Statement usLineStatement(const data::SqlForms& forms, const QString& code);  // the main list's columns
data::Statement usChapterStatement(const data::SqlForms& forms, int chapter);       // usChapterColumns()
data::Statement usHeadingDescriptionStatement(const data::SqlForms& forms,
                                              const QString& heading);  // Descripcion
// fraccion_con_punto, Descripcion of the rows of a 6-character code.
data::Statement usSubheadingStatement(const data::SqlForms& forms, const QString& subheading);

}  // namespace orvek::tariff
