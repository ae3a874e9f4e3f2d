/*
 * Feeds small RTF texts to RtfReader and checks the QTextDocument it fills. Plain text behaviour
 * is a table of cases, read through readText, which joins the paragraphs outside tables with '|'.
 * Formats, tables, refusal, deep nesting and progress have tests of their own that look into the
 * document with cursors. Table tests find the table with firstTable and compare cells through
 * cellText, while kTable serves both ways of reading a table.
 */
#include "measures/rtf_reader.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::measures {
namespace {

// Fixtures sit in the fixtures folder beside this source file.
QString fixture(const char* name) {
  return test::sourceDir() + QStringLiteral("/tests/measures/fixtures/") + QLatin1String(name);
}

// Paragraph texts of the document outside tables, raw (line separators kept).
QStringList paragraphs(const QTextDocument& doc) {
  QStringList out;
  // Empty blocks are kept as empty strings, so a stray paragraph shows up as an extra '|' in the
  // joined text.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    if (QTextCursor(b).currentTable() != nullptr) continue;
    out << b.text();
  }
  return out;
}

QString readText(const QByteArray& rtf, RtfReader::Options options = {}) {
  QTextDocument doc;
  EXPECT_TRUE(RtfReader(options).read(rtf, doc).ok());
  return paragraphs(doc).join(QLatin1Char('|'));
}

// Looks only at direct children of the root frame, so a table inside another table's cell is not
// found. Without a table it returns null, which callers must check before use.
QTextTable* firstTable(const QTextDocument& doc) {
  for (QTextFrame* f : doc.rootFrame()->childFrames()) {
    if (auto* t = qobject_cast<QTextTable*>(f)) return t;
  }
  return nullptr;
}

// Selects from the first to the last position in the cell. In selectedText a paragraph break is
// U+2029, not a newline, so expectations for cells with several paragraphs must use that
// character.
QString cellText(QTextTable* t, int r, int c) {
  QTextCursor cur = t->cellAt(r, c).firstCursorPosition();
  cur.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return cur.selectedText();
}

struct TextCase {
  // Becomes part of the test name, so it must be unique among the cases and hold only letters,
  // digits or underscores.
  const char* name;
  // Bytes rather than text, since a case may hold a raw cp1252 byte or binary data. In
  // "binaryDataSkipped" \bin6 swallows the six bytes {}}\\x, braces included, and the next brace
  // closes the picture group.
  QByteArray rtf;
  // A closing \par adds no empty paragraph at the end, so "Uno\par Dos\par" would be "Uno|Dos".
  QString expected;  // paragraphs joined by '|'
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RtfTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfTextTest, ReadsTheShownText) { EXPECT_EQ(readText(GetParam().rtf), GetParam().expected); }

// \line breaks a line without ending the paragraph, so it appears as this character inside a
// block's text and not as '|'.
const QString kLine(QChar(0x2028));

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfTextTest,
    ::testing::Values(
        TextCase{"cp1252Escapes", R"({\rtf1\ansi\ansicpg1252 M\'e1quinas y \'c1RBOLES \'93ley\'94 \'80\par})",
                 QString::fromUtf8("Máquinas y ÁRBOLES “ley” €")},
        TextCase{"unicodeEscapes", R"({\rtf1\ansi Ca\u241?\u243?n \u-3?x})",
                 QString::fromUtf8("Cañón \uFFFDx")},
        TextCase{"unicodeWithHexFallback", R"({\rtf1 \u225\'e1rbol})", QString::fromUtf8("árbol")},
        TextCase{"unicodeSkipCounts", R"({\rtf1 {\uc2\u241??a}\uc0\u243 b\u233?})",
                 QString::fromUtf8("ñaób\u00e9?")},
        TextCase{"surrogatePair", R"({\rtf1 \u-10179?\u-8704?.})", QString::fromUtf8("\U0001F600.")},
        TextCase{"skipEndsAtGroup", R"({\rtf1\uc3 {\u241}xy})", QString::fromUtf8("ñxy")},
        TextCase{"nestedGroups", R"({\rtf1 a{b{c{d}e}f}g})", QStringLiteral("abcdefg")},
        TextCase{"paragraphsAndLines", "{\\rtf1 Uno\\par Dos\\line Tres\\par\r\nCuatro\\\n Cinco}",
                 QStringLiteral("Uno|Dos") + kLine + QStringLiteral("Tres|Cuatro| Cinco")},
        TextCase{"rawLineEndsIgnored",
                 "{\\rtf1 Art\r\n\xed"
                 "culo\n 1}",
                 QString::fromUtf8("Artículo 1")},
        TextCase{
            "symbols",
            R"({\rtf1 a\\b\{c\}d\~e\tab f\emdash g\endash h\bullet\lquote i\rquote\ldblquote j\rdblquote\_k})",
            QString::fromUtf8("a\\b{c}d\u00a0e\tf—g–h•‘i’“j”\u2011k")},
        TextCase{"optionalHyphenDropped", R"({\rtf1 ma\-qui\-nas})", QStringLiteral("maquinas")},
        TextCase{
            "skippedDestinations",
            R"({\rtf1\ansi{\fonttbl{\f0\froman Times New Roman;}{\f1 Arial;}}{\colortbl;\red255\green0\blue0;})"
            R"({\stylesheet{\s0 Normal;}}{\info{\title Titulo}{\author Autor}}{\*\generator Riched20;})"
            R"({\header Encabezado}{\footer Pie}{\*\unknowndest oculto}{\pict\wmetafile8 0a0b0c}Texto})",
            QStringLiteral("Texto")},
        TextCase{"binaryDataSkipped", QByteArray("{\\rtf1 {\\pict\\bin6 {}}\\\\x}Fin}"),
                 QStringLiteral("Fin")},
        TextCase{"fieldResultKept",
                 R"({\rtf1 Ver {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt Enlace}} aqui})",
                 QStringLiteral("Ver Enlace aqui")},
        TextCase{"hiddenText", R"({\rtf1 a{\v oculto}b\v c\v0 d})", QStringLiteral("abd")},
        TextCase{"pageAndSectionBreakParagraphs", R"({\rtf1 a\page b\sect c})", QStringLiteral("a|b|c")},
        TextCase{
            "symbolFontBullets",
            R"({\rtf1{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset2 Symbol;}{\f2\fnil\fcharset2 Wingdings;}})"
            R"({\pntext\f1\'b7\tab}Uno\par{\listtext\f2 \'a7\tab}Dos\par{\f1\u-3913?}\f0\'b7 medio\par})",
            QString::fromUtf8("•\tUno|•\tDos|•· medio")},
        TextCase{"invalidCodePointsShowNothing",
                 R"({\rtf1 a\u99999999?b\u-99999?c\u-10179?d\u-8704?e\u65535?f\u0?g\u1?h\u-10179?\u66?i})",
                 QStringLiteral("abcdefghBi")},
        TextCase{"unbalancedBracesTolerated", R"({\rtf1 a}}}b{{c)", QStringLiteral("abc")}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(RtfReader, RefusesBytesThatAreNotRtf) {
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("previo"));
  // A refused input still empties the document, so the earlier text "previo" must be gone and
  // cannot be taken for the result.
  const Status s = RtfReader().read("Hola, no soy RTF", doc);
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.error().message.isEmpty());
  EXPECT_TRUE(doc.isEmpty());
  EXPECT_TRUE(RtfReader::looksLikeRtf(" \r\n{\\rtf1}"));
}

TEST(RtfReader, CharacterFormatsFollowGroups) {
  QTextDocument doc;
  ASSERT_TRUE(
      RtfReader()
          .read(R"({\rtf1\fs20 n{\b b{\i bi\ul biu\ulnone}\fs32 B}\i I\i0\strike s\strike0{\super 2}})", doc)
          .ok());
  struct Expect {
    QString text;
    bool bold, italic, underline, strike;
    double points;
  };
  // \fs counts half points, so \fs20 is 10 and \fs32 is 16. "B" is still bold but no longer
  // italic, because the inner group has closed and the bold one has not. "I" is back at 10 points,
  // because \fs32 ended with the bold group.
  const Expect expected[] = {{"n", false, false, false, false, 10}, {"b", true, false, false, false, 10},
                             {"bi", true, true, false, false, 10},  {"biu", true, true, true, false, 10},
                             {"B", true, false, false, false, 16},  {"I", false, true, false, false, 10},
                             {"s", false, false, false, true, 10},  {"2", false, false, false, false, 10}};
  const QString all = doc.toPlainText();
  // Fatal on mismatch, because the loop below finds the runs by adding up their lengths in this
  // very text.
  ASSERT_EQ(all, QStringLiteral("nbbibiuBIs2"));
  int pos = 0;
  for (const Expect& e : expected) {
    QTextCursor c(&doc);
    c.setPosition(pos + 1);  // the format of the character before the cursor
    const QTextCharFormat f = c.charFormat();
    SCOPED_TRACE(e.text.toStdString());
    EXPECT_EQ(f.fontWeight() == QFont::Bold, e.bold);
    EXPECT_EQ(f.fontItalic(), e.italic);
    EXPECT_EQ(f.fontUnderline(), e.underline);
    EXPECT_EQ(f.fontStrikeOut(), e.strike);
    EXPECT_DOUBLE_EQ(f.fontPointSize(), e.points);
    pos += e.text.size();
  }
  QTextCursor last(&doc);
  last.movePosition(QTextCursor::End);
  EXPECT_EQ(last.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

// Hostile sizes are brought into a range that keeps the text on the page.
TEST(RtfReader, SizesAreClampedToASensibleRange) {
  QTextDocument doc;
  // Unclamped, \fs99999 would be 49999.5 points and \fs1 half a point; they become 144 and 4. The
  // indent, given in twentieths of a point, would be about five million points and stops at 1584.
  ASSERT_TRUE(RtfReader().read(R"({\rtf1\fs99999\li99999999 a\fs1 b\par})", doc).ok());
  QTextCursor c(&doc);
  c.setPosition(1);
  EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 144);
  c.setPosition(2);
  EXPECT_DOUBLE_EQ(c.charFormat().fontPointSize(), 4);
  EXPECT_DOUBLE_EQ(doc.begin().blockFormat().leftMargin(), 1584);
}

TEST(RtfReader, PlainAndPardResetTheirProperties) {
  QTextDocument doc;
  // \pard resets the paragraph properties and \plain the character ones, so both are needed to
  // undo \qc and \b.
  ASSERT_TRUE(RtfReader().read(R"({\rtf1\qc\b Centro\par\pard\plain Izquierda\par})", doc).ok());
  const QTextBlock first = doc.begin();
  const QTextBlock second = first.next();
  EXPECT_EQ(first.text(), QStringLiteral("Centro"));
  EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(second.text(), QStringLiteral("Izquierda"));
  EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  QTextCursor c(second);
  // charFormat describes the character before the cursor, so the cursor must first step over the
  // "I".
  c.movePosition(QTextCursor::NextCharacter);
  EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
}

// \cellx gives the right edge of a cell, so the columns are 2000 and 4000 wide. The second cell of
// the first row holds two paragraphs, which the two table modes treat differently.
const QByteArray kTable =
    R"({\rtf1\ansi Antes\par)"
    R"(\trowd\cellx2000\cellx6000\pard\intbl Fracci\'f3n\cell\pard\intbl Descripci\'f3n\par segunda\cell\row)"
    R"(\trowd\cellx2000\cellx6000\pard\intbl 0101.21.01\cell\pard\intbl {\b Caballos}\cell\row)"
    R"(\pard Despu\'e9s\par})";

TEST(RtfReader, TableBecomesATextTable) {
  QTextDocument doc;
  ASSERT_TRUE(RtfReader().read(kTable, doc).ok());
  QTextTable* t = firstTable(doc);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rows(), 2);
  EXPECT_EQ(t->columns(), 2);
  EXPECT_EQ(cellText(t, 0, 0), QString::fromUtf8("Fracción"));
  EXPECT_EQ(cellText(t, 0, 1),
            QString::fromUtf8("Descripción") + QChar(QChar::ParagraphSeparator) + "segunda");
  EXPECT_EQ(cellText(t, 1, 0), QStringLiteral("0101.21.01"));
  EXPECT_EQ(cellText(t, 1, 1), QStringLiteral("Caballos"));
  const QVector<QTextLength> widths = t->format().columnWidthConstraints();
  ASSERT_EQ(widths.size(), 2);
  // Widths are kept as percentages: 2000 of 6000 is 33.33.
  EXPECT_NEAR(widths[0].rawValue(), 100.0 / 3, 0.01);
  const QStringList outside = paragraphs(doc);
  EXPECT_EQ(outside.front(), QStringLiteral("Antes"));
  EXPECT_EQ(outside.back(), QString::fromUtf8("Después"));
  // The text before the table stays before it, the text after stays after.
  EXPECT_LT(doc.toPlainText().indexOf("Antes"), doc.toPlainText().indexOf("0101.21.01"));
  EXPECT_GT(doc.toPlainText().indexOf(QString::fromUtf8("Después")), doc.toPlainText().indexOf("Caballos"));
}

TEST(RtfReader, TableAsTabSeparatedRows) {
  RtfReader::Options options;
  // Cells are joined by tabs and a row becomes one paragraph. The \par inside a cell turns into a
  // space, as a break there would split the row.
  options.tables = RtfReader::TableMode::AsTabSeparated;
  EXPECT_EQ(readText(kTable, options),
            QString::fromUtf8("Antes|Fracción\tDescripción segunda|0101.21.01\tCaballos|Después"));
}

TEST(RtfReader, TableAtEndWithoutRowMarkIsKept) {
  QTextDocument doc;
  // There is no \row here, so the reader has to complete the pending row when the input ends.
  ASSERT_TRUE(RtfReader().read(R"({\rtf1\trowd\cellx1000\cellx2000\intbl a\cell b\cell})", doc).ok());
  QTextTable* t = firstTable(doc);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->columns(), 2);
  EXPECT_EQ(cellText(t, 0, 1), QStringLiteral("b"));
}

TEST(RtfReader, NestedTableCellsAreFlattenedIntoTheOuterCell) {
  QTextDocument doc;
  // \nestcell ends an inner cell and becomes a tab, so the outer cell begins "x", tab, "y", tab.
  // The \cellx1 belongs to the inner table and must not add a column to the outer one, hence the
  // single column.
  ASSERT_TRUE(
      RtfReader()
          .read(
              R"({\rtf1\trowd\cellx3000\pard\intbl\itap2 x\nestcell y\nestcell{\*\nesttableprops\trowd\cellx1\nestrow}{\nonesttables x y}\cell\row})",
              doc)
          .ok());
  QTextTable* t = firstTable(doc);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->columns(), 1);
  EXPECT_TRUE(cellText(t, 0, 0).startsWith(QStringLiteral("x\ty\t")));
}

TEST(RtfReader, LawFixtureReadsWithItsAccents) {
  const QByteArray rtf = test::readAll(fixture("ley_ejemplo.rtf"));
  ASSERT_FALSE(rtf.isEmpty());
  QTextDocument doc;
  ASSERT_TRUE(RtfReader().read(rtf, doc).ok());
  const QString text = doc.toPlainText();
  EXPECT_TRUE(text.contains(QString::fromUtf8("LEY DEL IMPUESTO ESPECIAL SOBRE PRODUCCIÓN Y SERVICIOS")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Artículo 2o.-")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("máquinas")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Señor")));
  // Names of fonts and of the writing program belong to skipped groups and must not leak into the
  // text.
  EXPECT_FALSE(text.contains(QStringLiteral("Times New Roman")));
  EXPECT_FALSE(text.contains(QStringLiteral("Riched20")));
  EXPECT_NE(firstTable(doc), nullptr);
}

TEST(RtfReader, VeryDeepNestingKeepsTheText) {
  // So many open groups would exhaust the call stack of a reader that recursed for each one. The
  // text must survive, and the bold set at the innermost level must end with its group.
  const int depth = 200000;
  const QByteArray rtf =
      "{\\rtf1 a" + QByteArray(depth, '{') + "{\\b x}" + QByteArray(depth, '}') + "b{\\b c}d}";
  QTextDocument doc;
  ASSERT_TRUE(RtfReader().read(rtf, doc).ok());
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("axbcd"));
  QTextCursor c(&doc);
  c.setPosition(3);  // after "axb": not bold, the groups closed again
  EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
}

TEST(RtfReader, ReportsProgressUpToTheTotal) {
  QByteArray rtf = "{\\rtf1 ";
  while (rtf.size() < 200 * 1024) rtf += "Texto de relleno\\par ";
  rtf += "}";
  // Starts below zero so that a first report of 0 passes the check that progress never goes back.
  qint64 last = -1;
  qint64 total = 0;
  int calls = 0;
  QTextDocument doc;
  ASSERT_TRUE(RtfReader()
                  .read(rtf, doc,
                        [&](qint64 done, qint64 all) {
                          EXPECT_GE(done, last);
                          last = done;
                          total = all;
                          ++calls;
                        })
                  .ok());
  // The input exceeds 200 KB so that progress is reported more than once; the last report must
  // equal the size in bytes.
  EXPECT_GT(calls, 1);
  EXPECT_EQ(last, rtf.size());
  EXPECT_EQ(total, rtf.size());
}

}  // namespace
}  // namespace orvek::measures
