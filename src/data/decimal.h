#pragma once

#include <compare>
#include <optional>
#include <string_view>

#include <QString>

// Exact decimal numbers for money, rates and quantities. A value holds up to 21
// integer digits and exactly 9 fixed places internally; nothing passes through
// binary floating point. Addition and subtraction are exact. Multiplication is
// exact whenever the product needs no more than 9 places and is otherwise rounded
// half away from zero to 9 places; division always names its places and rounding.
// Results outside the range throw std::overflow_error (a broken invariant: no
// field of the dictionary holds more than 21 integer digits).
namespace orvek::data {

enum class Rounding {
  HalfAwayFromZero,  // 2.5 -> 3, -2.5 -> -3
  TowardZero,        // truncation: 2.9 -> 2, -2.9 -> -2
  AwayFromZero,      // 2.1 -> 3, -2.1 -> -3
  Floor,             // toward minus infinity
  Ceiling,           // toward plus infinity
};

class ExactDecimal;

class Decimal {
 public:
  static constexpr int kMaxPlaces = 9;
  static constexpr int kMaxIntegerDigits = 21;

  constexpr Decimal() = default;
  // An integer value: Decimal(15), Decimal(-3).
  Decimal(long long value);  // NOLINT(google-explicit-constructor): integers convert without loss

  // Parses an optional sign, digits and an optional "." with up to 9 places
  // ("-12.50", "+3", ".5", "7."). Surrounding blanks are ignored; an empty text,
  // any other character, more than 9 places or more than 21 integer digits give
  // nullopt.
  static std::optional<Decimal> fromString(QStringView text);
  static std::optional<Decimal> fromString(std::string_view text);
  // Like fromString, but an empty or blank text is zero and an invalid one too.
  static Decimal fromStringOr0(QStringView text);
  // The program's one rule for bringing a binary floating value into a decimal:
  // the value's first `significant` digits (1..17; 15 for a double, 7 for a
  // float) as a correctly rounded decimal text has them, then rounded half away
  // from zero to `places` (0..9). So 0.5 x 1.0005, held as 0.50024999..., is
  // 0.5003 at 4 places. nullopt for a value that is not finite or needs more
  // than 21 integer digits.
  static std::optional<Decimal> fromDouble(double value, int places, int significant = 15);

  // Fixed-point text with exactly `places` digits after the point (0..9), rounded
  // half away from zero; no point when places is 0; "-" only for a non-zero result.
  QString toString(int places) const;
  // Shortest exact text: no trailing zeros in the places ("10.0005", "3", "-0.5").
  QString toString() const;

  // Rounded to `places` (0..9) places.
  Decimal rounded(int places, Rounding mode = Rounding::HalfAwayFromZero) const;
  // Integer value rounded with `mode`; throws std::overflow_error beyond 64 bits.
  long long toInt(Rounding mode = Rounding::TowardZero) const;

  // Product rounded to `places` with `mode`.
  Decimal multipliedBy(const Decimal& other, int places, Rounding mode = Rounding::HalfAwayFromZero) const;
  // Quotient rounded to `places`; nullopt when dividing by zero.
  std::optional<Decimal> dividedBy(const Decimal& other, int places,
                                   Rounding mode = Rounding::HalfAwayFromZero) const;

  bool isZero() const { return units_ == 0; }
  bool isNegative() const { return units_ < 0; }
  int sign() const { return units_ < 0 ? -1 : (units_ > 0 ? 1 : 0); }
  Decimal abs() const;
  // Number of places needed to write the value exactly (0..9).
  int scale() const;
  // True when the value needs at most `integerDigits` digits before the point
  // (0..21) and, when `significantDigits` > 0, at most that many digits from
  // its first to its last non-zero one ("1234.56" needs 4 and 6, "1200" 4 and
  // 2, "0.0012" 0 and 2). Cheap: for checking every value written.
  bool fitsDigits(int integerDigits, int significantDigits = 0) const;

  Decimal operator-() const;
  Decimal operator+(const Decimal& o) const;
  Decimal operator-(const Decimal& o) const;
  // Exact when the product fits in 9 places, else rounded half away from zero.
  Decimal operator*(const Decimal& o) const;
  Decimal& operator+=(const Decimal& o);
  Decimal& operator-=(const Decimal& o);
  Decimal& operator*=(const Decimal& o);

  friend bool operator==(const Decimal& a, const Decimal& b) { return a.units_ == b.units_; }
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    return a.units_ <=> b.units_;
  }

 private:
  friend class ExactDecimal;
  static Decimal fromUnits(__int128 units);
  __int128 units_ = 0;  // value * 10^9
};

}  // namespace orvek::data
