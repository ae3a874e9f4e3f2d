/*
 * Sorts the quick search's short list and finds a text in it by binary search. Both functions
 * compare the same upper-case key with the same Spanish collation; changing one without the other
 * would break the search.
 */
#include "tariff/quick_search_rows.h"

#include <algorithm>

#include "platform/spanish_locale.h"

namespace orvek::tariff {

namespace {

QString field(const QStringList& row, QuickSearchColumn column) {
  return row.value(static_cast<int>(column));
}

// The description as it is compared: upper case in the Spanish pairs.
QString key(const QString& description) { return platform::SpanishLocale::toUpper(description); }

}  // namespace

void sortQuickSearchRows(statements::TextRows& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
    const int order = platform::SpanishLocale::compare(key(field(a, QuickSearchColumn::Corta)),
                                                       key(field(b, QuickSearchColumn::Corta)));
    if (order != 0) return order < 0;
    // Compared as numbers, so 9 comes before 10, which text order would reverse; text that is no
    // number counts as 0.
    return field(a, QuickSearchColumn::Consecutivo).toLongLong() <
           field(b, QuickSearchColumn::Consecutivo).toLongLong();
  });
}

int locateQuickSearchRow(const statements::TextRows& rows, const QString& text) {
  if (rows.empty()) return -1;
  const QString wanted = key(text);
  // With ACERO, COBRE, ZINC, the text "cobalto" passes ACERO and stops at COBRE, index 1.
  const auto found = std::partition_point(rows.begin(), rows.end(), [&wanted](const QStringList& row) {
    return platform::SpanishLocale::compare(key(field(row, QuickSearchColumn::Corta)), wanted) < 0;
  });
  if (found == rows.end()) return static_cast<int>(rows.size()) - 1;
  return static_cast<int>(found - rows.begin());
}

}  // namespace orvek::tariff
