/*
 * Checks the rules behind the document viewers without a database: which file a choice leads to,
 * titles, opening year, pane layout, month ranges, statement bindings and listing names. Most
 * functions here take plain values, so the tests are tables of input and expected result. Two
 * parts carry state: the pane layout, where each view is worked out from the one before, and the
 * text file, where create, open, add and close run in that order on one object.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kits/forms/window_codes.h"
#include "kits/report/company_address.h"
#include "measures/chapter_documents.h"
#include "measures/extra_documents.h"
#include "measures/law_documents.h"
#include "measures/prosec.h"
#include "measures/publications_log.h"
#include "measures/rules_documents.h"
#include "platform/day_numbers.h"
#include "platform/text_lines_file.h"
#include "support/test_files.h"

namespace orvek::measures {
namespace {

// UTF-8 on both sides, so that an expected reference compares equal to one built from accented
// source text.
DocumentRef ref(const char* area, const char* file) {
  return DocumentRef{QString::fromUtf8(area), QString::fromUtf8(file)};
}

// The kind and the key are trimmed before use. A chapter number is padded to two digits (1 gives
// "CAPITULO 01.rtf"), and a note is named by the first four characters of the line: "84713001"
// gives "8471.rtf", while "84" is used whole.
TEST(DocumentViewerRules, DocumentNamesPerKind) {
  struct Case {
    const char* kind;
    const char* line;
    int chapter;
    const char* seccion;
    // No value means there is no document to ask for, as with a blank section. That differs from a
    // reference whose file turns out to be absent.
    std::optional<DocumentRef> expected;
  } cases[] = {
      {"Capitulo", "84713001", 84, "XVI", ref("Capitulos", "CAPITULO 84.rtf")},
      {"Capitulo", "01", 1, "I", ref("Capitulos", "CAPITULO 01.rtf")},
      {"Capitulo  ", "01", 1, "I", ref("Capitulos", "CAPITULO 01.rtf")},
      {"Seccion", "84713001", 84, "XVI  ", ref("Secciones", "SECCION XVI.rtf")},
      {"Seccion", "99", 99, "", std::nullopt},
      {"Nota", "84713001", 84, "XVI", ref("Notas Explicativas", "8471.rtf")},
      {"Notas", "84713001  ", 84, "XVI", ref("Notas Explicativas", "8471.rtf")},
      {"Nota", "84", 84, "XVI", ref("Notas Explicativas", "84.rtf")},
      {"Reglas Complementarias", "84", 84, "XVI", ref("Secciones", "Reglas Complementarias.rtf")},
      {"Reglas Generales", "84", 84, "XVI", ref("Secciones", "Reglas Generales.rtf")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capSecDocument(QString::fromUtf8(c.kind), QString::fromUtf8(c.line), c.chapter,
                             QString::fromUtf8(c.seccion)),
              c.expected)
        << c.kind << " " << c.line;
  }
  EXPECT_EQ(chapterOrSectionDocument(QStringLiteral("Capitulo"), 1, QStringLiteral("I")),
            ref("Capitulos", "CAPITULO 01.rtf"));
  EXPECT_EQ(chapterOrSectionDocument(QStringLiteral("Seccion"), 1, QStringLiteral("I")),
            ref("Secciones", "SECCION I.rtf"));
  // Stored names may be padded with blanks; these must not reach the file name.
  EXPECT_EQ(lawDocument(QStringLiteral("Ley de Comercio Exterior.rtf   ")),
            ref("Leyes", "Ley de Comercio Exterior.rtf"));
  EXPECT_EQ(lawDocument(QString()), std::nullopt) << "an unknown law: empty panel";
  // A stored name that climbs out of the area gives no reference at all.
  EXPECT_EQ(lawDocument(QStringLiteral("..\\..\\orvek.ini")), std::nullopt);
  EXPECT_EQ(ruleDocument(2024, QStringLiteral("RGCE 2024.rtf")),
            ref("Reglas SHCP/Reglas/2024", "RGCE 2024.rtf"));
  // Annex names are stored without an extension and get ".rtf" here, whereas rule names already
  // carry theirs. Both use the year as a folder.
  EXPECT_EQ(annexDocument(2024, QStringLiteral("Anexo 22")), ref("Reglas SHCP/Anexos/2024", "Anexo 22.rtf"));
  // The key is the name of the window; the entry holds a title besides the reference.
  EXPECT_EQ(fixedDocument(QStringLiteral("VentIMMEX"))->document, ref("IMMEX", "DECRETO Immex.rtf"));
  EXPECT_EQ(fixedDocument(QStringLiteral("VentIndice"))->title, QStringLiteral("INDICE"));
  EXPECT_EQ(fixedDocument(QStringLiteral("VentReglasdeEconomia"))->document,
            ref("Reglas SHCP/Economia", "Acuerdo Reglas Economia.rtf"));

  EXPECT_EQ(chapterOfLine(QStringLiteral("84713001")), 84);
  EXPECT_EQ(chapterOfLine(QStringLiteral("01")), 1);
  // Blanks do not count: "01  " is just the two characters of a chapter, which has no note to
  // choose.
  EXPECT_FALSE(noteChoiceEnabled(QStringLiteral("01  ")));
  EXPECT_TRUE(noteChoiceEnabled(QStringLiteral("0101")));
  EXPECT_EQ(capSecTitle(QStringLiteral("8471.30.01")), QStringLiteral("Fracción 8471.30.01"));
  EXPECT_EQ(chapterNameShown(QString(250, QLatin1Char('x'))).size(), 200);
  // An empty name becomes one blank, not an empty text.
  EXPECT_EQ(chapterNameShown(QString()), QStringLiteral(" "));
}

// The server's year is taken only when it is later than the configured one. Otherwise the answer
// is the fixed year 2009, which is neither input: 2024 and 2024 give 2009, and so do 2030 and
// 2024.
TEST(DocumentViewerRules, YearTheRulesViewerOpensOn) {
  struct Case {
    int configured;
    int server;
    int expected;
  } cases[] = {{2023, 2024, 2024}, {2000, 2031, 2031}, {2024, 2024, 2009}, {2030, 2024, 2009}};
  for (const Case& c : cases) {
    EXPECT_EQ(rulesOpeningYear(c.configured, c.server), c.expected) << c.configured << " " << c.server;
  }
}

// arrangeRulesView works from the previous view, so the order of the calls matters. A
// single-document mode shows one pane, enables the buttons and makes that pane the only target;
// "ambos" shows both, disables the buttons and leaves the targets as they were.
TEST(DocumentViewerRules, VisualizarArchivoPlacesPanesButtonsAndTargets) {
  RulesView start;
  const RulesView both = arrangeRulesView(RulesMode::Ambos, start);
  EXPECT_TRUE(both.rulesShown && both.annexShown);
  EXPECT_FALSE(both.buttonsEnabled);
  EXPECT_FALSE(both.rulesTarget || both.annexTarget) << "no target before a single-document mode";
  const RulesView annexes = arrangeRulesView(RulesMode::Anexos, both);
  EXPECT_TRUE(!annexes.rulesShown && annexes.annexShown && annexes.buttonsEnabled);
  EXPECT_TRUE(!annexes.rulesTarget && annexes.annexTarget);
  const RulesView backToBoth = arrangeRulesView(RulesMode::Ambos, annexes);
  EXPECT_FALSE(backToBoth.buttonsEnabled);
  EXPECT_TRUE(backToBoth.annexTarget && !backToBoth.rulesTarget) << "the targets stay in \"ambos\"";
  // Starts from a view that still targets the annex, so the test also shows that the old target is
  // cleared.
  const RulesView rules = arrangeRulesView(RulesMode::Reglas, backToBoth);
  EXPECT_TRUE(rules.rulesShown && !rules.annexShown && rules.rulesTarget && !rules.annexTarget);
  EXPECT_EQ(rulesMode(QStringLiteral("anexos")), RulesMode::Anexos);
  EXPECT_EQ(rulesMode(QStringLiteral("otro")), std::nullopt) << "any other mode changes nothing";
}

// The range is two day numbers, both inside the month: February ends on the 29th in 2024 and on
// the 28th in 2023. The file name joins the Spanish month name and the year without a separator.
TEST(DocumentViewerRules, RangoDelMesAndMonthFileNames) {
  using platform::dayNumberFromDate;
  struct Case {
    int year;
    int month;
    QDate first;
    QDate last;
    const char* file;
  } cases[] = {
      {2024, 3, QDate(2024, 3, 1), QDate(2024, 3, 31), "Marzo2024.txt"},
      {2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29), "Febrero2024.txt"},
      {2023, 2, QDate(2023, 2, 1), QDate(2023, 2, 28), "Febrero2023.txt"},
      {2023, 12, QDate(2023, 12, 1), QDate(2023, 12, 31), "Diciembre2023.txt"},
      {2024, 9, QDate(2024, 9, 1), QDate(2024, 9, 30), "Septiembre2024.txt"},
  };
  for (const Case& c : cases) {
    const auto range = rangoDelMes(c.year, c.month);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->first, dayNumberFromDate(c.first)) << c.file;
    EXPECT_EQ(range->last, dayNumberFromDate(c.last)) << c.file;
    EXPECT_EQ(monthFileName(c.year, c.month), QString::fromLatin1(c.file));
  }
  // Months outside 1 to 12 give no range and an empty file name; callers have to check for that.
  EXPECT_EQ(rangoDelMes(2024, 13), std::nullopt);
  EXPECT_EQ(monthFileName(2024, 0), QString());
}

TEST(DocumentViewerRules, RepProsecTitleIsCutTwiceAt99Characters) {
  const QString desc = QStringLiteral("Diversas industrias   ");
  EXPECT_EQ(repProsecTitle(QStringLiteral("4"), QStringLiteral("XIX"), desc, true, QStringLiteral("84713001"),
                           QStringLiteral("84714901")),
            QStringLiteral("ART. 4 SECTOR: XIX - Diversas industrias [Todas las fracciones]"))
      << "typed bounds are ignored when every line prints";
  EXPECT_EQ(repProsecTitle(QStringLiteral("5"), QStringLiteral("XIX"), desc, false,
                           QStringLiteral("84713001"), QStringLiteral("84714901")),
            QStringLiteral("ART. 5 SECTOR: XIX - Diversas industrias [Fracciones entre: 84713001-84714901]"));
  // The two blanks before the bracket are the one after the dash and the one that leads the
  // bracket, with an empty description between them.
  EXPECT_EQ(repProsecTitle(QStringLiteral("4"), QStringLiteral("ZZ"), QString(), true, {}, {}),
            QStringLiteral("ART. 4 SECTOR: ZZ -  [Todas las fracciones]"))
      << "a sector without row";

  // The first cut keeps 99 characters of the description line; the bracket is
  // then added and the whole cut again, so a long description pushes it out.
  const QString longDesc = QString(120, QLatin1Char('d'));
  const QString title =
      repProsecTitle(QStringLiteral("4"), QStringLiteral("XIX"), longDesc, true, QString(), QString());
  EXPECT_EQ(title.size(), 99);
  EXPECT_FALSE(title.contains(QLatin1Char('[')));
  const QString prefix = QStringLiteral("ART. 4 SECTOR: XIX - ");
  // The prefix has 21 characters and " [Fracciones entre: " has 20, so 58 are left for the
  // description. 21 + 58 + 20 is exactly 99, and the second cut falls just before the bounds: the
  // title ends in a blank, with no closing bracket.
  const QString fits = QString(99 - prefix.size() - 20, QLatin1Char('d'));
  EXPECT_EQ(repProsecTitle(QStringLiteral("4"), QStringLiteral("XIX"), fits, false, QStringLiteral("8471"),
                           QStringLiteral("8472")),
            prefix + fits + QStringLiteral(" [Fracciones entre: "));
}

// The article is read as a number, so " 4 " and "04" also mean four. Everything else tried here,
// an empty text and a letter included, binds "5to" and raises no error.
TEST(DocumentViewerRules, AnyArticleButFourBindsQuintoAndBoundsOnlyWithoutAllLines) {
  const struct {
    const char* article;
    const char* bound;
  } cases[] = {{"4", "4to"}, {" 4 ", "4to"}, {"04", "4to"}, {"5", "5to"},
               {"", "5to"},  {"6", "5to"},   {"x", "5to"}};
  const data::SqlForms forms;
  for (const auto& c : cases) {
    const data::Statement s =
        repProsecStatement(forms, QString::fromLatin1(c.article), QStringLiteral("XIX "), true, {}, {});
    EXPECT_EQ(s.bind(QStringLiteral(":articulo")).toString(), QString::fromLatin1(c.bound)) << c.article;
    EXPECT_EQ(s.bind(QStringLiteral(":sector")).toString(), QStringLiteral("XIX"));
    // An invalid QVariant means that the name was never bound; when all lines print, the statement
    // has no lower bound.
    EXPECT_FALSE(s.bind(QStringLiteral(":desde")).isValid());
  }
  const data::Statement ranged = repProsecStatement(forms, QStringLiteral("4"), QStringLiteral("XIX"), false,
                                                    QStringLiteral("8471  "), QStringLiteral("8472"));
  EXPECT_EQ(ranged.bind(QStringLiteral(":desde")).toString(), QStringLiteral("8471"));
  EXPECT_EQ(ranged.bind(QStringLiteral(":hasta")).toString(), QStringLiteral("8472"));
  EXPECT_TRUE(ranged.text.endsWith(QStringLiteral(" ORDER BY A.FRACCION")));
  EXPECT_EQ(ranged.columnCount(), 4);
  // The listing statement follows the same article rule as the report statement.
  EXPECT_EQ(prosecListingStatement(forms, QStringLiteral("5 "), QStringLiteral("XIX"))
                .bind(QStringLiteral(":articulo"))
                .toString(),
            QStringLiteral("5to"));
}

TEST(DocumentViewerRules, ListingNamesRefuseKeysThatLeaveTheFolder) {
  EXPECT_EQ(prosecListingFileName(QStringLiteral("4"), QStringLiteral("12    ")).value(),
            QStringLiteral("Art4_Sec12.txt"));
  EXPECT_EQ(prosecListingFileName(QStringLiteral("5"), QStringLiteral("XIX")).value(),
            QStringLiteral("Art5_SecXIX.txt"));
  // Separators, the parent step, and characters that Windows does not allow in a file name, a
  // control character among them. They are refused, not replaced, so two different keys cannot end
  // up in one file by that route.
  for (const char* key : {"../x", "a/b", "a\\b", "..", "C:", "a*b", "a?", "<a>", "a|b", "a\"b", "a\tb"}) {
    const auto name = prosecListingFileName(QStringLiteral("4"), QString::fromLatin1(key));
    // Ends the test before error() is read from a result that has none.
    ASSERT_FALSE(name.ok()) << key;
    EXPECT_TRUE(name.error().text().contains(QString::fromLatin1(key))) << "the message names the key";
  }
}

TEST(DocumentViewerRules, OtherPieces) {
  EXPECT_EQ(updateDocProsecTitle(forms::RequestView), QStringLiteral("View Record"));
  EXPECT_EQ(updateDocProsecTitle(forms::RequestChange), QStringLiteral("Publicación"));
  EXPECT_EQ(updateDocProsecTitle(forms::RequestInsert), QStringLiteral("Publicación"));
  // A request code that is neither view, change nor insert leaves the title empty.
  EXPECT_EQ(updateDocProsecTitle(0), QString());
  EXPECT_EQ(extraDocumentView(DocumentKind::Txt), ExtraDocumentView::TextControl);
  EXPECT_EQ(extraDocumentView(DocumentKind::Rtf), ExtraDocumentView::Panel);
  EXPECT_EQ(extraDocumentView(documentKind(QStringLiteral("/ORVEK.v2/Documentos/Varios/Tabla.Pdf"))),
            ExtraDocumentView::Opener)
      << "the type comes from the file name, not from a dot in a folder";
  // A .doc is a known kind, yet it has no way to be shown.
  EXPECT_EQ(extraDocumentView(DocumentKind::Doc), ExtraDocumentView::Nothing);
  EXPECT_EQ(documentRef(QStringLiteral("Leyes/x.rtf")), std::nullopt) << "outside Documentos";

  const QVariantMap configuration{
      {QStringLiteral("CALLE"), QStringLiteral("Av. Reforma 100")},
      {QStringLiteral("CIUDAD"), QStringLiteral("Nuevo Laredo")},
      {QStringLiteral("ESTADO"), QStringLiteral("Tamaulipas")},
      {QStringLiteral("PAIS"), QStringLiteral("México")},
      {QStringLiteral("CODIGOPOSTAL"), QStringLiteral("88000")},
      {QStringLiteral("TELEFONOS"), QStringLiteral("867 712 0000")},
      {QStringLiteral("CORREOELECTRONICO"), QStringLiteral("contacto@ejemplo.mx")}};
  EXPECT_EQ(report::companyAddressBlock(configuration),
            QStringLiteral("Av. Reforma 100, Nuevo Laredo, Tamaulipas, México 88000\r\n867 712 0000\r\n"
                           "contacto@ejemplo.mx"));
  // Missing keys count as empty texts and the punctuation stays: three ", " between the four
  // address parts, the blank before the postal code, then the two line ends.
  EXPECT_EQ(report::companyAddressBlock({}), QStringLiteral(", , ,  \r\n\r\n"));
}

// create, open and add return an optional error: no value means success, otherwise its code tells
// which failure it was.
TEST(TextLinesFile, LinesLoseTrailingBlanksAreCutAndFailuresCarryTheirNumber) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Publicaciones/mes.txt");
  // Nothing has made the Publicaciones folder yet. The object can be built all the same, and the
  // failures come from the calls.
  platform::TextLinesFile missingFolder(path);
  ASSERT_TRUE(missingFolder.create().has_value());
  EXPECT_EQ(missingFolder.create()->code, 3);
  EXPECT_EQ(missingFolder.open()->code, 3);
  // With no file open, add fails with a code of its own, different from that of the missing
  // folder.
  EXPECT_EQ(missingFolder.add(QStringLiteral("x"))->code, 37);

  // Makes the folder as a side effect, so the same path can now be created, and leaves old content
  // that create has to remove.
  ASSERT_TRUE(test::writeAll(path, "contenido anterior\r\n"));
  platform::TextLinesFile file(path);
  EXPECT_FALSE(file.create().has_value());
  EXPECT_FALSE(file.open().has_value());
  EXPECT_FALSE(file.add(QStringLiteral("SECRETARÍA   ")).has_value());
  EXPECT_FALSE(file.add(QString()).has_value());
  // A line keeps 65520 characters at most, so the last ten are lost.
  EXPECT_FALSE(file.add(QString(65530, QLatin1Char('a'))).has_value());
  // Shows that the cut comes before the trim: of 65522 characters the cut keeps 65520, the last of
  // them a blank, and the trim then leaves 65519. Trimming first would have found nothing to
  // remove, because the line ends in "c".
  EXPECT_FALSE(file.add(QString(65519, QLatin1Char('b')) + QStringLiteral("  c")).has_value());
  file.close();
  // The byte is added as a char of its own, since "\xcdA" in one literal would be read as a single
  // escape.
  const QByteArray expected = QByteArray("SECRETAR") + '\xcd' + "A\r\n" + "\r\n" + QByteArray(65520, 'a') +
                              "\r\n" + QByteArray(65519, 'b') + "\r\n";
  // A plain comparison, as EXPECT_EQ would print two arrays of over 131,000 bytes on a mismatch.
  EXPECT_TRUE(test::readAll(path) == expected) << "the old content is gone, each line as written";
}

}  // namespace
}  // namespace orvek::measures
