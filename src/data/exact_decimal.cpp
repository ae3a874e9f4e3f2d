/*
 * Does signed decimal arithmetic on whole-number magnitudes of unlimited length, with the sign and
 * the decimal scale kept beside them. The free functions work on bare limb vectors and know
 * nothing of sign or scale; the operators align or add scales, choose the sign and call them. Zero
 * is the empty vector and is not negative, a form that the limb functions restore by trimming and
 * that comparison and the zero tests rely on. Digits are lost only in rounded(), which goes
 * through decimal text to build the Decimal.
 */
#include "data/exact_decimal.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace orvek::data {

namespace {

using Limbs = std::vector<uint32_t>;

// Brings a result back to its one valid form: without this, compare() would take a longer vector
// with a zero top limb for the larger number.
void trim(Limbs& m) {
  while (!m.empty() && m.back() == 0) m.pop_back();
}

Limbs fromUnsigned(unsigned __int128 v) {
  Limbs m;
  while (v != 0) {
    m.push_back(static_cast<uint32_t>(v));
    v >>= 32;
  }
  return m;
}

int compare(const Limbs& a, const Limbs& b) {
  // With no zero top limbs, more limbs means a larger number, so limbs are compared only at equal
  // length, from the most significant down.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

Limbs add(const Limbs& a, const Limbs& b) {
  // One limb more than the longer operand takes the last carry: 4294967295 + 1 gives the limbs {0,
  // 1}. When there is no carry, trim() removes it.
  Limbs r(std::max(a.size(), b.size()) + 1, 0);
  uint64_t carry = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    uint64_t s = carry;
    if (i < a.size()) s += a[i];
    if (i < b.size()) s += b[i];
    r[i] = static_cast<uint32_t>(s);
    carry = s >> 32;
  }
  trim(r);
  return r;
}

// a - b for a >= b.
Limbs subtract(const Limbs& a, const Limbs& b) {
  Limbs r(a.size(), 0);
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // Signed 64-bit arithmetic lets the difference go below zero, to -2^32 at the lowest, so
    // adding 2^32 once always brings it back into limb range.
    int64_t d = static_cast<int64_t>(a[i]) - borrow - (i < b.size() ? static_cast<int64_t>(b[i]) : 0);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += (int64_t{1} << 32);
    r[i] = static_cast<uint32_t>(d);
  }
  trim(r);
  return r;
}

Limbs multiply(const Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) return {};
  Limbs r(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.size(); ++j) {
      // This cannot overflow: the largest product plus two largest limbs, (2^32-1)^2 + 2(2^32-1),
      // is exactly 2^64-1.
      const uint64_t cur = static_cast<uint64_t>(a[i]) * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<uint32_t>(cur);
      carry = cur >> 32;
    }
    size_t k = i + b.size();
    while (carry != 0) {
      const uint64_t cur = static_cast<uint64_t>(r[k]) + carry;
      r[k] = static_cast<uint32_t>(cur);
      carry = cur >> 32;
      ++k;
    }
  }
  trim(r);
  return r;
}

void multiplySmall(Limbs& m, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : m) {
    const uint64_t cur = static_cast<uint64_t>(limb) * factor + carry;
    limb = static_cast<uint32_t>(cur);
    carry = cur >> 32;
  }
  if (carry != 0) m.push_back(static_cast<uint32_t>(carry));
  trim(m);
}

// Divides in place; returns the remainder.
uint32_t divideSmall(Limbs& m, uint32_t divisor) {
  uint64_t r = 0;
  for (size_t i = m.size(); i-- > 0;) {
    // The remainder is below the divisor, so the quotient of this two-limb value fits in one limb.
    // The divisor must not be zero.
    const uint64_t cur = (r << 32) | m[i];
    m[i] = static_cast<uint32_t>(cur / divisor);
    r = cur % divisor;
  }
  trim(m);
  return static_cast<uint32_t>(r);
}

constexpr uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

void multiplyByPowerOfTen(Limbs& m, int n) {
  while (n > 0) {
    // 10^9 is the largest power of ten that fits in a 32-bit limb, so n = 20 is done as 9, 9 and
    // 2. A zero or negative n leaves the number alone.
    const int step = std::min(n, 9);
    multiplySmall(m, kPow10[step]);
    n -= step;
  }
}

// Truncating division by 10^n.
void divideByPowerOfTen(Limbs& m, int n) {
  // Dropping digits in several steps gives the same result as one truncating division. Once
  // nothing is left, further steps cannot change it.
  while (n > 0 && !m.empty()) {
    const int step = std::min(n, 9);
    divideSmall(m, kPow10[step]);
    n -= step;
  }
}

std::string decimalDigits(Limbs m) {
  if (m.empty()) return "0";
  std::string out;
  while (!m.empty()) {
    uint32_t chunk = divideSmall(m, kPow10[9]);
    // Chunks below the top one must give all nine digits, zeros included: 5000000007 splits into 7
    // and then 5, and stopping at chunk 0 would yield 57. Only the top chunk, when m is empty,
    // stops early.
    for (int i = 0; i < 9 && (!m.empty() || chunk != 0); ++i) {
      out.push_back(static_cast<char>('0' + chunk % 10));
      chunk /= 10;
    }
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

ExactDecimal::ExactDecimal(const Decimal& value) : scale_(Decimal::kMaxPlaces) {
  const __int128 u = value.units_;
  negative_ = u < 0;
  // Negating the most negative value directly would overflow, so it is moved one towards zero
  // first and the one is added back as unsigned.
  const unsigned __int128 m =
      u < 0 ? static_cast<unsigned __int128>(-(u + 1)) + 1 : static_cast<unsigned __int128>(u);
  magnitude_ = fromUnsigned(m);
  if (magnitude_.empty()) negative_ = false;
}

ExactDecimal::ExactDecimal(long long value) {
  negative_ = value < 0;
  const unsigned long long m =
      value < 0 ? static_cast<unsigned long long>(-(value + 1)) + 1 : static_cast<unsigned long long>(value);
  magnitude_ = fromUnsigned(m);
}

// `scale` must not be below v's own: a smaller one would leave the magnitude as it is yet relabel
// it, changing the value.
ExactDecimal ExactDecimal::withScale(const ExactDecimal& v, int scale) {
  ExactDecimal r = v;
  multiplyByPowerOfTen(r.magnitude_, scale - v.scale_);
  r.scale_ = scale;
  return r;
}

ExactDecimal ExactDecimal::operator+(const ExactDecimal& o) const {
  const int scale = std::max(scale_, o.scale_);
  const ExactDecimal a = withScale(*this, scale), b = withScale(o, scale);
  ExactDecimal r;
  r.scale_ = scale;
  if (a.negative_ == b.negative_) {
    r.magnitude_ = add(a.magnitude_, b.magnitude_);
    r.negative_ = a.negative_;
  } else if (compare(a.magnitude_, b.magnitude_) >= 0) {
    r.magnitude_ = subtract(a.magnitude_, b.magnitude_);
    r.negative_ = a.negative_;
  } else {
    r.magnitude_ = subtract(b.magnitude_, a.magnitude_);
    r.negative_ = b.negative_;
  }
  // Opposite equal amounts meet in the subtract branch and leave an empty magnitude, which must
  // not keep a minus sign.
  if (r.magnitude_.empty()) r.negative_ = false;
  return r;
}

ExactDecimal ExactDecimal::operator-() const {
  ExactDecimal r = *this;
  r.negative_ = !r.magnitude_.empty() && !negative_;
  return r;
}

ExactDecimal ExactDecimal::operator-(const ExactDecimal& o) const { return *this + (-o); }

ExactDecimal ExactDecimal::operator*(const ExactDecimal& o) const {
  ExactDecimal r;
  r.magnitude_ = multiply(magnitude_, o.magnitude_);
  r.negative_ = !r.magnitude_.empty() && negative_ != o.negative_;
  // 1.5 x 0.25 is 15 x 25 = 375 with scale 1 + 2 = 3, that is 0.375.
  r.scale_ = scale_ + o.scale_;
  return r;
}

ExactDecimal ExactDecimal::dividedByPowerOfTen(int n) const {
  if (n < 0) throw std::invalid_argument("negative power of ten");
  ExactDecimal r = *this;
  r.scale_ += n;
  return r;
}

std::optional<Decimal> ExactDecimal::rounded(int places) const {
  if (places < 0 || places > Decimal::kMaxPlaces) throw std::invalid_argument("decimal places out of range");
  Limbs m = magnitude_;
  if (scale_ <= places) {
    multiplyByPowerOfTen(m, places - scale_);
  } else {
    // Half away from zero: only the first dropped digit decides.
    divideByPowerOfTen(m, scale_ - places - 1);
    // The division above leaves one digit too many, and this takes it off: 2.345 to 2 places has
    // 2345, becomes 234 with remainder 5, and goes up to 235. The sign is not in m, so negatives
    // round away from zero too.
    if (divideSmall(m, 10) >= 5) m = add(m, Limbs{1});
  }
  std::string digits = decimalDigits(m);
  // Checked after rounding, since a carry such as 999.5 to 1000 can add a digit.
  if (static_cast<int>(digits.size()) > Decimal::kMaxIntegerDigits + places) return std::nullopt;
  if (places > 0) {
    // Pads so that a digit stands before the point: 5 with 3 places becomes 0005, then 0.005.
    if (static_cast<int>(digits.size()) <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(places), 1, '.');
  }
  // A small negative that rounded to zero gets no minus sign.
  if (negative_ && !m.empty()) digits.insert(0, 1, '-');
  return Decimal::fromString(std::string_view(digits));
}

}  // namespace orvek::data
