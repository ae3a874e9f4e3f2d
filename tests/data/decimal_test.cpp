/*
 * Pins down the exact results of the Decimal type: parsing, printing, rounding, arithmetic,
 * division, integer conversion, digit counts and conversion from double. Most tests walk a table
 * of cases, reading inputs through the helper D and comparing printed text, so a stray digit or a
 * wrong sign shows up. The limits that recur are nine decimal places and 21 integer digits.
 * Failures take two forms that callers must tell apart: bad text, a zero divisor or an unusable
 * double give an empty optional, while arithmetic overflow and an invalid number of places throw.
 */
#include "data/decimal.h"

#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

using orvek::data::Decimal;
using orvek::data::Rounding;

namespace {

// Throws on text that does not parse, so a mistyped literal fails its test at once and never
// becomes a silent zero.
Decimal D(const char* text) {
  auto d = Decimal::fromString(std::string_view(text));
  if (!d) throw std::invalid_argument(text);
  return *d;
}

TEST(Decimal, DutyOnDiscountedBaseIsExact) {
  // Worked through: 100 - 33.33 = 66.67, times 15 is 1000.05, times 0.01 is 10.0005. No step needs
  // more than four decimals, so nothing is rounded before printing.
  const Decimal result = (Decimal(100) - D("33.33")) * Decimal(15) * D("0.01");
  EXPECT_EQ(result, D("10.0005"));
  EXPECT_EQ(result.toString(), "10.0005");
  EXPECT_EQ(result.toString(4), "10.0005");
  // The dropped digit is a 5, so 10.0005 goes up to 10.001. At two places the dropped part is
  // 0.0005, which leaves 10.00.
  EXPECT_EQ(result.toString(3), "10.001");
  EXPECT_EQ(result.toString(2), "10.00");
}

// Accepted text is printed in its shortest form: the plus sign, outer blanks, leading zeros,
// trailing zeros and the sign of a zero disappear. More than nine decimals is rejected, not
// rounded.
TEST(Decimal, ParsesAndRejects) {
  struct Case {
    const char* text;
    const char* expected;  // nullptr = rejected
  } cases[] = {
      {"0", "0"},
      {"-12.50", "-12.5"},
      {"+3", "3"},
      {".5", "0.5"},
      {"7.", "7"},
      {"  42.125  ", "42.125"},
      {"-0", "0"},
      {"000123.000000001", "123.000000001"},
      {"999999999999999999999.999999999", "999999999999999999999.999999999"},
      {"", nullptr},
      {"   ", nullptr},
      {"-", nullptr},
      {".", nullptr},
      {"1,5", nullptr},
      {"1.2.3", nullptr},
      {"1e5", nullptr},
      {"0.0000000001", nullptr},            // ten places
      {"1000000000000000000000", nullptr},  // 22 integer digits
      {"--1", nullptr},
  };
  for (const Case& c : cases) {
    const auto d = Decimal::fromString(std::string_view(c.text));
    if (c.expected == nullptr) {
      EXPECT_FALSE(d.has_value()) << c.text;
    } else {
      ASSERT_TRUE(d.has_value()) << c.text;
      EXPECT_EQ(d->toString(), c.expected) << c.text;
      // The QString overload has to accept the same text and give the same value as the
      // string_view one.
      EXPECT_EQ(Decimal::fromString(QString::fromLatin1(c.text)), d) << c.text;
    }
  }
  // fromStringOr0 turns blank and unreadable text alike into zero, so a caller cannot tell them
  // from a real 0.
  EXPECT_EQ(Decimal::fromStringOr0(u"  "), Decimal());
  EXPECT_EQ(Decimal::fromStringOr0(u"abc"), Decimal());
}

// The negative cases separate modes that agree on positive numbers: -2.1 becomes -3 under Floor
// but -2 under Ceiling. The value 1.004999999 must give 1, which shows that rounding looks at the
// whole remainder once and does not carry digit by digit.
TEST(Decimal, RoundsInEveryMode) {
  struct Case {
    const char* value;
    int places;
    Rounding mode;
    const char* expected;
  } cases[] = {
      {"2.5", 0, Rounding::HalfAwayFromZero, "3"},
      {"-2.5", 0, Rounding::HalfAwayFromZero, "-3"},
      {"2.4999", 0, Rounding::HalfAwayFromZero, "2"},
      {"1.005", 2, Rounding::HalfAwayFromZero, "1.01"},
      {"-1.005", 2, Rounding::HalfAwayFromZero, "-1.01"},
      {"1.004999999", 2, Rounding::HalfAwayFromZero, "1"},
      {"2.9", 0, Rounding::TowardZero, "2"},
      {"-2.9", 0, Rounding::TowardZero, "-2"},
      {"2.1", 0, Rounding::AwayFromZero, "3"},
      {"-2.1", 0, Rounding::AwayFromZero, "-3"},
      {"-2.1", 0, Rounding::Floor, "-3"},
      {"2.1", 0, Rounding::Floor, "2"},
      {"-2.1", 0, Rounding::Ceiling, "-2"},
      {"2.1", 0, Rounding::Ceiling, "3"},
      {"3", 0, Rounding::AwayFromZero, "3"},
      {"0.000000001", 8, Rounding::HalfAwayFromZero, "0"},
      {"0.000000005", 8, Rounding::HalfAwayFromZero, "0.00000001"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(D(c.value).rounded(c.places, c.mode).toString(), c.expected) << c.value << " @" << c.places;
}

// With a given number of places the text is padded with zeros or rounded half away from zero. A
// negative value that rounds to zero loses its sign, so -0.004 prints as 0.00.
TEST(Decimal, FormatsWithGivenPlaces) {
  struct Case {
    const char* value;
    int places;
    const char* expected;
  } cases[] = {
      {"0", 2, "0.00"},   {"-0.004", 2, "0.00"}, {"-0.005", 2, "-0.01"}, {"1234.5", 0, "1235"},
      {"0.05", 1, "0.1"}, {"12", 3, "12.000"},   {"-7.25", 1, "-7.3"},   {"0.000000001", 9, "0.000000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(D(c.value).toString(c.places), c.expected) << c.value;
}

TEST(Decimal, ArithmeticAndComparison) {
  EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
  EXPECT_EQ(D("1") - D("1.000000001"), D("-0.000000001"));
  EXPECT_EQ(-D("5.5"), D("-5.5"));
  EXPECT_EQ(D("-1.5") * D("-2"), Decimal(3));
  EXPECT_EQ(D("0.00001") * D("0.00001"), D("0"));            // 1e-10 rounds to zero at 9 places
  EXPECT_EQ(D("0.00005") * D("0.00001"), D("0.000000001"));  // 5e-10 rounds half away
  EXPECT_EQ(D("-0.00005") * D("0.00001"), D("-0.000000001"));
  EXPECT_EQ(D("123456789012.5").multipliedBy(D("1000000"), 0), D("123456789012500000"));
  // The exact product 7.035 lies halfway, so the default mode gives 7.04 and TowardZero gives
  // 7.03.
  EXPECT_EQ(D("2.345").multipliedBy(D("3"), 2), D("7.04"));  // 7.035
  EXPECT_EQ(D("2.345").multipliedBy(D("3"), 2, Rounding::TowardZero), D("7.03"));
  EXPECT_LT(D("-1"), D("0.5"));
  EXPECT_GT(D("10.0005"), D("10.0004"));
  EXPECT_EQ(D("3.50"), D("3.5"));
  Decimal acc;
  acc += D("1.25");
  acc -= D("0.5");
  acc *= Decimal(4);
  EXPECT_EQ(acc, Decimal(3));
  EXPECT_EQ(D("-3.2").abs(), D("3.2"));
  // Trailing zeros do not count towards the scale: 12.3400 has scale 2.
  EXPECT_EQ(D("12.3400").scale(), 2);
}

// The sign follows the operands and rounding works on the size of the quotient, so 2 / -3 toward
// zero is -0.6666. In the overflow case the quotient is 1999999999999999999998, which has 22
// integer digits.
TEST(Decimal, DividesWithExplicitRounding) {
  struct Case {
    const char* a;
    const char* b;
    int places;
    Rounding mode;
    const char* expected;
  } cases[] = {
      {"1", "3", 4, Rounding::HalfAwayFromZero, "0.3333"},
      {"2", "3", 4, Rounding::HalfAwayFromZero, "0.6667"},
      {"-2", "3", 4, Rounding::HalfAwayFromZero, "-0.6667"},
      {"2", "-3", 4, Rounding::TowardZero, "-0.6666"},
      {"10", "4", 0, Rounding::HalfAwayFromZero, "3"},
      {"-10", "4", 0, Rounding::HalfAwayFromZero, "-3"},
      {"10", "4", 0, Rounding::TowardZero, "2"},
      {"100", "0.125", 2, Rounding::HalfAwayFromZero, "800"},
      {"999999999999999999999", "0.5", 0, Rounding::TowardZero, nullptr},  // overflow
  };
  for (const Case& c : cases) {
    if (c.expected == nullptr) {
      EXPECT_THROW((void)D(c.a).dividedBy(D(c.b), c.places, c.mode), std::overflow_error);
      continue;
    }
    const auto q = D(c.a).dividedBy(D(c.b), c.places, c.mode);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->toString(), c.expected) << c.a << "/" << c.b;
  }
  // Dividing by zero gives an empty result and does not throw, unlike overflow, so callers must
  // check the optional.
  EXPECT_FALSE(D("1").dividedBy(Decimal(), 2).has_value());
}

// toInt() drops the fraction unless given a mode, so -7.9 becomes -7. A value can be valid as a
// Decimal and still not fit 64 bits, as 100000000000000000000 does.
TEST(Decimal, ConvertsToIntegerAndGuardsRange) {
  EXPECT_EQ(D("7.9").toInt(), 7);
  EXPECT_EQ(D("-7.9").toInt(), -7);
  EXPECT_EQ(D("7.5").toInt(Rounding::HalfAwayFromZero), 8);
  EXPECT_EQ(Decimal(-9223372036854775807LL).toInt(), -9223372036854775807LL);
  EXPECT_THROW((void)D("100000000000000000000").toInt(), std::overflow_error);
  EXPECT_THROW((void)(D("999999999999999999999") + Decimal(1)), std::overflow_error);
  // The product of two 11-digit numbers here has 22 integer digits, one too many.
  EXPECT_THROW((void)(D("99999999999") * D("99999999999")), std::overflow_error);
  EXPECT_THROW((void)D("1").toString(10), std::invalid_argument);
}

// Each count is tested as a minimum: the value fits with that many digits and fails with one
// fewer. Zeros at the end of an integer need integer digits but not significant ones, so 1200
// needs four of the first and two of the second.
TEST(Decimal, CountsTheDigitsItNeeds) {
  const struct {
    const char* value;
    int integerDigits;  // fewest integer digits that hold it
    int significant;    // fewest significant digits that hold it
  } cases[] = {
      {"0", 0, 1},
      {"1234.56", 4, 6},
      {"-1234.56", 4, 6},
      {"1200", 4, 2},
      {"0.0012", 0, 2},
      {"99999.99", 5, 7},
      {"1234567890.123456", 10, 16},
      {"100000000000000000000", 21, 1},
      {"0.000000001", 0, 1},
      {"123456789012345.123456", 15, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Decimal d = D(c.value);
    EXPECT_TRUE(d.fitsDigits(c.integerDigits));
    if (c.integerDigits > 0) {
      EXPECT_FALSE(d.fitsDigits(c.integerDigits - 1));
    }
    EXPECT_TRUE(d.fitsDigits(21, c.significant));
    if (c.significant > 1) {
      EXPECT_FALSE(d.fitsDigits(21, c.significant - 1));
    }
  }
}

}  // namespace

namespace {

// The double is first cut to 15 significant digits and then rounded to the places asked for. The
// double nearest 2.675 lies slightly below it, but its 15 digits read 2.675 and so give 2.68. The
// same step turns 123456789012345678 into 123456789012346000.
TEST(Decimal, FloatingValuesTakeTheirFifteenDigitsThenRoundHalfAwayFromZero) {
  struct Case {
    double value;
    int places;
    const char* expected;  // nullptr = beyond the decimal type
  } cases[] = {
      {0.5 * 1.0005, 4, "0.5003"},  // held as 0.500249999...: the binary value would give 0.5002
      {-0.5 * 1.0005, 4, "-0.5003"},
      {2.675, 2, "2.68"},
      {0.00005, 4, "0.0001"},
      {0.00004999, 4, "0"},
      {99999999998000.0 * 1e6, 4, "99999999998000000000"},
      {1.0 / 3.0, 9, "0.333333333"},
      {123456789012345678.0, 0, "123456789012346000"},
      {9.99995, 4, "10"},
      {0.0, 4, "0"},
      {1e21, 0, nullptr},
      {1e300, 4, nullptr},
      {std::numeric_limits<double>::infinity(), 4, nullptr},
      {std::numeric_limits<double>::quiet_NaN(), 4, nullptr},
  };
  for (const Case& c : cases) {
    const auto d = Decimal::fromDouble(c.value, c.places);
    if (!c.expected) {
      EXPECT_FALSE(d.has_value()) << c.value;
    } else {
      ASSERT_TRUE(d.has_value()) << c.value;
      EXPECT_EQ(d->toString(), c.expected) << c.value;
    }
  }
  // A float has 7 digits.
  EXPECT_EQ(Decimal::fromDouble(static_cast<double>(2.675f), 2, 7)->toString(), "2.68");
  // A value too small for nine places is a valid zero, not a failed conversion.
  EXPECT_EQ(Decimal::fromDouble(1e-12, 9)->toString(), "0");
}

}  // namespace
