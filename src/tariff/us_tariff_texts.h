#pragma once

#include <QString>
#include <QStringList>

#include "kits/statements/statement_runner.h"
#include "tariff/tariff_sql.h"

// Texts the US tariff windows and report build from their rows. Lines end
// with CR LF; "without trailing blanks" removes blanks only, not line ends.
namespace orvek::tariff {

// One sFracciones_USA row as the browse and the report read it.
struct UsLine {
  int consecutivo = 0;
  QString fraccionSinPunto;
  QString fraccionConPunto;
  QString fraccionMostrar;
  QString especifico;
  int nivel = 0;
  QString descripcion;
  QString unidadCantidad;
  QString tarifa1;
  QString tlc;
  QString tarifa2;
  QString notas;

  // From a row of usMainListColumns().
  static UsLine fromRow(const QStringList& row);
};

// The country list of the "Col. Rate 2: " line: one blank before each US
// name (the list starts with a blank), from rows of rate2CountriesStatement().
QString rate2CountryList(const statements::TextRows& countries);

// The detail text of the browse (LOC:TEXTO, at most 24999 characters).
QString usDetailText(const UsLine& line, const QString& countryList);

// The detail text and the message of a failing country statement
// ("ERRORRATE2 " and the driver's text; empty when it ran). The text is
// built in both cases, without countries after a failure.
struct UsDetail {
  QString text;
  QString error;
};
UsDetail buildUsDetail(const UsLine& line, statements::StatementRunner& runner, const data::SqlForms& forms);

// A chapter note as shown (LOC:NOTA): each line, without trailing blanks and
// without a CR before its line feed, followed by CR LF; a final line feed adds
// no empty line.
QString chapterNoteText(const QString& note);

// The description lines of the report (LOC:LEYENDA): CR LF, the heading code,
// 21 blanks and its description; for each subheading row (dotted code,
// description) CR LF, the code made 7 wide, 16 blanks and the description;
// for an 8-character code CR LF, the shown code, "." suffix and 7 blanks (or
// 12 blanks without suffix) and the description.
struct UsSubheading {
  QString fraccionConPunto;
  QString descripcion;
};
QString usLeyenda(const QString& headingCode, const QString& headingDescription,
                  const std::vector<UsSubheading>& subheadings, const UsLine& line);

// The column-2 rate with the countries it applies to (LOCAL:SPAIS, at most
// 100 characters): the rate and " Cuba, North Korea"; empty without a rate.
QString usColumn2Text(const QString& tarifa2);

}  // namespace orvek::tariff
