/*
 * Pins the date rules for publications: the year taken from a dd/mm/yy text, the first and last
 * day number of a month, and the year lists used when none is passed in. Month bounds are
 * converted back to QDate before comparing, so the day number helpers are exercised along with
 * monthRange.
 */
#include <QDate>

#include <gtest/gtest.h>

#include "data/rules/publication_dates.h"
#include "platform/day_numbers.h"

using namespace orvek::data::rules;
using orvek::platform::dateFromDayNumber;
using orvek::platform::dayNumberFromDate;

namespace {

// The characters after the second slash decide: 90 to 99 give 19yy and lower values 20yy, so 89
// becomes 2089. Text that does not read as a number counts as 0 and gives 2000, which a trailing
// blank after a single digit is enough to cause.
TEST(PublicationDates, DofYearRule) {
  struct Case {
    const char* dof;
    int year;
  } cases[] = {
      {"01/01/90", 1990}, {"31/12/99", 1999}, {"30/11/18", 2018}, {"01/07/00", 2000},
      {"15/03/89", 2089}, {"15/03/", 2000},   {"        ", 2000}, {"15/03/x9", 2000},
      {"", 2000},         {"15/03/9", 2009},  {"15/03/9 ", 2000},
  };
  for (const Case& c : cases) EXPECT_EQ(dofYear(QString::fromLatin1(c.dof)), c.year) << c.dof;
}

TEST(PublicationDates, MonthRangeInDayNumbers) {
  struct Case {
    int year, month;
    QDate first, last;
  } cases[] = {
      {2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},  // leap year
      {2023, 2, QDate(2023, 2, 1), QDate(2023, 2, 28)},
      {2026, 12, QDate(2026, 12, 1), QDate(2026, 12, 31)},  // December runs to the 31st
      {1801, 1, QDate(1801, 1, 1), QDate(1801, 1, 31)},
      {2000, 4, QDate(2000, 4, 1), QDate(2000, 4, 30)},
  };
  for (const Case& c : cases) {
    const auto r = monthRange(c.year, c.month);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(dateFromDayNumber(r->first), c.first);
    EXPECT_EQ(dateFromDayNumber(r->last), c.last);
  }
  // Known day numbers: 1 January 1801 is 4, 1 January 2024 is 81453.
  EXPECT_EQ(monthRange(1801, 1)->first, 4);
  EXPECT_EQ(monthRange(2024, 1)->first, 81453);
  EXPECT_EQ(monthRange(2024, 1)->last, 81453 + 30);
  // Months outside 1 to 12 give no range; they do not roll over into a neighbouring year.
  EXPECT_FALSE(monthRange(2024, 0).has_value());
  EXPECT_FALSE(monthRange(2024, 13).has_value());
  // A publication on the last day belongs to its month, the next day does not.
  const auto mar = *monthRange(2025, 3);
  const int lastOfMarch = dayNumberFromDate(QDate(2025, 3, 31));
  EXPECT_TRUE(lastOfMarch >= mar.first && lastOfMarch <= mar.last);
  EXPECT_FALSE(lastOfMarch + 1 <= mar.last);
}

TEST(PublicationDates, DefaultYearLists) {
  EXPECT_EQ(rulesYears({}), std::vector<int>({2006, 2007, 2008, 2009, 2010}));
  EXPECT_EQ(rulesYears({2015, 2012}), std::vector<int>({2015, 2012}));
  // The default list runs from 2006 to the year given, here 2008.
  EXPECT_EQ(publicationYears({}, 2008), std::vector<int>({2006, 2007, 2008}));
  EXPECT_EQ(publicationYears({2019}, 2026), std::vector<int>({2019}));
}

}  // namespace
