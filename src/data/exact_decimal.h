#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/decimal.h"

namespace orvek::data {

// An exact intermediate of decimal arithmetic: sums, differences and products
// of Decimals and whole numbers, and divisions by powers of ten, held without
// any rounding however many digits and places they need. A value is rounded
// once, when it is stored (rounded()). Used where a stored amount must come
// from a single rounding of a whole expression, as a quotation's taxes do:
// (VA x TC x rate / 100 + TC x specific) rounded to 3 places, never first to
// the 9 places of a Decimal.
class ExactDecimal {
 public:
  ExactDecimal() = default;            // 0
  ExactDecimal(const Decimal& value);  // NOLINT(google-explicit-constructor): exact
  ExactDecimal(long long value);       // NOLINT(google-explicit-constructor): exact
  ExactDecimal(int value) : ExactDecimal(static_cast<long long>(value)) {}  // NOLINT

  ExactDecimal operator+(const ExactDecimal& o) const;
  ExactDecimal operator-(const ExactDecimal& o) const;
  ExactDecimal operator*(const ExactDecimal& o) const;
  ExactDecimal operator-() const;
  ExactDecimal& operator+=(const ExactDecimal& o) { return *this = *this + o; }

  // The value divided by 10^n (n >= 0): x / 100 is dividedByPowerOfTen(2).
  ExactDecimal dividedByPowerOfTen(int n) const;

  bool isZero() const { return magnitude_.empty(); }
  int sign() const { return magnitude_.empty() ? 0 : (negative_ ? -1 : 1); }

  // Rounded half away from zero to `places` (0..9). nullopt when the rounded
  // value needs more than Decimal::kMaxIntegerDigits integer digits.
  std::optional<Decimal> rounded(int places) const;

 private:
  using Limbs = std::vector<uint32_t>;  // little-endian, base 2^32, no leading zero limb

  static ExactDecimal withScale(const ExactDecimal& v, int scale);

  Limbs magnitude_;
  bool negative_ = false;
  int scale_ = 0;  // value = magnitude x 10^-scale
};

}  // namespace orvek::data
