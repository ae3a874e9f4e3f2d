#pragma once

#include <vector>

#include <QString>
#include <QStringView>

class QTextDocument;

namespace orvek::measures {

// A stretch of text: start position and length, in UTF-16 units (document positions for findInDocument).
struct TextRange {
  int start = 0;
  int length = 0;
  bool operator==(const TextRange&) const = default;
};

// Text prepared for searching without regard to letter case or accents: each character is
// decomposed, its combining marks dropped and the rest case-folded ("Máquinas" -> "maquinas",
// "Ñ" -> "n"); no-break spaces and line separators become plain blanks.
struct FoldedText {
  QString folded;
  // origin[i] is the index in the source of the character that gave folded[i];
  // origin[folded.size()] is the source's length.
  std::vector<int> origin;
};

FoldedText foldForSearch(QStringView text);

// Every non-overlapping occurrence of `needle` in `haystack`, in order, as ranges of `haystack`.
// An empty or blank needle finds nothing.
std::vector<TextRange> findFolded(QStringView haystack, QStringView needle);

// Every occurrence of `needle` in the document, paragraph by paragraph (also inside table cells),
// as document positions in document order. A match never spans two paragraphs.
std::vector<TextRange> findInDocument(const QTextDocument& document, const QString& needle);

}  // namespace orvek::measures
