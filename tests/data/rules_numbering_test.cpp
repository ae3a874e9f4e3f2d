/*
 * Checks how numbers of the form yyyymmdd-sequence-company are made and read back, along with two
 * rules for plain integers. Quotations count on from the greatest number of the date whatever its
 * company, while worksheet folios count on from the highest sequence in a list. Dates go in as day
 * numbers, made here from QDate.
 */
#include <QDate>

#include <gtest/gtest.h>

#include "data/rules/numbering.h"
#include "platform/day_numbers.h"

using namespace orvek::data::rules;
using orvek::platform::dayNumberFromDate;

namespace {

// The three characters after the first dash must read as a number; a letter or a blank among them
// gives 0. A text that ends early still counts, so 20261217-12 gives 12.
TEST(Numbering, SequenceIsCharacters10To12) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"20261217-001-ACME", 1}, {"20261217-042-B", 42}, {"20261217-999-X", 999},
      {"20261217-0A1-X", 0},    {"20261217-", 0},       {"", 0},
      {"20261217-12", 12},      {"20261217- 12-X", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(sequenceOf(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(Numbering, QuotationNumbersCountPerDateOverAllCompanies) {
  const int day = dayNumberFromDate(QDate(2026, 12, 17));
  struct Case {
    std::optional<QString> greatest;
    const char* company;
    const char* expected;
  } cases[] = {
      {std::nullopt, "ACME", "20261217-001-ACME"},
      {QStringLiteral("20261217-001-ACME"), "ACME", "20261217-002-ACME"},
      {QStringLiteral("20261217-002-ACME"), "B", "20261217-003-B"},  // other company, same day
      {QStringLiteral("20261217-009-Z"), "B   ", "20261217-010-B"},  // key without trailing blanks
      {QStringLiteral("garbage"), "B", "20261217-001-B"},
      {QStringLiteral("20261217-999-Z"), "B", "20261217-1000-B"},
  };
  // A greatest number that cannot be read, such as garbage, counts like none, so the sequence
  // starts at 001.
  for (const Case& c : cases)
    EXPECT_EQ(nextQuotationNumber(day, c.greatest, QString::fromLatin1(c.company)), c.expected) << c.expected;
  // The first quotation of the next date starts again at 001.
  EXPECT_EQ(nextQuotationNumber(day + 1, std::nullopt, u"ACME"), "20261218-001-ACME");
}

TEST(Numbering, ChangingTheCompanyKeepsDateAndSequence) {
  // The first thirteen characters, date and sequence with their dashes, stay as they are, and the
  // new key may be longer than the old one.
  EXPECT_EQ(numberForCompany(u"20261217-003-ACME", u"NEWCO"), "20261217-003-NEWCO");
  EXPECT_EQ(numberForCompany(u"20261217-003-A", u"LONGERKEY "), "20261217-003-LONGERKEY");
}

TEST(Numbering, WorksheetFoliosCountPerDateAndCompany) {
  const int day = dayNumberFromDate(QDate(2026, 1, 5));
  EXPECT_EQ(nextWorksheetFolio(day, {}, u"ACME"), "20260105-001-ACME");
  EXPECT_EQ(nextWorksheetFolio(day, {"20260105-001-ACME"}, u"ACME"), "20260105-002-ACME");
  // The folios need not be sorted: 004 is the highest readable sequence and leads to 005, while
  // 0X3 does not raise the count.
  EXPECT_EQ(nextWorksheetFolio(day, {"20260105-004-ACME", "20260105-002-ACME", "20260105-0X3-ACME"}, u"ACME"),
            "20260105-005-ACME");
}

TEST(Numbering, LargestPlusOneAndSmallestFree) {
  EXPECT_EQ(nextNumber(std::nullopt), 1);
  EXPECT_EQ(nextNumber(0), 1);
  EXPECT_EQ(nextNumber(41), 42);
  struct Case {
    std::vector<int> taken;
    int expected;
  } cases[] = {
      {{}, 1}, {{1, 2, 3}, 4}, {{2, 3}, 1}, {{1, 3, 4}, 2}, {{3, 1, 1, 2, 5}, 4}, {{-4, 0, 1}, 2}, {{7}, 1},
  };
  // Gaps are filled, unlike with nextNumber. Order, duplicates and values below 1 do not matter:
  // {3, 1, 1, 2, 5} gives 4 and {-4, 0, 1} gives 2.
  for (const Case& c : cases) EXPECT_EQ(smallestFreeNumber(c.taken), c.expected);
}

}  // namespace
