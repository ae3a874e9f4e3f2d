#include <gtest/gtest.h>

#include "data/rules/catalogue_rules.h"

using orvek::data::Decimal;
using namespace orvek::data::rules;

namespace {

Decimal D(const char* t) { return *Decimal::fromString(std::string_view(t)); }

TEST(UnitConversion, FactorExponentAndCentigrade) {
  struct Case {
    const char* quantity;
    const char* from;
    const char* factor;  // nullptr: the pair has no row
    int exponent;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"1", "Kilogramo", nullptr, 0, "1"},  // no row: 1 to 1
      {"7", "Kilogramo", "0", 3, "7000"},   // factor 0 counts as 1
      {"4", "Gramo", "2.5", -3, "0.01"},
      {"3", "Libra", "0.4536", 0, "1.3608"},
      {"1.2345", "Libra", "0.4536", 0, "0.56"},  // 0.5599692 -> 4 places
      {"1", "Mili", "1", -5, "0"},               // 0.00001 rounds to 0
      {"1", "Mili", "5", -5, "0.0001"},          // 0.00005 rounds half away
      {"100", "Centigrade", nullptr, 0, "212"},  // whatever the target
      {"37.5", "Centigrade", "3", 2, "99.5"},
      {"100", "centigrade", nullptr, 0, "100"},  // case counts
      {"0", "Centigrade", nullptr, 0, nullptr},
      {"-5", "Kilogramo", "2", 0, nullptr},
      {"1", "X", "1", 21, nullptr},  // beyond the decimal range
      {"9999999", "X", "9999999", 10, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<Decimal> factor = c.factor ? std::optional<Decimal>(D(c.factor)) : std::nullopt;
    const auto r = convertQuantity(D(c.quantity), QString::fromLatin1(c.from), factor, c.exponent);
    if (!c.expected) {
      EXPECT_FALSE(r.has_value()) << c.quantity << " " << c.from;
    } else {
      ASSERT_TRUE(r.has_value()) << c.quantity << " " << c.from;
      EXPECT_EQ(*r, D(c.expected)) << c.quantity << " " << c.from << " got " << r->toString().toStdString();
    }
  }
}

TEST(Worksheets, CategoriesOfTheFlagsThatAreExactlyOne) {
  EXPECT_EQ(worksheetCategories({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), std::vector<int>{});
  EXPECT_EQ(worksheetCategories({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
            std::vector<int>({1, 2, 3, 4, 5, 6, 9, 11, 12, 13}));
  EXPECT_EQ(worksheetCategories({0, 2, 0, 0, 0, 0, 1, 0, 0, 1}),
            std::vector<int>({9, 13}));  // 2 prints nothing
}

TEST(Catalogues, DivisionsAndHiddenDocuments) {
  EXPECT_EQ(divisionType(u"Servicio"), "DivisionServicio");
  EXPECT_EQ(divisionType(u"Producto"), "DivisionProducto");
  EXPECT_TRUE(isHiddenExtraDocument(u"KavelVista"));
  EXPECT_FALSE(isHiddenExtraDocument(u"kavelvista"));
  EXPECT_FALSE(isHiddenExtraDocument(u"Manual"));
}

}  // namespace
