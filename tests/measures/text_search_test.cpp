/*
 * Pins a search that ignores case and accents, on plain strings, on the folded text with its map
 * back to the source, and on a rich-text document. Positions and lengths count UTF-16 units of the
 * unfolded text, so a match can be longer than its needle.
 */
#include "measures/text_search.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "measures/rtf_reader.h"

namespace orvek::measures {
namespace {

TEST(TextSearch, IgnoresCaseAndAccents) {
  struct Case {
    const char* haystack;
    const char* needle;
    std::vector<TextRange> expected;
  };
  // Matches do not overlap: "aa" in "aaaa" is found at 0 and 2, not at 1. An empty or blank needle
  // finds nothing.
  const Case cases[] = {
      {"Las máquinas y MÁQUINAS", "maquinas", {{4, 8}, {15, 8}}},
      {"Las maquinas", "MÁQUINAS", {{4, 8}}},
      {"Señor", "senor", {{0, 5}}},
      {"CAPÍTULO I", "capítulo", {{0, 8}}},
      {"e\xcc\x81xito", "exito", {{0, 6}}},  // a decomposed accent is part of the match
      {"artículo 2o.", "ARTICULO 2O", {{0, 11}}},
      {"aaaa", "aa", {{0, 2}, {2, 2}}},
      {"uno\xc2\xa0"
       "dos",
       "uno dos",
       {{0, 7}}},
      {"nada", "algo", {}},
      {"texto", "", {}},
      {"texto", "   ", {}},
      {"", "x", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findFolded(QString::fromUtf8(c.haystack), QString::fromUtf8(c.needle)), c.expected)
        << c.haystack << " / " << c.needle;
  }
}

TEST(TextSearch, FoldKeepsOriginsForEveryCharacter) {
  const FoldedText f = foldForSearch(QString::fromUtf8("Áé\U0001F600ﬁ"));
  EXPECT_EQ(f.folded, QString::fromUtf8("ae\U0001F600fi"));
  // Six folded units plus a closing entry: both surrogate halves point to 2, f and i to the
  // ligature at 4, and the final 5 is the source length.
  EXPECT_EQ(f.origin, (std::vector<int>{0, 1, 2, 2, 4, 4, 5}));
}

TEST(TextSearch, FindsInParagraphsAndTableCellsAsDocumentPositions) {
  QTextDocument doc;
  ASSERT_TRUE(
      RtfReader()
          .read(
              R"({\rtf1 Las M\'e1quinas\par\trowd\cellx1000\cellx2000\intbl maquinas\cell otra\cell\row\pard Fin m\'e1quinas\par})",
              doc)
          .ok());
  const std::vector<TextRange> found = findInDocument(doc, QStringLiteral("MAQUINAS"));
  ASSERT_EQ(found.size(), 3u);
  for (const TextRange& r : found) {
    QTextCursor c(&doc);
    c.setPosition(r.start);
    c.setPosition(r.start + r.length, QTextCursor::KeepAnchor);
    // Selecting each range proves that it holds cursor positions, in the table cell too.
    EXPECT_EQ(foldForSearch(c.selectedText()).folded, QStringLiteral("maquinas"));
  }
  EXPECT_LT(found[0].start, found[1].start);
  EXPECT_LT(found[1].start, found[2].start);
}

}  // namespace
}  // namespace orvek::measures
