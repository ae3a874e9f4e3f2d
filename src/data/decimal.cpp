/*
 * Does fixed-point arithmetic on 128-bit integers, where a number is held as a count of 10^-9
 * units, so 12.5 is 12500000000. Signed work is done on magnitudes: the sign is set aside, the
 * magnitude is divided with truncation, one shared helper decides from the remainder whether to
 * step up by one, and the sign is put back. Results of the arithmetic pass through one range check
 * before they become a value, and text and doubles are checked against the same limit on their way
 * in. Products need 256 bits in between, so they have their own multiply and divide helpers.
 */
#include "data/decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace orvek::data {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// Gives 1 for n = 0. The largest power used here is 30, well inside the 38 that a signed 128-bit
// integer can hold.
constexpr i128 pow10(int n) {
  i128 v = 1;
  for (int i = 0; i < n; ++i) v *= 10;
  return v;
}

constexpr i128 kOne = pow10(Decimal::kMaxPlaces);                                 // units of 1
// 10^30. Two values below it can be added or subtracted without leaving 128 bits, so the range can
// be checked after the operation.
constexpr i128 kLimit = pow10(Decimal::kMaxIntegerDigits + Decimal::kMaxPlaces);  // exclusive bound of units

// Adds 1 before negating, since the most negative i128 has no positive counterpart: -5 becomes 4,
// then 5.
u128 magnitude(i128 v) { return v < 0 ? static_cast<u128>(-(v + 1)) + 1 : static_cast<u128>(v); }

void checkPlaces(int places) {
  if (places < 0 || places > Decimal::kMaxPlaces) throw std::invalid_argument("decimal places out of range");
}

// Applies `mode` to a truncated quotient |q| whose dropped remainder is |r| of
// divisor d (> 0); `negative` is the sign of the exact quotient.
u128 adjust(u128 q, u128 r, u128 d, bool negative, Rounding mode) {
  if (r == 0) return q;
  bool up = false;
  switch (mode) {
    case Rounding::HalfAwayFromZero:
      // Same test as 2 * r >= d, but without a doubling that could overflow. With d = 10, r = 5
      // goes up; with d = 3, r = 1 stays (1 < 2) and r = 2 goes up.
      up = r >= d - r;
      break;
    case Rounding::TowardZero:
      up = false;
      break;
    case Rounding::AwayFromZero:
      up = true;
      break;
    case Rounding::Floor:
      // q is a magnitude, so moving toward minus infinity makes it larger only for a negative
      // number: -2.1 has q = 2 and becomes 3, that is -3.
      up = negative;
      break;
    case Rounding::Ceiling:
      up = !negative;
      break;
  }
  return up ? q + 1 : q;
}

// 256-bit unsigned product, little-endian 64-bit words.
std::array<uint64_t, 4> multiplyWide(u128 a, u128 b) {
  const uint64_t a0 = static_cast<uint64_t>(a), a1 = static_cast<uint64_t>(a >> 64);
  const uint64_t b0 = static_cast<uint64_t>(b), b1 = static_cast<uint64_t>(b >> 64);
  std::array<uint64_t, 4> w{};
  const u128 p00 = static_cast<u128>(a0) * b0;
  const u128 p01 = static_cast<u128>(a0) * b1;
  const u128 p10 = static_cast<u128>(a1) * b0;
  const u128 p11 = static_cast<u128>(a1) * b1;
  w[0] = static_cast<uint64_t>(p00);
  u128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
  w[1] = static_cast<uint64_t>(mid);
  u128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
  w[2] = static_cast<uint64_t>(high);
  w[3] = static_cast<uint64_t>((high >> 64) + (p11 >> 64));
  return w;
}

// Divides a 256-bit value by d (< 2^64); the quotient must fit in 128 bits.
u128 divideWide(const std::array<uint64_t, 4>& w, uint64_t d, u128& remainder) {
  std::array<uint64_t, 4> q{};
  u128 r = 0;
  for (int i = 3; i >= 0; --i) {
    // Long division with 64-bit words as digits, highest first. The remainder r is below d, so r
    // shifted by 64 bits still fits and each quotient digit fits one word; a d of 2^64 or more
    // would break both.
    const u128 cur = (r << 64) | w[static_cast<size_t>(i)];
    q[static_cast<size_t>(i)] = static_cast<uint64_t>(cur / d);
    r = cur % d;
  }
  if (q[2] != 0 || q[3] != 0) throw std::overflow_error("decimal product out of range");
  remainder = r;
  return (static_cast<u128>(q[1]) << 64) | q[0];
}

template <typename Char>
std::optional<i128> parse(const Char* data, size_t n) {
  size_t b = 0, e = n;
  while (b < e && (data[b] == ' ' || data[b] == '\t')) ++b;
  while (e > b && (data[e - 1] == ' ' || data[e - 1] == '\t')) --e;
  if (b == e) return std::nullopt;
  bool negative = false;
  if (data[b] == '+' || data[b] == '-') {
    negative = data[b] == '-';
    ++b;
  }
  u128 integer = 0, fraction = 0;
  int integerDigits = 0, places = 0, digits = 0;
  bool point = false;
  for (size_t i = b; i < e; ++i) {
    const auto c = data[i];
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    const int d = static_cast<int>(c - '0');
    ++digits;
    if (point) {
      if (++places > Decimal::kMaxPlaces) return std::nullopt;
      fraction = fraction * 10 + static_cast<u128>(d);
    } else {
      // Leading zeros are not counted, so "007" has one integer digit and any number of zeros in
      // front is accepted. Places are counted even when they are zeros.
      if (integerDigits > 0 || d != 0) ++integerDigits;
      if (integerDigits > Decimal::kMaxIntegerDigits) return std::nullopt;
      integer = integer * 10 + static_cast<u128>(d);
    }
  }
  // Refuses a text with no digit at all, such as "+" or ".", while "7." and ".5" pass.
  if (digits == 0) return std::nullopt;
  // Scales the fraction to 9 places: ".5" has fraction 5 and one place, and becomes 500000000.
  // With at most 21 integer digits the sum stays below kLimit, so fromUnits does not throw for
  // parsed text.
  for (int i = places; i < Decimal::kMaxPlaces; ++i) fraction *= 10;
  const i128 units = static_cast<i128>(integer * static_cast<u128>(kOne) + fraction);
  return negative ? -units : units;
}

// Writes the decimal digits of v ending just before `end`; returns where they start.
char* digitsBefore(char* end, u128 v) {
  // The loops below write nothing for zero, so its single digit is written here.
  if (v == 0) {
    *--end = '0';
    return end;
  }
  // Most values fit 64 bits, whose division is far cheaper than a 128-bit one.
  while (v > static_cast<u128>(UINT64_MAX)) {
    *--end = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  for (uint64_t w = static_cast<uint64_t>(v); w > 0; w /= 10) *--end = static_cast<char>('0' + w % 10);
  return end;
}

}  // namespace

// Needs no range check: the largest 64-bit integer is about 9.2 * 10^18, far below the 21 digits
// allowed.
Decimal::Decimal(long long value) : units_(static_cast<i128>(value) * kOne) {}

// The bounds are symmetric, so the negation of a valid value is valid too.
Decimal Decimal::fromUnits(__int128 units) {
  if (units >= kLimit || units <= -kLimit) throw std::overflow_error("decimal value out of range");
  Decimal d;
  d.units_ = units;
  return d;
}

std::optional<Decimal> Decimal::fromString(QStringView text) {
  const auto units = parse(text.utf16(), static_cast<size_t>(text.size()));
  return units ? std::optional<Decimal>(fromUnits(*units)) : std::nullopt;
}

std::optional<Decimal> Decimal::fromString(std::string_view text) {
  const auto units = parse(text.data(), text.size());
  return units ? std::optional<Decimal>(fromUnits(*units)) : std::nullopt;
}

Decimal Decimal::fromStringOr0(QStringView text) { return fromString(text).value_or(Decimal()); }

std::optional<Decimal> Decimal::fromDouble(double value, int places, int significant) {
  checkPlaces(places);
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0.0) return Decimal();
  // The upper bound also keeps the digits read below within the 17 places of the array.
  significant = significant < 1 ? 1 : (significant > 17 ? 17 : significant);
  // "d.ddde+x": the digits and the power of ten of the first one.
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", significant - 1, std::fabs(value));
  int digits[17];
  int count = 0;
  const char* c = text;
  // Picks out digits only, so the decimal separator of the current locale does not matter.
  for (; *c && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') digits[count++] = *c - '0';
  const int exponent = std::atoi(c + 1);
  if (exponent >= kMaxIntegerDigits) return std::nullopt;
  // Digits of weight 10^-places and above are kept; the first dropped one
  // decides the rounding (the digits are exact, so ">= 5" is half away from zero).
  const int kept = exponent + places + 1;
  u128 q = 0;
  for (int i = 0; i < kept && i < count; ++i) q = q * 10 + static_cast<u128>(digits[i]);
  for (int i = count; i < kept; ++i) q *= 10;
  if (kept >= 0 && kept < count && digits[kept] >= 5) ++q;
  const u128 units = q * static_cast<u128>(pow10(kMaxPlaces - places));
  if (units >= static_cast<u128>(kLimit)) return std::nullopt;
  Decimal d;
  d.units_ = value < 0 ? -static_cast<i128>(units) : static_cast<i128>(units);
  return d;
}

QString Decimal::toString(int places) const {
  checkPlaces(places);
  // Rounding comes before the split into whole and fraction, so that a carry reaches the whole
  // part: 1.999 at 2 places prints as "2.00".
  const u128 m = magnitude(rounded(places).units_);
  // Sign, up to 39 digits, point and places.
  char text[64];
  char* const end = text + sizeof text;
  char* begin = end;
  const bool narrow = m <= static_cast<u128>(UINT64_MAX);
  const uint64_t one = static_cast<uint64_t>(kOne);
  if (places > 0) {
    const uint64_t below =
        static_cast<uint64_t>(narrow ? static_cast<uint64_t>(m) % one : m % static_cast<u128>(kOne));
    const uint64_t frac = below / static_cast<uint64_t>(pow10(kMaxPlaces - places));
    // digitsBefore drops leading zeros, so they are filled in up to the full number of places:
    // 1.05 at 2 places has frac = 5, which must print as "05".
    char* const fracEnd = begin;
    begin = digitsBefore(begin, frac);
    while (fracEnd - begin < places) *--begin = '0';
    *--begin = '.';
  }
  begin = digitsBefore(begin, narrow ? static_cast<uint64_t>(m) / one : m / static_cast<u128>(kOne));
  // Tests the rounded magnitude for zero, so -0.004 at 2 places prints as "0.00" without a sign.
  if (m != 0 && units_ < 0) *--begin = '-';
  return QString::fromLatin1(begin, end - begin);
}

QString Decimal::toString() const { return toString(scale()); }

// Works on units, so 1200 is 1200000000000. For 2 significant digits the limit is 100, and zeros
// are stripped until 12 remains, which fits; 1234 stops at 1234 and does not.
bool Decimal::fitsDigits(int integerDigits, int significantDigits) const {
  const u128 m = magnitude(units_);
  const int whole = std::clamp(integerDigits, 0, kMaxIntegerDigits);
  if (m >= static_cast<u128>(pow10(whole + kMaxPlaces))) return false;
  if (significantDigits <= 0) return true;
  // Trailing zeros of the units count for nothing; most values are shorter
  // than the limit and need no division at all.
  const u128 limit = static_cast<u128>(pow10(std::min(significantDigits, kMaxIntegerDigits + kMaxPlaces)));
  u128 n = m;
  while (n >= limit && n % 10 == 0) n /= 10;
  return n < limit;
}

int Decimal::scale() const {
  // Below one unit: the remainder fits 64 bits.
  uint64_t frac = static_cast<uint64_t>(magnitude(units_) % static_cast<u128>(kOne));
  // Whole numbers must leave here, because the loop below would never end on zero. For 12.5 the
  // remainder 500000000 loses 8 zeros, which leaves 1 place.
  if (frac == 0) return 0;
  int places = kMaxPlaces;
  while (frac % 10 == 0) {
    frac /= 10;
    --places;
  }
  return places;
}

// 2.345 at 2 places is 2345000000 units with a step of 10^7: quotient 234, remainder 5000000,
// exactly half, so 235 steps or 2.35. At 9 places the step is 1 and nothing changes. Rounding up
// at the edge of the range can throw in fromUnits.
Decimal Decimal::rounded(int places, Rounding mode) const {
  checkPlaces(places);
  const u128 step = static_cast<u128>(pow10(kMaxPlaces - places));
  const u128 m = magnitude(units_);
  const u128 q = adjust(m / step, m % step, step, units_ < 0, mode);
  const i128 u = static_cast<i128>(q * step);
  return fromUnits(units_ < 0 ? -u : u);
}

long long Decimal::toInt(Rounding mode) const {
  // After rounding to 0 places the units are a multiple of kOne, so this division drops nothing
  // and `mode` alone decides the result.
  const i128 whole = rounded(0, mode).units_ / kOne;
  if (whole > std::numeric_limits<long long>::max() || whole < std::numeric_limits<long long>::min())
    throw std::overflow_error("decimal value does not fit an integer");
  return static_cast<long long>(whole);
}

Decimal Decimal::multipliedBy(const Decimal& other, int places, Rounding mode) const {
  checkPlaces(places);
  // Taken from the operands, since the truncated quotient may be 0 and have no sign: -0.001
  // rounded with Floor to 2 places must still become -0.01.
  const bool negative = (units_ < 0) != (other.units_ < 0);
  const auto wide = multiplyWide(magnitude(units_), magnitude(other.units_));
  // product / 10^(18 - places) gives the result in units of 10^-places.
  const uint64_t d = static_cast<uint64_t>(pow10(2 * kMaxPlaces - places));
  u128 r = 0;
  const u128 truncated = divideWide(wide, d, r);
  const u128 q = adjust(truncated, r, d, negative, mode);
  if (q >= static_cast<u128>(kLimit)) throw std::overflow_error("decimal product out of range");
  const i128 u = static_cast<i128>(q) * pow10(kMaxPlaces - places);
  return fromUnits(negative ? -u : u);
}

std::optional<Decimal> Decimal::dividedBy(const Decimal& other, int places, Rounding mode) const {
  checkPlaces(places);
  if (other.units_ == 0) return std::nullopt;
  const bool negative = (units_ < 0) != (other.units_ < 0);
  const u128 a = magnitude(units_), b = magnitude(other.units_);
  // The common factor of 10^9 cancels, so q starts as the whole part and each pass of the loop
  // adds one decimal digit. For 2 / 3 at 2 places q goes 0, 6, 66, and the remainder of two thirds
  // of b then rounds it to 67.
  u128 q = a / b, r = a % b;
  for (int i = 0; i < places; ++i) {
    if (q >= static_cast<u128>(kLimit)) throw std::overflow_error("decimal quotient out of range");
    // r is below b, which is below kLimit, so ten times r still fits in 128 bits.
    r *= 10;
    q = q * 10 + r / b;
    r %= b;
  }
  q = adjust(q, r, b, negative, mode);
  if (q >= static_cast<u128>(kLimit)) throw std::overflow_error("decimal quotient out of range");
  const i128 u = static_cast<i128>(q) * pow10(kMaxPlaces - places);
  return fromUnits(negative ? -u : u);
}

Decimal Decimal::abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }
Decimal Decimal::operator-() const { return fromUnits(-units_); }
Decimal Decimal::operator+(const Decimal& o) const { return fromUnits(units_ + o.units_); }
Decimal Decimal::operator-(const Decimal& o) const { return fromUnits(units_ - o.units_); }
Decimal Decimal::operator*(const Decimal& o) const { return multipliedBy(o, kMaxPlaces); }
// The assignment happens only after the sum has passed its range check, so the value is unchanged
// when an overflow is thrown; the same holds for the two operators below.
Decimal& Decimal::operator+=(const Decimal& o) { return *this = *this + o; }
Decimal& Decimal::operator-=(const Decimal& o) { return *this = *this - o; }
Decimal& Decimal::operator*=(const Decimal& o) { return *this = *this * o; }

}  // namespace orvek::data
