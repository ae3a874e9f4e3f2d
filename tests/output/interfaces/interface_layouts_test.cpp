/*
 * Checks the line builders of the interface files without a database: hand-made rows and options
 * go in, and the returned lines are compared as text. Expected lines are spelled once with | and
 * converted by withSeparator for the comma run. Rates arrive as strings, either numbers or words
 * such as Ex. and EXCL, and the general import rate is what several treaty and ALADI lines fall
 * back on or discount. The layouts differ in rounding, codes and blank dates, so a result for one
 * does not carry over to another.
 */
#include "output/interfaces/interface_layouts.h"

#include <gtest/gtest.h>

#include "platform/text_line_writer.h"

namespace orvek::output::interfaces {
namespace {

// Works on its own copy. Each | is replaced, so an expected text must not hold one as data; commas
// inside a text stay and look just like separators in the comma run.
QStringList withSeparator(QStringList lines, QChar separator) {
  for (QString& l : lines) l.replace(u'|', separator);
  return lines;
}

// The unit has a trailing blank that the written lines lack. The closing "00" is the NICO, which
// joins the code when bandSub is set: 01012101 becomes 0101210100.
MexLineRow horses() {
  return {"01012101", "15/03/95", "CBZ ", "15.00", "7", "Caballos, vivos\r\nde raza", "00"};
}

TEST(InterfaceLayouts, Interfaz1And3WriteEveryFactOnItsOwnLine) {
  // Both Ex. and Ex are written as 0, and EXCL as the general import rate 15.00. The blank GTM
  // date becomes 2000-00-00.
  const std::vector<TreatyRow> treaties{{"USA", "Ex.", "01/01/94", ""}, {"EMU", "5", "01/07/00", ""},
                                        {"JPN", "Ex.", "01/04/05", ""}, {"BOL", "EXCL", "01/01/95", ""},
                                        {"CHE", "3.5", "01/07/01", ""}, {"GTM", "Ex", "  ", ""},
                                        {"MEX", "EXCL", "01/01/94", ""}};
  const std::vector<ProsecRow> prosec{
      {"XIXa", "02/01/03", "2", "", ""}, {"IV", "02/01/03", "0", "", ""}, {"XXX", "", "5", "", ""}};
  // The discount comes from the third field, not from the text: BRA gives 15.00 x 0.67 = 10.05,
  // where its text 15.5 would give 12.675. ARG gives 15.00 x 0.80 = 12. PRY and URY, with EXCL and
  // a negative text, get the full 15.00.
  const std::vector<AladiRow> aladi{{"ARG", "20", "20.00", "01/01/99"},
                                    {"PRY", "EXCL", "0.00", "01/01/99"},
                                    {"URY", "-2", "-2.00", "01/01/99"},
                                    {"BRA", "15.5", "33.00", "01/01/99"}};
  const QString d = QStringLiteral("Caballos, vivos\r\nde raza");
  for (QChar sep : {QChar(u'|'), QChar(u',')}) {
    Interfaz13Options options;
    options.separator = sep;
    options.bandSub = true;
    // Interfaz 1 writes no line for BOL and gives EMU the general 15.00 although its row says 5.
    // Interfaz 3 below writes BOL at 15.00 and EMU at 5.
    EXPECT_EQ(
        interfaz13Lines(Interfaz13::Interfaz1, options, horses(), treaties, prosec, aladi),
        withSeparator(
            {"0101210100|1995-03-15|CBZ|IGI||15.00|" + d, "0101210100|1995-03-15|CBZ|EXP||7|" + d,
             "0101210100|1994-01-01|CBZ|TLCAN|USA|0|" + d, "0101210100|2000-07-01|CBZ|TLCUE|EMU|15.00|" + d,
             "0101210100|2005-04-01|CBZ|TRATADO|JPN|0|" + d, "0101210100|2001-07-01|CBZ|TLCAELC|CHE|3.5|" + d,
             "0101210100|2000-00-00|CBZ|TRATADO|GTM|0|" + d, "0101210100|1994-01-01|CBZ|TLCAN|MEX|15.00|" + d,
             "0101210100|2003-01-02|CBZ|PROSEC|XIXa|2|" + d, "0101210100|2003-01-02|CBZ|PROSEC|IV|0|" + d,
             "0101210100|2000-00-00|CBZ|PROSEC|XXX|5|" + d, "0101210100|1999-01-01|CBZ|ALADI|ARG|12|" + d,
             "0101210100|1999-01-01|CBZ|ALADI|PRY|15.00|" + d,
             "0101210100|1999-01-01|CBZ|ALADI|URY|15.00|" + d,
             "0101210100|1999-01-01|CBZ|ALADI|BRA|10.05|" + d},
            sep));
    options.bandSub = false;
    // Adds the MEX line at rate 0 dated 2002-12-31. It does not come from the MEX row, whose EXCL
    // and 1994 date would read 15.00 and 1994-01-01; Interfaz 3 writes nothing for that row.
    options.incluirTlcMex = true;
    // mid(2) skips the general import and export lines. Interfaz 3 has its own party codes, such
    // as EUA for USA, SUI for CHE and PAR for PRY, and splits the sector XIXa into XIX-A.
    EXPECT_EQ(
        interfaz13Lines(Interfaz13::Interfaz3, options, horses(), treaties, prosec, aladi).mid(2),
        withSeparator(
            {"01012101|2002-12-31|CBZ|TLC|MEX|0|" + d, "01012101|1994-01-01|CBZ|TLC|EUA|0|" + d,
             "01012101|2000-07-01|CBZ|TLCUE|CUE|5|" + d, "01012101|2005-04-01|CBZ|TLCJAP|JAP|0|" + d,
             "01012101|1995-01-01|CBZ|TLCBOL|BOL|15.00|" + d, "01012101|2001-07-01|CBZ|TLCAELC|SUI|3.5|" + d,
             "01012101|2000-00-00|CBZ|TLCGSH|GUA|0|" + d, "01012101|2003-01-02|CBZ|PROSEC|XIX-A|2|" + d,
             "01012101|2003-01-02|CBZ|PROSEC|IV|0|" + d, "01012101|2000-00-00|CBZ|PROSEC|XXX|5|" + d,
             "01012101|1999-01-01|CBZ|TRATADO|ARG|12|" + d, "01012101|1999-01-01|CBZ|TRATADO|PAR|15.00|" + d,
             "01012101|1999-01-01|CBZ|TRATADO|URY|15.00|" + d,
             "01012101|1999-01-01|CBZ|TRATADO|BRA|10.05|" + d},
            sep));
  }
  // The general tariff is on by default, so its import and export lines remain although rows for
  // the other sections are passed in.
  Interfaz13Options onlyGeneral;
  onlyGeneral.tlc = onlyGeneral.prosec = onlyGeneral.aladi = false;
  const QStringList two =
      interfaz13Lines(Interfaz13::Interfaz1, onlyGeneral, horses(), treaties, prosec, aladi);
  ASSERT_EQ(two.size(), 2);
  EXPECT_TRUE(two[0].contains(u"|IGI|"));
}

// The three North American partners share the TLCAN treaty code; every other
// partner keeps its own. One row per partner, so that a partner dropped from the
// rule writes its own code and fails its row.
TEST(InterfaceLayouts, NorthAmericanPartnersShareTheTlcanCode) {
  struct Case {
    const char* pais;
    const char* interfaz1;  // kind|party of the treaty line
    const char* interfaz3;  // kind|party; empty: Interfaz 3 writes no line
    const char* interfaz5;  // code|party of the T record
  };
  const Case cases[] = {
      {"USA", "TLCAN|USA", "TLC|EUA", "TLCAN|USA"},
      {"CAN", "TLCAN|CAN", "TLC|CAN", "TLCAN|CAN"},
      {"MEX", "TLCAN|MEX", "", "TLCAN|MEX"},
      {"ISR", "TLCISR|ISR", "TLCISR|ISR", "TLCISR|ISR"},
  };
  Interfaz13Options onlyTreaties;
  onlyTreaties.tarifaGeneral = onlyTreaties.prosec = onlyTreaties.aladi = false;
  // Takes two neighbouring fields, counted from zero. A line that was not written gives a null
  // string, which equals the empty text expected for MEX; the size check keeps the index in range.
  auto kindAndParty = [](const QStringList& lines, int line, int first) {
    return lines.size() > line ? lines[line].section(u'|', first, first + 1) : QString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pais);
    const std::vector<TreatyRow> treaty{{QString::fromLatin1(c.pais), "5", "01/01/94", ""}};
    EXPECT_EQ(
        kindAndParty(interfaz13Lines(Interfaz13::Interfaz1, onlyTreaties, horses(), treaty, {}, {}), 0, 3),
        QString::fromLatin1(c.interfaz1));
    EXPECT_EQ(
        kindAndParty(interfaz13Lines(Interfaz13::Interfaz3, onlyTreaties, horses(), treaty, {}, {}), 0, 3),
        QString::fromLatin1(c.interfaz3));
    Interfaz5Sections s;
    s.treaties = {{"01012101", QString::fromLatin1(c.pais), "01/01/94", "5.00"}};
    const Interfaz5Row row{"01012101", "Caballos", "15/03/95", "15.50", "7.50", "CBZ", "00"};
    EXPECT_EQ(kindAndParty(interfaz5Lines({}, row, s), 1, 2), QString::fromLatin1(c.interfaz5));
  }
}

TEST(InterfaceLayouts, Interfaz2GivesEachFactItsOwnFields) {
  const Interfaz2Row row{"0101.21.01", "Caballos, vivos de raza", "CBZ", "15.00", "7", "01012101", "00"};
  // A blank DOF is written as its stored eight characters, as Interfaz 5 reads the field.
  const std::vector<ProsecRow> prosec{{"XIXa", "02/01/03", "", "5.50", "Industria, diversa "},
                                      {"ZZ", "02/01/03", "", "0.00", ""},
                                      {"IV", "", "", "3", "Juguetes"},
                                      {"XX", "    ", "", "1", ""}};
  const std::vector<AladiRow> aladi{{"ARG", "20", "20.00", "01/01/99 "}, {"PRY", "EXCL", "0.00", "01/01/99"}};
  const std::vector<TreatyRow> treaties{{"USA", "Ex.", "01/01/94", "-1.00"},
                                        {"JPN", "5", "01/04/05", "5.00"}};
  const std::vector<HistoryRow> history{{"01/01/02", "20"}};
  const std::vector<DutyRow> duties{
      {"Tubos", "CHN", "Acme, S.A.", "30.000000000", "05/05/05", "0.150000000"}};
  for (QChar sep : {QChar(u'|'), QChar(u',')}) {
    Interfaz2Options options;
    options.separator = sep;
    options.bandSub = true;
    // These records have no tag, so order and fields alone tell them apart. Detail rates lose
    // trailing zeros (5.50 to 5.5, 0.150000000 to 0.15) while the main line keeps 15.00. An ALADI
    // line ends with the discount and the reduced rate: 20, then 15.00 x 0.80 = 12. For USA the
    // text Ex. fills both rate fields, not its -1.00.
    EXPECT_EQ(interfaz2Lines(options, row, prosec, aladi, treaties, history, duties),
              withSeparator(
                  {"0101.21.0100|Caballos, vivos de raza|CBZ|15.00|7",
                   "0101.21.0100|XIXa|Industria, diversa|02/01/03|5.5", "0101.21.0100|ZZ||02/01/03|0",
                   "0101.21.0100|IV|Juguetes|        |3", "0101.21.0100|XX||        |1",
                   "0101.21.0100|ARG|ALADI ARG|01/01/99|20|12", "0101.21.0100|PRY|ALADI PRY|01/01/99|0|15.00",
                   "0101.21.0100|USA|TLC USA|01/01/94|Ex.|Ex.", "0101.21.0100|JPN|TLC JPN|01/04/05|5|5",
                   "0101.21.0100|01/01/02|20", "0101.21.0100|Tubos|CHN|Acme, S.A.|30|05/05/05|0.15"},
                  sep));
  }
}

TEST(InterfaceLayouts, InnovaRecordsWriteZeroAsMinusOneCent) {
  const InnovaRow row{"01012101", "15/03/95", "Kg", "0.00", "0", "Caballos, vivos", "2", "00"};
  const std::vector<ProsecRow> prosec{{"XIXa", "", "", "0.00", ""}, {"IV", "", "", "5.50", ""}};
  InnovaOptions options;
  options.registro100 = options.registro110 = true;
  for (QChar sep : {QChar(u'|'), QChar(u',')}) {
    options.separator = sep;
    // The comma of the description becomes a blank even in the | file, hence two blanks before
    // vivos. Import 0.00, export 0 and treaty Ex. all turn into -0.01.
    EXPECT_EQ(innovaLines(options, row, QStringLiteral("Ex."), prosec),
              withSeparator({"100|01012101| Caballos  vivos|Kg|||-0.01|-0.01|-0.01||2|", "110|XIXa|-0.01||",
                             "110|IV|5.5||"},
                            sep));
  }
  // The loop left a comma in options, and the lines below expect |.
  options.separator = u'|';
  InnovaRow rated = row;
  rated.advImpoNum = QStringLiteral("15.00");
  rated.advExpoNum = QStringLiteral("7");
  // Ex without its full stop is written as it stands, unlike Ex. above.
  EXPECT_EQ(innovaLines(options, rated, QStringLiteral("Ex"), {}),
            QStringList{"100|01012101| Caballos  vivos|Kg|||15.00|Ex|7||2|"});
  // No treaty rate leaves the field empty, which stays distinct from the -0.01 of a zero rate.
  EXPECT_EQ(innovaLines(options, rated, std::nullopt, {}),
            QStringList{"100|01012101| Caballos  vivos|Kg|||15.00||7||2|"});
  options.registro100 = false;
  EXPECT_EQ(innovaLines(options, rated, std::nullopt, prosec),
            (QStringList{"110|XIXa|-0.01||", "110|IV|5.5||"}));
}

TEST(InterfaceLayouts, Interfaz5WritesEverySectionInOrder) {
  const Interfaz5Row row{"01012101", "Caballos", "15/03/95", "15.50", "7.50", "CBZ", "00"};
  Interfaz5Sections s;
  // A negative rate stands for the general one: JPN gets 15.50 rounded to 16. EMU rounds from 2.50
  // to 3.
  s.treaties = {{"01012101", "USA", "01/01/94", "0.00"},
                {"01012101", "JPN", "01/04/05", "-1.00"},
                {"01012101", "EMU", "01/07/00", "2.50"}};
  // The discount applies to the rounded general rate: 16 x 0.67 = 10.72, where 15.50 would give
  // 10.385. The negative rate of PRY, however, yields the general rate unrounded, 15.50.
  s.aladi = {{"01012101", "ARG", "01/01/99", "33.00"}, {"01012101", "PRY", "01/01/99", "-1.00"}};
  // The P record splits off the small letter of the sector: a for XIXa, a blank for IV.
  s.prosec = {{"XIXa", "02/01/03", "Ex."}, {"IV", "02/01/03", "5"}};
  s.reglas = {"Cambio de capitulo"};
  // The first duty shows its amount, cut from 12.75 to 12; the second has a zero amount and shows
  // its percentage, 30.
  s.duties = {{"Tubos", "CHN", "Acme", "12.750000000", "0.000000000", "05/05/05"},
              {"Tubos", "CHN", "Otra", "0.000000000", "30.000000000", "05/05/05"}};
  s.quotas = {{"USA", "01/01/03", "Cupo anual"}};
  // Rate 0.0000 is written as Ex, while 5.0000 keeps its four places.
  s.border = {{"5", "I", "15/05/98", "31/12/05", "0.0000"}, {"3", "II", "15/05/98", "31/12/05", "5.0000"}};
  s.regulations = {{"NOM-001", "SE", "Acuerdo", "Siempre", "01/01/04"},
                   {"AVISO", "SA", "Otro", "", "01/01/04"}};
  s.prices = {{"Precio del caballo", "01/01/06", "1500"}};
  // Three annexes give O records numbered 1, 2 and 5, so the number is a code and not a running
  // count.
  s.anexos = {"ANEXO 17", "ANEXO 10", "ANEXO 3"};
  // Code and ESPECIFICO are joined without a dot, 0101.21.0010. Free becomes 0 and 2.5% loses its
  // sign.
  s.usLines = {{"0101.21.00", "10", "Horses, purebred", "Free", "No."},
               {"0101.29.00", "", "Other", "2.5%", "No."}};
  Interfaz5Options options;
  for (QChar sep : {QChar(u'|'), QChar(u',')}) {
    options.separator = sep;
    options.bandSub = true;
    // The NICO goes on the G and T records only; from P on, the Mexican records use the plain
    // 01012101 even with bandSub.
    EXPECT_EQ(interfaz5Lines(options, row, s),
              withSeparator({"G|0101210100|Caballos|15/03/1995|16|8|CBZ",
                             "T|0101210100|TLCAN|USA|01/01/1994|0",
                             "T|0101210100|TLCJPN|JPN|01/04/2005|16",
                             "T|0101210100|TLCEMU|EMU|01/07/2000|3",
                             "T|0101210100|ALADI|ARG|01/01/1999|10.72",
                             "T|0101210100|ALADI|PRY|01/01/1999|15.50",
                             "P|01012101|XIXa|a|02/01/2003|Ex.",
                             "P|01012101|IV| |02/01/2003|5",
                             "R|01012101|Cambio de capitulo",
                             "C|01012101|Tubos|CHN|Acme|12|05/05/2005",
                             "C|01012101|Tubos|CHN|Otra|30|05/05/2005",
                             "U|01012101|USA|01/01/2003|Cupo anual|Cupo anual",
                             "F|01012101|FFN|FRANJA FRONTERIZA NORTE|15/05/1998|31/12/2005|Ex",
                             "F|01012101|RF|REGION FRONTERIZA|15/05/1998|31/12/2005|5.0000",
                             "N|01012101|NOM-001|SUJETO A NOM-001|01/01/2004",
                             "D|01012101|SE|Acuerdo|Siempre|01/01/2004",
                             "D|01012101|SA|Otro||01/01/2004",
                             "E|01012101|USA||1500|Precio del caballo|01/01/2006",
                             "O|01012101|1|TRANSITO INTERNACIONAL",
                             "O|01012101|2|PADRON SECTORIAL",
                             "O|01012101|5|ADICIONALES",
                             "H|0101.21.0010|Horses, purebred|01/01/2040|0|No.|||",
                             "H|0101.29.00|Other|01/01/2040|2.5|No.|||"},
                            sep));
  }
  // A bare SUPRIMIDA, trailing blanks ignored, drops the row together with all its filled
  // sections. Further words after it keep the row.
  Interfaz5Row derogated = row;
  derogated.descripcion = QStringLiteral("SUPRIMIDA   ");
  EXPECT_FALSE(interfaz5Writes(derogated));
  EXPECT_TRUE(interfaz5Lines(options, derogated, s).isEmpty());
  derogated.descripcion = QStringLiteral("SUPRIMIDA por decreto");
  EXPECT_TRUE(interfaz5Writes(derogated));
}

TEST(InterfaceLayouts, Interfaz5RoundsHalvesAwayFromZero) {
  // 14.50 separates rounding away from zero (15) from rounding to even (14); 15.50 gives 16 either
  // way.
  Interfaz5Row row{"01012101", "X", "", "14.50", "-1.00", "", ""};
  Interfaz5Sections s;
  // 20 percent off the rounded 15 is 12; off 14.50 it would be 11.6. The blank date leaves six
  // blanks before 2000.
  s.aladi = {{"01012101", "ARG", "", "20.00"}};
  s.treaties = {{"01012101", "USA", "", "12.995000000"}};
  const QStringList lines = interfaz5Lines({}, row, s);
  EXPECT_EQ(lines[0], QStringLiteral("G|01012101|X|      2000|15|-1|"));
  EXPECT_EQ(lines[1], QStringLiteral("T|01012101|TLCAN|USA|      2000|13"));
  EXPECT_EQ(lines[2], QStringLiteral("T|01012101|ALADI|ARG|      2000|12"));
}

TEST(InterfaceLayouts, UsLayoutsQuoteOnlyTheirFieldsInCsv) {
  const UsGeneralRow general{"0101.21.00", "10", "Horses, \"pure\"", "No.", "6.8\u00a2/kg", "Free", "20%"};
  // Here ESPECIFICO follows a dot, 0101.21.00.10, unlike in the H records of Interfaz 5.
  EXPECT_EQ(usGeneralLine(u'|', general),
            QStringLiteral("0101.21.00.10|Horses, \"pure\"|No.|6.8\u00a2/kg|Free|20%"));
  EXPECT_EQ(
      usGeneralLine(u',', general),
      QStringLiteral("\"0101.21.00.10\",\"Horses, \"pure\"\",\"No.\",\"6.8\u00a2/kg\",\"Free\",\"20%\""));
  // The accented letter must be the single byte F3, not its two UTF-8 bytes, and the line must end
  // in CR LF.
  EXPECT_EQ(platform::textFileLine(usGeneralHeader()),
            QByteArray("Fraccion,Descripci\xf3n,Unidad,Rate 1,TLC,Rate 2\r\n"));
  const UsInnovaRow innova{"0101.21.00", "00", "Horses, purebred", "No.", "0101.21"};
  EXPECT_EQ(usInnovaLine(u'|', innova),
            QStringLiteral("0101.21.00| Horses  purebred||||No.|||0101.21||00|||||||"));
  // In the comma form the two codes, the unit and 00 are quoted. The description needs no quotes,
  // its comma having become a blank, and empty fields stay bare.
  EXPECT_EQ(usInnovaLine(u',', innova),
            QStringLiteral("\"0101.21.00\", Horses  purebred,,,,\"No.\",,,\"0101.21\",,\"00\",,,,,,,"));
}

}  // namespace
}  // namespace orvek::output::interfaces
