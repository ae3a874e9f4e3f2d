/*
 * Checks the functions that prepare the tariff-line report's texts and the order of its bands,
 * without a database or a printed page. Plain structs are filled by hand and the results compared
 * character by character, including line ends, indents and blanks. The text tests cover the place
 * of a line, its notes, the information and observations with their length limits, and rates and
 * flags. The last test turns counts of rows into the full list of bands, where an index ties a
 * band to its row.
 */
#include "output/rep_fraccion_texts.h"

#include <gtest/gtest.h>

using namespace orvek::output;
using orvek::data::Decimal;

namespace {

// The texts under test end their lines with carriage return and line feed; a plain line feed would
// not compare equal.
const QString kCrLf = QStringLiteral("\r\n");

QString repeated(char c, int n) { return QString(n, QLatin1Char(c)); }

// Only the code varies between calls, because its length decides how far down the place text goes.
// The other fields are always filled, so a text that stops early does so because of the code and
// not for lack of data.
FraccionPlace horsePlace(const QString& code) {
  FraccionPlace p;
  p.seccion = QStringLiteral("I");
  p.seccionNombre = QStringLiteral("Animales vivos y productos del reino animal");
  p.capituloNombre = QStringLiteral("Animales vivos");
  p.chapter = 1;
  p.headingCode = QStringLiteral("0101");
  p.headingDescription = QString::fromUtf8("Caballos, asnos, mulos y burdéganos, vivos.");
  // The three codes have 7, 5 and 10 characters: one fits the column, one has to be padded and one
  // has to be cut.
  p.subheadings = {{QStringLiteral("0101.21"), QStringLiteral("-- Reproductores de raza pura.")},
                   {QStringLiteral("01.21"), QStringLiteral("Corta")},
                   {QStringLiteral("0101.21.99"), QStringLiteral("Larga")}};
  p.fraccion = code;
  p.fraccionPunto = QStringLiteral("0101.21.01");
  p.descripcion = QStringLiteral("Reproductores de raza pura.");
  return p;
}

}  // namespace

TEST(RepFraccionTexts, PlaceTextByCodeLength) {
  const QString top = QStringLiteral(
                          "SECCION I\r\n   Animales vivos y productos del reino animal\r\nCAPITULO 01\r\n"
                          "   Animales vivos\r\n0101  ") +
                      QString::fromUtf8("Caballos, asnos, mulos y burdéganos, vivos.");
  // Subheading codes cut or padded to 7 characters, then one blank.
  const QString subheadings =
      QStringLiteral("\r\n0101.21 -- Reproductores de raza pura.\r\n01.21   Corta\r\n0101.21 Larga");
  // Eight characters make a full line: section, chapter, heading and subheadings are followed by
  // the line's own row, which uses the code with points and two blanks. Chapter 1 prints as "01".
  EXPECT_EQ(fraccionPlaceText(horsePlace(QStringLiteral("01012101"))),
            top + subheadings + QStringLiteral("\r\n0101.21.01  Reproductores de raza pura."));
  // A heading row: it ends with the heading.
  EXPECT_EQ(fraccionPlaceText(horsePlace(QStringLiteral("0101"))), top);
  // Trailing blanks do not count towards the length: "0101" with two blanks is still a heading,
  // not a six-character subheading.
  EXPECT_EQ(fraccionPlaceText(horsePlace(QStringLiteral("0101  "))), top);
  // A subheading row: its subheading rows, no line.
  EXPECT_EQ(fraccionPlaceText(horsePlace(QStringLiteral("010121"))), top + subheadings);
  // A chapter missing from sCapituloSeccion: the place of an empty record.
  FraccionPlace unknown = horsePlace(QStringLiteral("0101"));
  // Names that are missing leave their rows in place, with only the label or the indent, while the
  // chapter number still prints.
  unknown.seccion.clear();
  unknown.seccionNombre.clear();
  unknown.capituloNombre.clear();
  unknown.chapter = 98;
  EXPECT_EQ(fraccionPlaceText(unknown),
            QStringLiteral("SECCION \r\n   \r\nCAPITULO 98\r\n   \r\n0101  ") + unknown.headingDescription);
}

// A note of up to 50 characters stays on one line. A longer one breaks behind the first blank at
// position 50 or later, and that blank stays at the end of the line. The first line starts with "
// - ", the following ones with five blanks, and text without a blank is never split.
TEST(RepFraccionTexts, NoteLinesBreakAtBlanks) {
  struct Case {
    const char* name;
    QString note;
    QString lines;
  };
  // Two cases fix the limit from both sides. With 49 letters the blank is character 50 and breaks
  // the line. With 20 letters, a blank and 30 letters, the blank at 21 is passed over and the one
  // at 52 breaks. In "three lines" the count starts again on the second line, whose blank is
  // character 61.
  const Case cases[] = {
      {"empty", QStringLiteral("   "), QString()},
      {"50 characters", repeated('a', 50), QStringLiteral("   - ") + repeated('a', 50) + kCrLf},
      {"trailing blanks cut", QStringLiteral("Vigente.   "), QStringLiteral("   - Vigente.\r\n")},
      {"51 with a blank at 50", repeated('a', 49) + QStringLiteral(" b"),
       QStringLiteral("   - ") + repeated('a', 49) + QStringLiteral(" \r\n     b\r\n")},
      {"120 without blanks", repeated('x', 120), QStringLiteral("   - ") + repeated('x', 120) + kCrLf},
      {"three lines",
       repeated('A', 49) + QLatin1Char(' ') + repeated('B', 60) + QLatin1Char(' ') + repeated('C', 10),
       QStringLiteral("   - ") + repeated('A', 49) + QStringLiteral(" \r\n     ") + repeated('B', 60) +
           QStringLiteral(" \r\n     ") + repeated('C', 10) + kCrLf},
      // A blank before character 50 does not break; the one at 52 does.
      {"first blank after 50",
       repeated('a', 20) + QLatin1Char(' ') + repeated('b', 30) + QLatin1Char(' ') + QStringLiteral("fin"),
       QStringLiteral("   - ") + repeated('a', 20) + QLatin1Char(' ') + repeated('b', 30) +
           QStringLiteral(" \r\n     fin\r\n")},
  };
  for (const Case& c : cases) EXPECT_EQ(noteLines(c.note), c.lines) << c.name;
}

TEST(RepFraccionTexts, GeneralInformation) {
  EXPECT_EQ(generalInformationText({}, kImportOperation),
            QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Importación.\r\n"));
  EXPECT_EQ(generalInformationText({}, kExportOperation),
            QString::fromUtf8("No requiere ningún tipo de Regulación o Permiso para su Exportación.\r\n"));
  EXPECT_EQ(generalInformationTitle(kImportOperation), QStringLiteral("INFORMACION DE IMPORTACION"));
  EXPECT_EQ(generalInformationTitle(kExportOperation), QStringLiteral("INFORMACION DE EXPORTACION"));
  // The first row has a note of blanks only and so gets no note line. Trailing blanks of a legend
  // are cut, but the leading ones of "  Aviso" are kept. An empty line separates the rows, and
  // none follows the last.
  const std::vector<InformationRow> rows = {
      {QStringLiteral("Permiso previo de SE.   "), QStringLiteral("  ")},
      {QStringLiteral("Certificado zoosanitario."), repeated('n', 49) + QStringLiteral(" fin")},
      {QStringLiteral("  Aviso"), QStringLiteral("Breve")}};
  EXPECT_EQ(generalInformationText(rows, kImportOperation),
            QStringLiteral("Permiso previo de SE.\r\n\r\nCertificado zoosanitario.\r\n   - ") +
                repeated('n', 49) + QStringLiteral(" \r\n     fin\r\n\r\n  Aviso\r\n   - Breve\r\n"));
  // Rows that could not be read are not the absence of rows.
  EXPECT_EQ(unreadInformationText(),
            QString::fromUtf8("No se pudo leer esta información de la base de datos.\r\n"));
  // Kept to 99,999 characters.
  const std::vector<InformationRow> huge(3, {repeated('z', 40000), QString()});
  // Each row gives 40,000 characters and a line end, and two empty lines separate the three,
  // 120,010 characters in all, so the limit does cut.
  EXPECT_EQ(generalInformationText(huge, kExportOperation).size(), 99999);
}

TEST(RepFraccionTexts, ObservationsKeptTo2999) {
  EXPECT_EQ(observationsText({}), QString());
  EXPECT_EQ(observationsText({{QStringLiteral("Cupo anual.   "), QStringLiteral("Vigente.  ")},
                              {QStringLiteral("Sin nota"), QStringLiteral("   ")}}),
            QStringLiteral("Cupo anual.\r\n   - Vigente.\r\n\r\nSin nota\r\n"));
  // Uncut, this would be 3,013 characters: 1,002 for the first text, 1,007 for its note, 2 for the
  // empty line and 1,002 for the last text. The limit takes off the final line end and 12 of the
  // letters p.
  const QString text =
      observationsText({{repeated('o', 1000), repeated('n', 1000)}, {repeated('p', 1000), {}}});
  // ASSERT ends the test here, so a text of the wrong length is not compared any further.
  ASSERT_EQ(text.size(), 2999);
  EXPECT_TRUE(text.startsWith(repeated('o', 1000) + QStringLiteral("\r\n   - ") + repeated('n', 1000)));
}

TEST(RepFraccionTexts, RatesAndFlags) {
  // Zero prints as "Ex." however many decimals it was written with; other rates lose their
  // trailing zeros.
  EXPECT_EQ(tradingCompanyRate(Decimal::fromStringOr0(u"0")), QStringLiteral("Ex."));
  EXPECT_EQ(tradingCompanyRate(Decimal::fromStringOr0(u"0.0000")), QStringLiteral("Ex."));
  EXPECT_EQ(tradingCompanyRate(Decimal::fromStringOr0(u"2.5000")), QStringLiteral("2.5"));
  EXPECT_EQ(tradingCompanyRate(Decimal::fromStringOr0(u"12.25")), QStringLiteral("12.25"));
  EXPECT_EQ(aplicaIepsText(QStringLiteral("S")), QStringLiteral("SI"));
  // Only the capital "S" counts as yes; a small "s", a blank and an empty field all mean "NO".
  for (const char* other : {"N", "", "s", " "})
    EXPECT_EQ(aplicaIepsText(QString::fromLatin1(other)), QStringLiteral("NO")) << other;
}

TEST(RepFraccionTexts, BandOrder) {
  using S = FraccionSection;
  // These bands come first in every report, even when no table has a row. For the information
  // bands the number is the kind of operation, 1 or 2, not a row index.
  const std::vector<FraccionBand> always = {{S::Place},
                                            {S::Rates},
                                            {S::InformationHeading, 1},
                                            {S::Information, 1},
                                            {S::InformationHeading, 2},
                                            {S::Information, 2}};

  // No rows anywhere: no section heading; IEPS rows without APLICAIEPS print nothing.
  FraccionShape empty;
  // Two rows with the flag left unset: the count alone must not bring up the IEPS heading.
  empty.ieps = 2;
  std::vector<FraccionBand> expected = always;
  expected.push_back({S::UpdateDate});
  EXPECT_EQ(fraccionBands(empty), expected);

  FraccionShape full;
  full.treaties = 2;
  // Each ground is a date text and whether it has a second part. Its band index is the position in
  // this whole list, so the legal basis below starts at 1, as 0 went to TIPAT. The ground of
  // 30/11/18 has a second part too, but TIPAT prints no band for it.
  full.grounds = {{QStringLiteral("30/11/18"), true},
                  {QStringLiteral("30/06/20"), true},
                  {QStringLiteral("01/01/21"), false}};
  full.prosec = full.regulations = full.prices = full.trading = full.prior = full.rules = 1;
  full.countervailing = full.quotas = full.temporary = full.aladi = 1;
  // Two rows here and among the treaties show that the heading appears once and the index counts
  // up from 0.
  full.ieps = 2;
  full.aplicaIeps = true;
  full.observations = true;
  expected = always;
  expected.insert(
      expected.end(),
      {{S::TreatiesHeading},
       {S::Treaty, 0},
       {S::Treaty, 1},
       // The ground of 30/11/18 under TIPAT only; the others with their second part when they have one.
       {S::TipatHeading},
       {S::Tipat, 0},
       {S::LegalBasisHeading},
       {S::LegalBasis, 1},
       {S::LegalBasisSecond, 1},
       {S::LegalBasis, 2},
       {S::ProsecHeading},
       {S::Prosec, 0},
       {S::RegulationsHeading},
       {S::Regulation, 0},
       {S::PricesHeading},
       {S::Price, 0},
       {S::TradingHeading},
       {S::Trading, 0},
       {S::PriorHeading},
       {S::Prior, 0},
       {S::RulesHeading},
       {S::Rule, 0},
       {S::CountervailingHeading},
       {S::Countervailing, 0},
       {S::QuotasHeading},
       {S::Quota, 0},
       {S::TemporaryHeading},
       {S::Temporary, 0},
       {S::AladiHeading},
       {S::Aladi, 0},
       {S::IepsHeading},
       {S::Ieps, 0},
       {S::Ieps, 1},
       {S::Observations},
       {S::UpdateDate}});
  EXPECT_EQ(fraccionBands(full), expected);

  // Every ground dated 30/11/18: both headings, none of them under the legal basis.
  FraccionShape tipatOnly;
  // The two TIPAT bands are alike although only one ground has a second part. Any ground at all
  // brings both headings, so the legal basis heading stands over no rows here.
  tipatOnly.grounds = {{QStringLiteral("30/11/18"), true}, {QStringLiteral("30/11/18"), false}};
  expected = always;
  expected.insert(expected.end(),
                  {{S::TipatHeading}, {S::Tipat, 0}, {S::Tipat, 1}, {S::LegalBasisHeading}, {S::UpdateDate}});
  EXPECT_EQ(fraccionBands(tipatOnly), expected);

  // No ground of 30/11/18: the TIPAT heading over no rows.
  FraccionShape legalOnly;
  // The mirror case: the date alone decides the section, and the index is 0 because this ground is
  // the first in the list.
  legalOnly.grounds = {{QStringLiteral("30/06/20"), false}};
  expected = always;
  expected.insert(expected.end(),
                  {{S::TipatHeading}, {S::LegalBasisHeading}, {S::LegalBasis, 0}, {S::UpdateDate}});
  EXPECT_EQ(fraccionBands(legalOnly), expected);
}
