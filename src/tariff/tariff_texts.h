#pragma once

#include <utility>
#include <vector>

#include <QString>

// Texts that the Mexican tariff browse shows for its current row: the head
// line, the legend, the general information and the description tooltip.
// Pure functions over values already read; line breaks are CR LF.
namespace orvek::tariff {

inline constexpr char kCrLf[] = "\r\n";

// The text without its trailing blanks (spaces only).
QString rtrim(const QString& text);

// The text with each CR LF as a single LF, the way the windows' text views
// show it.
QString withLfLineEnds(const QString& text);

// Appends a piece the way the browse builds its texts: the target loses its
// trailing blanks first, then the piece is added as it stands.
void appendPiece(QString& target, const QString& piece);

// Tooltip of a description cell: the description when it has at most 100
// characters (trailing blanks removed); otherwise a CR LF follows the first
// blank after position 100, the first blank after position 200 (counted from
// the start) and so on.
QString descriptionTooltip(const QString& description);

// Head line of the general information: dotted code, three blanks, the NICO
// and three blanks when there is one, the description, CR LF CR LF.
QString headLine(const QString& fraccionPunto, const QString& nico, const QString& descripcion);

// A note under a general-information entry: "   - " and the first part up to
// the first blank at or after position 45, then continuation lines of five
// blanks, each running to the first blank at least 45 characters after its
// start; every line ends with CR LF.
QString wrapNote(const QString& note);

// Everything the legend needs, as read for the row. Values from the database
// are taken as read; the builder removes trailing blanks where the legend does.
struct LegendData {
  QString code;  // line code without dots (trailing blanks removed)
  QString nico;
  // Chapter row of the line's first two digits; empty when it was not found.
  QString seccion;
  QString seccionNombre;
  QString capituloNombre;
  QString headingDescription;  // description of the 4-digit heading; empty when none
  // Subheading rows (dotted code, description) for codes of 6 or more characters.
  std::vector<std::pair<QString, QString>> subheadings;
  // The 8-digit line (dotted code, description), appended as read with
  // `lineGap` between them; empty when none.
  std::pair<QString, QString> line;
  QString lineGap = QStringLiteral(" ");
  // The line's NICO row: dotted code, NICO, description; empty when none.
  QString nicoFraccionPunto;
  QString nicoCode;
  QString nicoDescripcion;
};

// The chapter number of a code: its first two characters read as a number (0
// when they are not digits).
int chapterOf(const QString& code);
QString headingOf(const QString& code);     // first 4 characters
QString subheadingOf(const QString& code);  // first 6 characters

QString buildLegend(const LegendData& data);

struct InfoEntry {
  QString text;  // leyenda or observaciones
  QString note;  // nota or notaobservaciones
};

struct GeneralInfoData {
  std::vector<InfoEntry> imports;
  std::vector<InfoEntry> exports;
  std::vector<InfoEntry> observations;
  // Kinds whose read failed: their entries are unknown, not absent.
  bool importsUnread = false;
  bool exportsUnread = false;
  bool observationsUnread = false;
};

// The general information appended to the head line. A kind whose read
// failed shows data::kUnreadDetails under its heading instead of the "No
// requiere" sentence.

QString buildGeneralInformation(const QString& headLineText, const GeneralInfoData& data);

// A number read from a text column (plain or in exponent form) shown with a fixed number of places,
// rounded half away from zero; decimal text is handled digit by digit. An
// empty or non-numeric text is returned unchanged.
QString formatDecimalText(const QString& text, int places);

}  // namespace orvek::tariff
