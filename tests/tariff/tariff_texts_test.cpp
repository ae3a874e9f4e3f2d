/*
 * Pins the exact texts that the tariff window composes: tooltips, wrapped notes, the legend of a
 * code, the general information and decimal numbers. The functions take plain values or filled
 * structures, so no database is needed and each case compares a whole result, including blanks and
 * line ends. The general information is built on a head made by headLine(), and its notes have the
 * form that wrapNote() gives them. Expected texts are cut from the input by position where the
 * place of a break matters.
 */
#include "tariff/tariff_texts.h"

#include <gtest/gtest.h>

namespace orvek::tariff {
namespace {

// Every expected line end is CR and LF; a bare line feed would fail the comparisons.
const QString CRLF = QStringLiteral("\r\n");

// A text of `n` characters without blanks.
QString word(int n, char c = 'x') { return QString(n, QLatin1Char(c)); }

// `n` characters with blanks at the given positions (1-based).
QString withBlanks(int n, std::initializer_list<int> blanks) {
  // Positions count from 1 and the string's index from 0, so p - 1 is needed: a blank at 101 lands
  // at index 100. A position must lie between 1 and n.
  QString s = word(n);
  for (int p : blanks) s[p - 1] = QLatin1Char(' ');
  return s;
}

TEST(DescriptionTooltip, WrapsAfterTheFirstBlankPastEachHundred) {
  struct Case {
    const char* name;
    QString description;
    QString expected;
  };
  // The case adds three blanks to these 100 characters. They must disappear without causing a
  // break, although the first of them stands at 101.
  const QString hundred = word(100);
  // left(101) includes the blank, so the blank stays at the end of the first line and the next one
  // starts with character 102.
  const QString d105 = withBlanks(105, {101});
  // The blank at 199 lies before the second limit of 200 and is passed over in favour of 201.
  // Counting 100 from the break at 120 would give 220 and break at 230 instead, so this input
  // tells the two rules apart. No third break follows, because the text ends before 300.
  const QString d250 = withBlanks(250, {50, 120, 150, 199, 201, 230});
  const std::vector<Case> cases = {
      {"short", QStringLiteral("CABALLOS VIVOS   "), QStringLiteral("CABALLOS VIVOS")},
      {"exactly 100", hundred + QStringLiteral("   "), hundred},
      {"blank at 101", d105, d105.left(101) + CRLF + d105.mid(101)},
      {"no blank after 100", word(180), word(180)},
      // breaks after 120 (first blank past 100) and 201 (first blank past 200);
      // the limit counts from the start of the description, not from the break.
      {"counted from the start", d250, d250.left(120) + CRLF + d250.mid(120, 81) + CRLF + d250.mid(201)},
  };
  for (const Case& c : cases) EXPECT_EQ(descriptionTooltip(c.description), c.expected) << c.name;
}

// An empty NICO takes its gap with it, leaving three blanks and not six between code and
// description. Trailing blanks of the code and the description are dropped, and the two line ends
// leave an empty line before the text that follows.
TEST(HeadLine, HoldsTheNicoBetweenThreeBlankGaps) {
  EXPECT_EQ(headLine(QStringLiteral("0101.21.01 "), QString(), QStringLiteral("Caballos  ")),
            QStringLiteral("0101.21.01   Caballos\r\n\r\n"));
  EXPECT_EQ(headLine(QStringLiteral("0101.21.01"), QStringLiteral("01"), QStringLiteral("Caballos")),
            QStringLiteral("0101.21.01   01   Caballos\r\n\r\n"));
}

TEST(WrapNote, BreaksAtBlanksFortyFiveCharactersApart) {
  struct Case {
    const char* name;
    QString note;
    QString expected;
  };
  // The blank at 10 must not cause a break, since the note fits on one line.
  const QString n45 = withBlanks(45, {10});
  const QString n46 = word(46);
  // The first line ends at 50, the first blank from 45 on. The next blank at least 45 further,
  // from 95 on, is at 98. The middle line covers characters 50 to 98 and so repeats the blank at
  // 50, while the last one starts at 99.
  const QString n120 = withBlanks(120, {50, 98});
  // A blank exactly at 45 already counts as a place to break. Character 45 then appears twice, at
  // the end of the first line and after the indent of the second.
  const QString n60 = withBlanks(60, {45});
  const std::vector<Case> cases = {
      {"45 characters on one line", n45, QStringLiteral("   - ") + n45 + CRLF},
      {"46 without a blank", n46, QStringLiteral("   - ") + n46 + CRLF},
      {"blanks at 50 and 98", n120,
       QStringLiteral("   - ") + n120.mid(0, 50) + CRLF + QStringLiteral("     ") + n120.mid(49, 49) + CRLF +
           QStringLiteral("     ") + n120.mid(98) + CRLF},
      // the continuation starts with the blank the first line ended on
      {"blank at 45", n60,
       QStringLiteral("   - ") + n60.left(45) + CRLF + QStringLiteral("     ") + n60.mid(44) + CRLF},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapNote(c.note), c.expected) << c.name;
}

// The section comes padded with blanks, as a fixed-width column would give it; the legend must
// show it as "SECCION I" without them.
LegendData chapterData(const QString& code) {
  LegendData d;
  d.code = code;
  d.seccion = QStringLiteral("I   ");
  d.seccionNombre = QStringLiteral("Animales vivos y productos del reino animal");
  d.capituloNombre = QStringLiteral("Animales vivos");
  return d;
}

TEST(BuildLegend, FollowsTheCodeLength) {
  const QString head = QStringLiteral(
      " SECCION I\r\n   Animales vivos y productos del reino animal\r\nCAPITULO 01\r\n   Animales "
      "vivos\r\n\r\n");
  struct Case {
    const char* name;
    LegendData data;
    QString expected;
  };
  // The cases grow from one another by copying: the line starts as the heading, and the NICO case
  // as the line. A value changed in an earlier one therefore reaches the later ones, and its
  // expected text must change too.
  LegendData chapter = chapterData(QStringLiteral("01"));
  chapter.headingDescription = QStringLiteral("Animales vivos.");
  LegendData heading = chapterData(QStringLiteral("0101"));
  heading.headingDescription = QStringLiteral("Caballos, asnos, mulos y burdéganos, vivos.");
  LegendData line = heading;
  line.code = QStringLiteral("01012101");
  line.subheadings = {{QStringLiteral("0101.21"), QStringLiteral("-- Reproductores de raza pura.  ")}};
  line.line = {QStringLiteral("0101.21.01"), QStringLiteral("Reproductores de raza pura.")};
  LegendData nico = line;
  nico.nico = QStringLiteral("00");
  nico.nicoFraccionPunto = QStringLiteral("0101.21.01");
  nico.nicoCode = QStringLiteral("00");
  nico.nicoDescripcion = QStringLiteral("Reproductores de raza pura.");
  // Only the code is filled, so the 99 in the expected text can come from nothing but its first
  // two characters. The legend keeps its headings even when the names are empty.
  LegendData missingChapter;
  missingChapter.code = QStringLiteral("9901");
  const std::vector<Case> cases = {
      {"chapter", chapter, head + QStringLiteral("01  Animales vivos.")},
      {"heading", heading, head + QStringLiteral("0101  Caballos, asnos, mulos y burdéganos, vivos.")},
      {"line", line,
       head + QStringLiteral(
                  "0101  Caballos, asnos, mulos y burdéganos, vivos.\r\n0101.21 -- Reproductores de raza "
                  "pura.\r\n0101.21.01 Reproductores de raza pura.")},
      {"line with NICO", nico,
       head + QStringLiteral(
                  "0101  Caballos, asnos, mulos y burdéganos, vivos.\r\n0101.21 -- Reproductores de raza "
                  "pura.\r\n0101.21.01 Reproductores de raza pura.\r\n0101.21.01 00 Reproductores de "
                  "raza pura.")},
      // blanks inside a piece stay; only the target's trailing blanks go
      {"chapter not found", missingChapter,
       QStringLiteral(" SECCION \r\n   \r\nCAPITULO 99\r\n\r\n\r\n9901  ")},
  };
  for (const Case& c : cases) EXPECT_EQ(buildLegend(c.data), c.expected) << c.name;
}

// The code takes seven characters and one blank follows: 0101.2 has six and gets a second blank,
// while 0101.21.9 has nine and loses its last two. The descriptions thus start in the same column.
TEST(BuildLegend, PadsOrCutsSubheadingCodesToSevenCharacters) {
  LegendData d = chapterData(QStringLiteral("010121"));
  d.subheadings = {{QStringLiteral("0101.2"), QStringLiteral("A")},
                   {QStringLiteral("0101.21.9"), QStringLiteral("B")}};
  const QString legend = buildLegend(d);
  EXPECT_TRUE(legend.endsWith(QStringLiteral("\r\n0101.2  A\r\n0101.21 B"))) << legend.toStdString();
}

TEST(BuildGeneralInformation, ListsImportExportAndObservations) {
  const QString head =
      headLine(QStringLiteral("0101.21.01"), QStringLiteral("00"), QStringLiteral("Caballos"));
  struct Case {
    const char* name;
    GeneralInfoData data;
    QString expected;
  };
  // An empty note is treated differently by kind: a permit without a note gets no note line, but
  // the observation "Segunda." still gets its dash with nothing after it.
  GeneralInfoData full;
  full.imports = {{QStringLiteral("Permiso previo de SE."), QString()},
                  {QStringLiteral("Certificado zoosanitario.  "), QStringLiteral("Ver acuerdo.")}};
  full.exports = {{QStringLiteral("Aviso automático."), QString()}};
  full.observations = {{QStringLiteral("Cupo anual."), QStringLiteral("Nota de cupo.")},
                       {QStringLiteral("Segunda."), QString()}};
  // Reads that failed: their kinds are unknown, never "no permit required".
  GeneralInfoData importsUnread;
  // The flag replaces the sentence for an empty list in its own section only; the exports are
  // still listed normally.
  importsUnread.importsUnread = true;
  importsUnread.exports = full.exports;
  GeneralInfoData allUnread;
  // The observations section is left out when there are no rows, as in the first case, but it must
  // appear with the message when its read failed.
  allUnread.importsUnread = allUnread.exportsUnread = allUnread.observationsUnread = true;
  const QString unread = QString::fromUtf8("No se pudo leer esta información de la base de datos.\r\n");
  const std::vector<Case> cases = {
      {"no rows",
       {},
       head + QStringLiteral(
                  "        INFORMACION DE IMPORTACION \r\n\r\nNo requiere ningún tipo de Regulación o "
                  "Permiso para su Importación.\r\n\r\n        INFORMACION DE EXPORTACION \r\n\r\nNo "
                  "requiere ningún tipo de Regulación o Permiso para su Exportación.\r\n")},
      {"every kind", full,
       head + QStringLiteral(
                  "        INFORMACION DE IMPORTACION \r\n\r\nPermiso previo de SE.\r\n\r\nCertificado "
                  "zoosanitario.\r\n   - Ver acuerdo.\r\n\r\n        INFORMACION DE EXPORTACION "
                  "\r\n\r\nAviso automático.\r\n\r\n        OBSERVACIONES \r\n\r\nCupo anual.\r\n   - "
                  "Nota de cupo.\r\n\r\nSegunda.\r\n   - \r\n")},
      {"imports unread", importsUnread,
       head + QStringLiteral("        INFORMACION DE IMPORTACION \r\n\r\n") + unread +
           QStringLiteral("\r\n        INFORMACION DE EXPORTACION \r\n\r\nAviso automático.\r\n")},
      {"nothing read", allUnread,
       head + QStringLiteral("        INFORMACION DE IMPORTACION \r\n\r\n") + unread +
           QStringLiteral("\r\n        INFORMACION DE EXPORTACION \r\n\r\n") + unread +
           QStringLiteral("\r\n        OBSERVACIONES \r\n\r\n") + unread},
  };
  for (const Case& c : cases) EXPECT_EQ(buildGeneralInformation(head, c.data), c.expected) << c.name;
}

// Only the end of the target is trimmed; the piece keeps its blanks on both sides, so its two
// leading ones separate the words. chapterOf() ignores the leading zero of 0712 and gives 0 for a
// code that doesn't start with digits.
TEST(TextHelpers, AppendPieceDropsTheTargetsTrailingBlanks) {
  QString t = QStringLiteral("abc   ");
  appendPiece(t, QStringLiteral("  def  "));
  EXPECT_EQ(t, QStringLiteral("abc  def  "));
  EXPECT_EQ(chapterOf(QStringLiteral("0712")), 7);
  EXPECT_EQ(chapterOf(QStringLiteral("XV")), 0);
}

TEST(FormatDecimalText, ShowsFixedPlaces) {
  struct Case {
    QString text;
    int places;
    QString expected;
  };
  // Halves round away from zero and the carry may lengthen the number: 9.99995 at four places
  // becomes 10.0000. A negative value that rounds to zero loses its sign. Exponents are resolved
  // before rounding, so 5e-05 is 0.00005 and gives 0.0001. Text that is no complete number, such
  // as 1e without its exponent digits, comes back unchanged.
  const std::vector<Case> cases = {
      {QStringLiteral("12.5"), 4, QStringLiteral("12.5000")},
      {QStringLiteral("0.1234567895"), 9, QStringLiteral("0.123456790")},
      {QStringLiteral("9.99995"), 4, QStringLiteral("10.0000")},
      {QStringLiteral("-3"), 2, QStringLiteral("-3.00")},
      {QStringLiteral(""), 4, QStringLiteral("")},
      {QStringLiteral("n/a"), 4, QStringLiteral("n/a")},
      // floating values as a driver gives them in exponent form
      {QStringLiteral("1.5e-05"), 9, QStringLiteral("0.000015000")},
      {QStringLiteral("-2.5E-7"), 4, QStringLiteral("0.0000")},
      {QStringLiteral("5e-05"), 4, QStringLiteral("0.0001")},
      {QStringLiteral("1.25e+3"), 4, QStringLiteral("1250.0000")},
      {QStringLiteral("1e"), 4, QStringLiteral("1e")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatDecimalText(c.text, c.places), c.expected) << c.text.toStdString();
}

}  // namespace
}  // namespace orvek::tariff
