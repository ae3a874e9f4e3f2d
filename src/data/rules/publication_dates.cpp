/*
 * Turns the parts of "dd/mm/yy" texts into numbers, a year and month into a range of day numbers,
 * and an empty year table into a default list. dofYear relies on dofPart giving 0 for unreadable
 * text. The functions share no state.
 */
#include "data/rules/publication_dates.h"

#include <QDate>

#include "platform/day_numbers.h"

namespace orvek::data::rules {

int dofPart(QStringView part) {
  int value = 0;
  for (QChar c : part) {
    // One wrong character discards the digits already read, so "1a" gives 0 and not 1.
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

int dofYear(QStringView dof) {
  // "15/03/98" yields 98 and so 1998; "15/03/07" yields 2007.
  const int value = dofPart(dof.mid(6, 2));
  return value >= 90 && value <= 99 ? 1900 + value : 2000 + value;
}

std::optional<DayRange> monthRange(int year, int month) {
  if (month < 1 || month > 12) return std::nullopt;
  const QDate first(year, month, 1);
  const int firstDay = platform::dayNumberFromDate(first);
  const int nextMonth = platform::dayNumberFromDate(first.addMonths(1));
  if (firstDay == platform::kNoDate) return std::nullopt;
  // 31 December 9999 has no following month inside the range.
  const int lastDay =
      nextMonth == platform::kNoDate ? platform::dayNumberFromDate(QDate(year, 12, 31)) : nextMonth - 1;
  return DayRange{firstDay, lastDay};
}

namespace {
std::vector<int> yearsFrom(int first, int last) {
  std::vector<int> years;
  for (int y = first; y <= last; ++y) years.push_back(y);
  return years;
}
}  // namespace

std::vector<int> rulesYears(const std::vector<int>& stored) {
  return stored.empty() ? yearsFrom(2006, 2010) : stored;
}

std::vector<int> publicationYears(const std::vector<int>& stored, int currentYear) {
  // The default list is empty when currentYear lies before 2006.
  return stored.empty() ? yearsFrom(2006, currentYear) : stored;
}

}  // namespace orvek::data::rules
