#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "data/statement.h"
#include "kits/statements/statement_runner.h"
#include "platform/result.h"

// PROSEC: the consultation window's sector listing (VentProsec), the publication
// form (UpdateDocProsec) and the report of a sector (RepProsec).
namespace orvek::measures {

// The folder of the sector listings below the program folder.
inline const QString kProsecListingFolder = QStringLiteral("Documentos/Prosec/Fracciones Prosec");

// ---- the sector listing
// "Art" + article + "_Sec" + sector + ".txt", both without trailing blanks
// (article 4, sector 12: Art4_Sec12.txt). The sector key comes from data updates:
// a key with a path separator, "..", or a character that file names may not hold
// (control characters and < > : " / \ | ? *) is refused with the reason.
Result<QString> prosecListingFileName(const QString& article, const QString& sector);

// Rows of the listing: FRACCION, SECTOR, DOF, TASATXT of the article (article +
// "to") and sector, by line.
data::Statement prosecListingStatement(const data::SqlForms& forms, const QString& article,
                                       const QString& sector);

// The lines of the listing file, without line ends: two empty lines, the title
// line (article, sector key, and the sector's description blank-padded to its 150
// characters), two empty lines, the column headings, an empty line, then one line
// per row whose line has 8, 6 or 4 characters (rows of any other length are left
// out): 13 blanks, the line, 18, 22 or 26 blanks, the sector cut or padded to 8, 21
// blanks, the rate cut or padded to 5, 20 blanks and the publication date.
QStringList prosecListingLines(const QString& article, const QString& sector, const QString& description,
                               const statements::TextRows& rows);

// Writes the lines as the listing file `fileName` below the program folder, in
// one go: each line in Windows-1252 ended by CR LF, an existing file of that name
// replaced. The listing folder (matched without regard to letter case) is created
// when missing. Returns the path written, or the reason it could not be written
// (naming the file).
Result<QString> writeProsecListing(const QString& programFolder, const QString& fileName,
                                   const QStringList& lines);

// GenerarListadoProsec without its window: reads the sector's description and
// rows, writes the listing of the article and sector below the program folder and
// returns its path. A failed listing query is reported through `report` (the
// driver's text) and the file keeps its seven header lines; a sector key that
// cannot name a file, or a file that cannot be written, gives the error.
Result<QString> generateProsecListing(statements::StatementRunner& runner, const data::SqlForms& forms,
                                      const QString& programFolder, const QString& article,
                                      const QString& sector,
                                      const std::function<void(const QString& message)>& report);

// ---- the window's lists
// Every sector: CLAVE, DESCRIPCION, by key.
data::Statement sectorsStatement(const data::SqlForms& forms);
// The first sector by description: CLAVE, DESCRIPCION (at most the first row counts).
data::Statement firstSectorStatement(const data::SqlForms& forms);
// The description of one sector: DESCRIPCION.
data::Statement sectorDescriptionStatement(const data::SqlForms& forms, const QString& clave);
// Every publication: SYSID, FECHA (a day number), NOTA, ARCHIVO, by SYSID.
data::Statement prosecPublicationsStatement(const data::SqlForms& forms);

// ---- the publication form
// "View Record" for a view request, "Publicación" for insert and change; empty otherwise.
QString updateDocProsecTitle(int request);

// ---- the report
// The article as the table holds it: "4to" when the article, read as a number, is
// 4; "5to" for any other.
QString prosecReportArticle(const QString& article);

// LOC:TITULO: "ART. " + article + " SECTOR: " + sector + " - " + description, cut
// to 99 characters; then " [Todas las fracciones]" when allLines, otherwise
// " [Fracciones entre: " + lower + "-" + upper + "]", cut to 99 again. Values
// without trailing blanks.
QString repProsecTitle(const QString& article, const QString& sector, const QString& description,
                       bool allLines, const QString& lower, const QString& upper);

// The rows of the report: SECTOR, the sector's DESCRIPCION, FRACCION, TASATXT, by
// line; between the bounds (compared as text, both included) unless allLines.
data::Statement repProsecStatement(const data::SqlForms& forms, const QString& article, const QString& sector,
                                   bool allLines, const QString& lower, const QString& upper);

}  // namespace orvek::measures
