#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include "data/rules/publication_dates.h"
#include "data/statement.h"
#include "kits/statements/statement_runner.h"
#include "platform/text_lines_file.h"

// The monthly publications log (VentBitacoraPublicaciones).
namespace orvek::measures {

// The folder of the month files below the program folder.
inline const QString kPublicationsFolder = QStringLiteral("Documentos/Publicaciones");

// "Enero" ... "Diciembre" for 1 to 12; empty otherwise.
QString publicationMonthName(int month);
// The month file: month name + year in plain digits + ".txt" (March 2024:
// Marzo2024.txt); empty for a month outside 1 to 12.
QString monthFileName(int year, int month);

// RangoDelMes: the first and last day of the month as day numbers, both included.
std::optional<data::rules::DayRange> rangoDelMes(int year, int month);

// The years offered: ANO of sAnosBitacoraPublicacion, ascending.
data::Statement publicationYearsStatement(const data::SqlForms& forms);
// The entries of a range of days: FECHA, SECRETARIA, PUBLICACION, by date, then ministry.
data::Statement monthEntriesStatement(const data::SqlForms& forms, const data::rules::DayRange& range);

// The lines of the month file, without line ends (the file's writer removes
// trailing blanks and cuts lines at 65,520 characters): an empty line, the
// heading (month in capitals, year), an empty line, then per entry an empty line,
// "  FECHA " + the date as "dd mmm yy" + six blanks + the ministry in capitals, an
// empty line and "        PUBLICACION -  " + the text. Entries are rows of
// monthEntriesStatement (FECHA as a day number).
QStringList monthFileLines(int year, int month, const statements::TextRows& entries);

// GenerarBitacoraMes without its window: the month file below the program folder
// is deleted and written anew through `file` (the window's writer), and its path
// returned. Each failure is reported through `report`, as the window shows it:
// "Error al crear archivo: ", "Error al abrir TXT: ", one "Error al agregar en
// TXT:" per line not added (followed by the reason and the error number), and the
// driver's text of a failed query (the file then holds the three heading lines).
QString generateMonthFile(statements::StatementRunner& runner, const data::SqlForms& forms,
                          const QString& programFolder, int year, int month, platform::TextLinesFile& file,
                          const std::function<void(const QString& message)>& report);

}  // namespace orvek::measures
