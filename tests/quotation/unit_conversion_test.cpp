/*
 * Checks the unit conversion apart from its window and without a database: the arithmetic and its
 * printed line, the statements that read units and factors, and the reading of their rows. A
 * pair's row becomes an optional factor, convertedQuantity() applies it to the quantity, and
 * conversionText() prints the result.
 */
#include "quotation/unit_conversion.h"

#include <gtest/gtest.h>

#include "quotation/conversion_statements.h"

using orvek::data::Decimal;
using namespace orvek::quotation;

namespace {

// Dereferences the parsed value unchecked, so `t` must be a valid decimal.
Decimal D(const char* t) { return *Decimal::fromString(std::string_view(t)); }

TEST(UnitConversion, ResultLines) {
  struct Case {
    const char* quantity;
    const char* from;
    const char* to;
    const char* factor;  // nullptr: the pair has no row
    // Power of ten applied with the factor: 4 m at 2.5 and -3 is 4 * 2.5 * 0.001 = 0.01 km. It has
    // no effect when the pair has no row.
    int exponent;
    // Results are rounded to four decimals and lose trailing zeros: 1.2345 * 0.4536 = 0.55996920
    // becomes 0.5600 and prints as 0.56.
    const char* line;  // nullptr: refused
  } cases[] = {
      {"10", "Kilogramo", "Libra", "2.2046", 0, "10 Kilogramo = 22.046 Libra"},
      {"4", "m", "km", "2.5", -3, "4 m = 0.01 km"},
      {"2", "g", "mg", "0", 3, "2 g = 2000 mg"},  // factor 0 counts as 1
      {"7", "X", "Y", nullptr, 0, "7 X = 7 Y"},   // no row: 1 to 1
      {"100", "Centigrade", "Kilogramo", "3", 2, "100 Centigrade = 212 Kilogramo"},
      {"100", "Centigrade", "Fahrenheit", nullptr, 0, "100 Centigrade = 212 Fahrenheit"},
      {"36.6", "Centigrade", "F", nullptr, 0, "36.6 Centigrade = 97.88 F"},
      {"100", "centigrade", "F", nullptr, 0, "100 centigrade = 100 F"},  // letter case counts
      {"0.5", "A", "B", "1.0005", 0, "0.5 A = 0.5003 B"},                // the binary value gives 0.5002
      {"1.2345", "Libra", "Kilogramo", "0.4536", 0, "1.2345 Libra = 0.56 Kilogramo"},
      {"1", "u", "v", "5", -5, "1 u = 0.0001 v"},  // 0.00005 half away from zero
      {"1", "u", "v", "4", -5, "1 u = 0 v"},
      {"9999999.9999", "a", "b", "9999999.9999", 6, "9999999.9999 a = 99999999998000000000 b"},
      {"1", "a", "b", "1", 25, "1 a = 1e+25 b"},  // beyond the decimal type: the double's text
      {"1", "a", "b", "1", 400, "1 a = inf b"},
      {"1", "a", "b", "1", -400, "1 a = 0 b"},
      {"0", "Kilogramo", "Libra", "2.2046", 0, nullptr},
      {"-5", "Kilogramo", "Libra", "2.2046", 0, nullptr},
      {"0", "Centigrade", "F", nullptr, 0, nullptr},
      {"-5", "Centigrade", "F", nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<ConversionFactor> pair =
        c.factor ? std::optional<ConversionFactor>(ConversionFactor{D(c.factor), c.exponent}) : std::nullopt;
    // The target unit is not passed on. "Centigrade" as the source is enough to select 1.8 * q +
    // 32, which gives 212 for 100 and overrides any factor.
    const auto result = convertedQuantity(D(c.quantity), QString::fromLatin1(c.from), pair);
    // Zero and negative quantities give no result, even for Centigrade, where -5 would have a
    // value by the formula.
    if (!c.line) {
      EXPECT_FALSE(result.has_value()) << c.quantity << " " << c.from;
      continue;
    }
    ASSERT_TRUE(result.has_value()) << c.quantity << " " << c.from;
    EXPECT_EQ(conversionText(D(c.quantity), QString::fromLatin1(c.from), *result, QString::fromLatin1(c.to)),
              QString::fromLatin1(c.line));
  }
  EXPECT_EQ(cantidadMayorQueCeroText(), "Favor de capturar una cantidad mayor que cero");
}

TEST(UnitConversion, StatementsBindTheUnits) {
  const auto sqlite = orvek::data::SqlForms::forDriver("QSQLITE");
  // The second argument is the schema, which shows up as a prefix of the table name.
  const auto postgres = orvek::data::SqlForms::forDriver("QPSQL", "tarifa");
  EXPECT_EQ(fromUnitsStatement(sqlite).text,
            "SELECT DISTINCT PARAMETRO1 FROM \"sConversiones\" ORDER BY PARAMETRO1");
  EXPECT_TRUE(fromUnitsStatement(sqlite).binds.empty());

  const auto to = toUnitsStatement(postgres, "Kilo'gramo");
  EXPECT_EQ(to.text, "SELECT PARAMETRO2 FROM \"tarifa\".\"sconversiones\" WHERE PARAMETRO1 = :desde");
  // The unit travels as a bound value, so its apostrophe needs no doubling.
  EXPECT_EQ(to.bind(":desde").toString(), "Kilo'gramo");

  const auto pair = conversionFactorStatement(sqlite, "Kilogramo", "Libra");
  EXPECT_EQ(pair.text,
            "SELECT CONVERSION, EXPONENTE FROM \"sConversiones\" WHERE PARAMETRO1 = :desde AND PARAMETRO2 = "
            ":hacia");
  EXPECT_EQ(pair.bind(":desde").toString(), "Kilogramo");
  EXPECT_EQ(pair.bind(":hacia").toString(), "Libra");
}

TEST(UnitConversion, RowsReadAsUnitsAndFactors) {
  // The statement for the target units has no DISTINCT, so repeated names are dropped here; the
  // first occurrence keeps its place.
  EXPECT_EQ(unitNames({{"Kilogramo"}, {"Libra"}, {"Kilogramo"}}), (QStringList{"Kilogramo", "Libra"}));
  // No row means no factor, which convertedQuantity() takes as 1 to 1.
  EXPECT_FALSE(conversionFactor({}).has_value());
  // The first row counts and a second one for the same pair is ignored.
  const auto f = conversionFactor({{"2.2046", "-3"}, {"9", "9"}});
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->conversion, D("2.2046"));
  EXPECT_EQ(f->exponent, -3);
  // A factor may be written with an exponent of its own, and an empty EXPONENTE reads as 0.
  const auto e = conversionFactor({{"1.5e-3", ""}});
  EXPECT_EQ(e->conversion, D("0.0015"));
  EXPECT_EQ(e->exponent, 0);
}

}  // namespace
