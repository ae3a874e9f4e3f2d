/*
 * Checks arithmetic that keeps every digit of sums, differences and products and rounds only when
 * a result is asked for. Literals enter through D, expressions build up in ExactDecimal, and R
 * turns the rounded result into text that each case compares. The cases cover ties, cancellation,
 * very small and very large intermediate values, results too large for a Decimal, and the sign of
 * zero.
 */
#include "data/exact_decimal.h"

#include <stdexcept>

#include <gtest/gtest.h>

using orvek::data::Decimal;
using orvek::data::ExactDecimal;

namespace {

Decimal D(const char* text) {
  auto d = Decimal::fromString(std::string_view(text));
  // A mistyped literal throws here and fails the test, rather than reaching the arithmetic as an
  // empty optional.
  if (!d) throw std::invalid_argument(text);
  return *d;
}

std::string R(const ExactDecimal& v, int places) {
  const auto d = v.rounded(places);
  // An empty result becomes a word no number can match, so an unexpected overflow shows as a text
  // mismatch.
  return d ? d->toString(places).toStdString() : "overflow";
}

// One rounding of the whole expression, where the 9 places of a Decimal
// product would round twice.
TEST(ExactDecimal, RoundsOnceFromTheExactValue) {
  // The exact value is 117.0034999997, which gives 117.003. Cut to 9 places first it becomes
  // 117.003500000, and the second rounding lifts that to 117.004.
  const ExactDecimal igie = (ExactDecimal(D("1169.9999")) * D("10.0003")).dividedByPowerOfTen(2);
  EXPECT_EQ(R(igie, 3), "117.003");
  EXPECT_EQ((D("1169.9999") * D("10.0003") * D("0.01")).toString(3), "117.004");  // the double rounding

  // Ties go away from zero, so -0.125 at 2 places gives -0.13, while a negative that rounds to
  // nothing loses its sign.
  struct Case {
    ExactDecimal value;
    int places;
    const char* expected;
  } cases[] = {
      {ExactDecimal(D("0.00005")), 4, "0.0001"},
      {ExactDecimal(D("-0.00005")), 4, "-0.0001"},
      {ExactDecimal(D("0.000049999")), 4, "0.0000"},
      {ExactDecimal(D("-0.000049999")), 4, "0.0000"},
      {ExactDecimal(D("2.5")), 0, "3"},
      {ExactDecimal(D("-2.5")), 0, "-3"},
      {ExactDecimal(7), 3, "7.000"},
      {ExactDecimal(D("1.25")) - D("3.5"), 2, "-2.25"},
      {ExactDecimal(D("-1.25")) + D("3.5"), 2, "2.25"},
      {ExactDecimal(D("3.5")) + D("-3.5"), 9, "0.000000000"},
      {ExactDecimal(D("-0.5")) * D("-0.5"), 2, "0.25"},
      {ExactDecimal(D("-0.5")) * D("0.5") * D("0.5"), 2, "-0.13"},
      // 1e-27 products survive: the place that decides lies far below Decimal's 9.
      {ExactDecimal(D("0.000000001")) * D("0.000000001") * D("500000000"), 9, "0.000000001"},
      {ExactDecimal(D("0.000000001")) * D("0.000000001") * D("499999999.999999999"), 9, "0.000000000"},
      // Beyond 2^128 inside, back in range after the division.
      {(ExactDecimal(D("999999999999999999999.999999999")) * D("999999999999999999999.999999999"))
           .dividedByPowerOfTen(30),
       4, "1000000000000.0000"},
      {ExactDecimal(D("123456789012345678901.5")) * ExactDecimal(1), 0, "123456789012345678902"},
  };
  for (const Case& c : cases) EXPECT_EQ(R(c.value, c.places), c.expected) << c.expected;
}

TEST(ExactDecimal, ValuesBeyondADecimalAreNotRounded) {
  // The product has 22 digits before the point, one more than the largest value these cases
  // accept.
  const ExactDecimal big = ExactDecimal(D("999999999999999999999")) * D("10");
  EXPECT_FALSE(big.rounded(0).has_value());
  EXPECT_FALSE((-big).rounded(4).has_value());
  // Rounding up to the 22nd digit is out of range too.
  EXPECT_FALSE(ExactDecimal(D("999999999999999999999.5")).rounded(0).has_value());
  EXPECT_EQ(R(ExactDecimal(D("999999999999999999999.4")), 0), "999999999999999999999");
  // Asking for too many places throws, unlike a value out of range, which gives an empty result.
  EXPECT_THROW(ExactDecimal(1).rounded(10), std::invalid_argument);
}

TEST(ExactDecimal, SignAndZero) {
  EXPECT_TRUE(ExactDecimal().isZero());
  EXPECT_TRUE((ExactDecimal(D("-2")) + D("2")).isZero());
  EXPECT_EQ((ExactDecimal(D("-2")) + D("2")).sign(), 0);
  EXPECT_EQ((ExactDecimal(D("-2")) * D("3")).sign(), -1);
  EXPECT_EQ((ExactDecimal(D("-2")) * D("-3")).sign(), 1);
  // Negating zero must leave the sign at 0, so there is no negative zero.
  EXPECT_EQ((-ExactDecimal()).sign(), 0);
}

}  // namespace
