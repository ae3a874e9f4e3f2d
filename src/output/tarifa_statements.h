#pragma once

#include <array>

#include <QString>
#include <QStringList>

#include "data/statement.h"

// The printed tariff's statements as values, the cells of its Excel export and
// the name its workbook is saved under.
namespace orvek::output {

// LOC:PRINTSELECCION: what the printed tariff lists.
enum class TarifaChoice {
  PorFraccion = 0,  // a range of tariff lines
  PorCapitulo = 1,  // a range of chapters
  Completa = 2,     // the whole tariff
};

// The choice and the values of the window; each choice uses only its own.
struct TarifaRange {
  TarifaChoice choice = TarifaChoice::PorFraccion;
  QString firstLine;  // codes without dots; trailing blanks are cut
  QString lastLine;
  int firstChapter = 0;
  int lastChapter = 0;
};

// How many rows the report lists: every level of the tariff within the range.
data::Statement tarifaCountStatement(const data::SqlForms& forms, const TarifaRange& range);
// The report's rows in `FRACCION` order: FRACCIONPUNTO, DESCRIPCION,
// UMABREVIACION, ADVIMPOTXT, ADVEXPOTXT, DOF.
data::Statement tarifaReportStatement(const data::SqlForms& forms, const TarifaRange& range);
// The export's rows, 8-digit lines (NIVEL 5) only, in `FRACCION` order: the
// report's columns, then SUB when the table has that column (`withSub`). The
// export is offered for a line range and for the whole tariff; a chapter range
// lists the whole tariff's lines of those chapters.
data::Statement tarifaExportStatement(const data::SqlForms& forms, const TarifaRange& range, bool withSub);

// How many rows tarifaExportStatement lists.
data::Statement tarifaExportCountStatement(const data::SqlForms& forms, const TarifaRange& range);
// A1..G1 of the workbook.
QStringList tarifaExportHeadings();
// Columns A..G of a row of the export statement: FRACCIONPUNTO, SUB (empty
// without it), DESCRIPCION, UMABREVIACION, ADVIMPOTXT, ADVEXPOTXT, DOF, each
// with trailing blanks cut.
std::array<QString, 7> tarifaExportCells(const QStringList& row, bool withSub);

// The name a workbook is saved under, from the name chosen in the save
// dialog: one ending ".xlsx" is kept, ".xls" becomes ".xlsx", any other gets
// ".xlsx" appended (letter case of the ending ignored).
QString tarifaWorkbookName(const QString& chosen);

}  // namespace orvek::output
