/*
 * Builds and reads the text numbers with a counter inside and picks the next integer keys.
 * sequenceOf takes the counter out of a stored number and dailyNumber writes it back, so both
 * depend on the same character positions. Nothing is reserved here: two calls with the same input
 * give the same number.
 */
#include "data/rules/numbering.h"

#include <algorithm>

#include "platform/clip.h"
#include "platform/day_numbers.h"

namespace orvek::data::rules {

using platform::withoutTrailingBlanks;

int sequenceOf(QStringView numberOrFolio) {
  // In "20240315-007-ABC" the counter starts at index 9, after eight date digits and a dash.
  const QStringView digits = numberOrFolio.mid(9, 3);
  if (digits.isEmpty()) return 0;
  // toInt would accept a sign or surrounding blanks, so the characters are checked first.
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return 0;
  return digits.toInt();
}

QString dailyNumber(int dayNumber, int sequence, QStringView companyKey) {
  return platform::formatDate(dayNumber, platform::DatePicture::YearMonthDay) + u'-' +
         QStringLiteral("%1").arg(sequence, 3, 10, QLatin1Char('0')) + u'-' +
         withoutTrailingBlanks(companyKey).toString();
}

QString nextQuotationNumber(int dayNumber, const std::optional<QString>& greatestOfDate,
                            QStringView companyKey) {
  const int sequence = greatestOfDate ? sequenceOf(*greatestOfDate) : 0;
  return dailyNumber(dayNumber, sequence + 1, companyKey);
}

QString numberForCompany(QStringView number, QStringView companyKey) {
  return number.left(13).toString() + withoutTrailingBlanks(companyKey).toString();
}

QString nextWorksheetFolio(int dayNumber, const std::vector<QString>& folios, QStringView companyKey) {
  int highest = 0;
  for (const QString& f : folios) highest = std::max(highest, sequenceOf(f));
  return dailyNumber(dayNumber, highest + 1, companyKey);
}

int nextNumber(const std::optional<int>& storedMaximum) { return storedMaximum ? *storedMaximum + 1 : 1; }

int smallestFreeNumber(std::vector<int> taken) {
  std::sort(taken.begin(), taken.end());
  int candidate = 1;
  for (int n : taken) {
    // Passes over duplicates and values below 1: 0, 1, 1, 2, 4 gives 3.
    if (n < candidate) continue;
    if (n > candidate) break;
    ++candidate;
  }
  return candidate;
}

}  // namespace orvek::data::rules
