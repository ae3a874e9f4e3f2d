/*
 * Finds text regardless of case and accents by folding both needle and haystack, searching the
 * folded forms, and mapping each hit back to source positions. Folding can lengthen or shorten
 * text, so the origin table built along with it is what makes that mapping possible. The document
 * search runs this block by block and shifts each range by the block's position.
 */
#include "measures/text_search.h"

#include <array>

#include <QTextBlock>
#include <QTextDocument>

namespace orvek::measures {
namespace {

QString foldOne(QStringView ch) {
  if (ch.size() == 1 && (ch[0] == QChar(0x00A0) || ch[0] == QChar(0x2028) || ch[0] == QChar(0x2029) ||
                         ch[0] == QLatin1Char('\t'))) {
    return QStringLiteral(" ");
  }
  // Compatibility decomposition also splits ligatures, so one source character may yield several
  // folded ones.
  const QString decomposed = ch.toString().normalized(QString::NormalizationForm_KD);
  QString kept;
  kept.reserve(decomposed.size());
  for (QChar c : decomposed) {
    const QChar::Category cat = c.category();
    if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
      continue;
    kept.append(c);
  }
  return kept.toCaseFolded();
}

// Folded forms of the first 256 code points, which legal texts are made of almost entirely.
const std::array<QString, 256>& latin1Table() {
  static const std::array<QString, 256> table = [] {
    std::array<QString, 256> t;
    for (int i = 0; i < 256; ++i) {
      const QChar c(static_cast<char16_t>(i));
      t[i] = foldOne(QStringView(&c, 1));
    }
    return t;
  }();
  return table;
}

}  // namespace

FoldedText foldForSearch(QStringView text) {
  const auto& table = latin1Table();
  FoldedText out;
  out.folded.reserve(text.size());
  out.origin.reserve(text.size() + 1);
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    qsizetype len = 1;
    // A surrogate pair is folded as one character; an unpaired half goes through alone.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) len = 2;
    const QString f = (len == 1 && c.unicode() < 256) ? table[c.unicode()] : foldOne(text.mid(i, len));
    for (QChar fc : f) {
      out.folded.append(fc);
      out.origin.push_back(static_cast<int>(i));
    }
    i += len;
  }
  out.origin.push_back(static_cast<int>(text.size()));
  return out;
}

std::vector<TextRange> findFolded(QStringView haystack, QStringView needle) {
  std::vector<TextRange> out;
  const QString n = foldForSearch(needle).folded;
  // An empty needle must stop here: indexOf would keep matching at the same place and the loop
  // below would never advance.
  if (n.trimmed().isEmpty()) return out;
  const FoldedText h = foldForSearch(haystack);
  qsizetype from = 0;
  while (true) {
    const qsizetype at = h.folded.indexOf(n, from);
    if (at < 0) break;
    const int start = h.origin[at];
    // The end is where the next folded character began, so a separately stored accent stays inside
    // the match: "a", U+0301, "b" folds to "ab" with origins 0, 2, 3, and finding "a" gives 0 to
    // 2.
    const int end = h.origin[at + n.size()];
    // A hit on just the first part of an expanded character is empty in the source: the "fi"
    // ligature has origins 0, 0, 1, so "f" gives 0 to 0 and is dropped.
    if (end > start) out.push_back(TextRange{start, end - start});
    from = at + n.size();
  }
  return out;
}

std::vector<TextRange> findInDocument(const QTextDocument& document, const QString& needle) {
  std::vector<TextRange> out;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    if (text.isEmpty()) continue;
    for (const TextRange& r : findFolded(text, needle))
      out.push_back(TextRange{b.position() + r.start, r.length});
  }
  return out;
}

}  // namespace orvek::measures
