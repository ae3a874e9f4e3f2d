#pragma once

#include <vector>

#include <QString>

#include "data/decimal.h"

// What the tariff-line report (RepFraccion) prints, decided without tables:
// its composed texts and the order of its bands. Line breaks are CR LF.
namespace orvek::output {

// LOC:LEYENDA: the line's place in the tariff.
struct FraccionPlace {
  // Of the chapter's sCapituloSeccion row (empty when it was not found).
  QString seccion;
  QString seccionNombre;
  QString capituloNombre;
  int chapter = 0;  // the first two digits of the code as a number
  QString headingCode;
  QString headingDescription;
  struct Subheading {
    QString fraccionPunto;
    QString descripcion;
  };
  std::vector<Subheading> subheadings;  // the rows of the subheading code, in the order read
  QString fraccion;                     // the line's code, trailing blanks cut
  QString fraccionPunto;
  QString descripcion;
};

// "SECCION " seccion, "   " section name, "CAPITULO " and the chapter in two
// digits, "   " chapter name; then the heading code, two blanks and its
// description; for a code of 6 or more characters each subheading row (its
// dotted code cut or padded to 7, a blank, its description); for a code of
// exactly 8 characters the dotted line code, two blanks and its description.
QString fraccionPlaceText(const FraccionPlace& place);

// One row of sInformacionGeneral as the report reads it.
struct InformationRow {
  QString text;  // leyenda (or observaciones)
  QString note;  // nota (or notaobservaciones)
};

// Kinds of operation of sInformacionGeneral.
inline constexpr int kImportOperation = 1;
inline constexpr int kExportOperation = 2;
inline constexpr int kObservationsOperation = 3;

// The lines of one note (trailing blanks cut before): "   - " and the note
// when it has 50 characters or less; else the first line runs to the first
// blank at or after character 50 (inclusive), and each continuation line,
// indented by five blanks, takes at least 51 characters and runs to the first
// blank at or after its 51st (inclusive), or to the end. Empty for an empty note.
QString noteLines(const QString& note);

// LOC:INFORMACIONGENERAL of one kind of operation: the legends in order, an
// empty line between two, each followed by its note lines; without rows
// "No requiere ningún tipo de Regulación o Permiso para su Importación." (or
// "... Exportación."). Kept to 99,999 characters.
QString generalInformationText(const std::vector<InformationRow>& rows, int operation);
// What the information of a kind of operation, or the observations, read
// when their rows could not be read: data::kUnreadDetails, never the "No
// requiere" sentence of a line without rows.
QString unreadInformationText();
// The information heading's title of a kind of operation.
QString generalInformationTitle(int operation);

// LOC:SINFORMACIONGENERAL: each observation (trailing blanks cut) with its
// note marked "   - ", an empty line between two; kept to 2,999 characters.
QString observationsText(const std::vector<InformationRow>& rows);

// A rate of the trading-company list: "Ex." for 0, else the plain number.
QString tradingCompanyRate(const data::Decimal& rate);
// LOC:APLICAIEPS: "SI" when APLICAIEPS is "S", else "NO".
QString aplicaIepsText(const QString& aplicaIeps);
// The date of the treaty grounds that the TIPAT section lists.
inline constexpr char16_t kTipatDof[] = u"30/11/18";

// The report's bands in printing order.
enum class FraccionSection {
  Place,
  Rates,
  InformationHeading,  // row: the kind of operation
  Information,         // row: the kind of operation
  TreatiesHeading,
  Treaty,
  TipatHeading,
  Tipat,
  LegalBasisHeading,
  LegalBasis,
  LegalBasisSecond,
  ProsecHeading,
  Prosec,
  RegulationsHeading,
  Regulation,
  PricesHeading,
  Price,
  TradingHeading,
  Trading,
  PriorHeading,
  Prior,
  RulesHeading,
  Rule,
  CountervailingHeading,
  Countervailing,
  QuotasHeading,
  Quota,
  TemporaryHeading,
  Temporary,
  AladiHeading,
  Aladi,
  IepsHeading,
  Ieps,
  Observations,
  UpdateDate,
};

struct FraccionBand {
  FraccionSection section;
  int row = -1;  // index into the section's rows; the kind of operation for the information bands
  bool operator==(const FraccionBand&) const = default;
};

// How many rows each section of a line has.
struct FraccionShape {
  struct Ground {
    QString dof;              // SFUN:DOF
    bool secondPart = false;  // SFUN:FUNDAMENTO2 is not empty
  };
  int treaties = 0;
  std::vector<Ground> grounds;  // sFundamentosTLC rows in key order
  int prosec = 0;
  int regulations = 0;
  int prices = 0;
  int trading = 0;
  int prior = 0;
  int rules = 0;
  int countervailing = 0;
  int quotas = 0;
  int temporary = 0;
  int aladi = 0;
  int ieps = 0;
  bool aplicaIeps = false;    // APLICAIEPS is "S": the IEPS section is printed
  bool observations = false;  // the observations text is not empty
};

// The bands of a line in printing order: place, rates, import and export
// information, then each section's heading before its first row (none for a
// section without rows); the treaty grounds twice, those dated 30/11/18 under
// "-- TIPAT" and the others under "-- FUNDAMENTOS TLCS" (both headings as soon
// as the line has a ground); IEPS only when it applies; observations when
// there are any; the update date last.
std::vector<FraccionBand> fraccionBands(const FraccionShape& shape);

}  // namespace orvek::output
