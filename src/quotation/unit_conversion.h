#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "data/decimal.h"

// The unit converter's arithmetic and its result line, without windows.
namespace orvek::quotation {

// The from-unit converted to Fahrenheit whatever the target (exact, letter case counts).
inline constexpr char kCentigrade[] = "Centigrade";

// The message for a quantity of 0 or less (box "Sistema").
QString cantidadMayorQueCeroText();

// CONVERSION (4 places) and EXPONENTE of a pair of units.
struct ConversionFactor {
  data::Decimal conversion;
  int exponent = 0;
};

// The converted quantity as written in the result line, or nullopt when the
// quantity is 0 or less (refused). `pair` is the unit pair's row; a pair
// without a row counts as factor 0 and exponent 0.
//
// Not Centigrade: the factor (1 where it is 0) times the quantity, exact; that
// product times 10^exponent in double; the double's first 15 digits rounded half
// away from zero to 4 places (data::Decimal::fromDouble). Centigrade:
// 9/5 x quantity + 32, exact, 4 places. Written by data::Decimal::toString()
// (plain, no trailing zeros); a double beyond the decimal type (an absurd
// exponent) is written as the double's own text, 15 significant digits.
std::optional<QString> convertedQuantity(const data::Decimal& quantity, QStringView fromUnit,
                                         const std::optional<ConversionFactor>& pair);

// quantity + " " + from + " = " + result + " " + to ("10 Kilogramo = 22.046 Libra").
QString conversionText(const data::Decimal& quantity, const QString& fromUnit, const QString& result,
                       const QString& toUnit);

}  // namespace orvek::quotation
