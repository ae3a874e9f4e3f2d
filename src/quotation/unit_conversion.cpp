#include "quotation/unit_conversion.h"

#include <cmath>
#include <stdexcept>

namespace orvek::quotation {

namespace {

double toDouble(const data::Decimal& d) { return d.toString().toDouble(); }

// A double as the result line writes it (see convertedQuantity).
QString writtenResult(double value) {
  if (const auto d = data::Decimal::fromDouble(value, 4)) return d->toString();
  return QString::number(value, 'g', 15);
}

}  // namespace

QString cantidadMayorQueCeroText() { return QStringLiteral("Favor de capturar una cantidad mayor que cero"); }

std::optional<QString> convertedQuantity(const data::Decimal& quantity, QStringView fromUnit,
                                         const std::optional<ConversionFactor>& pair) {
  using data::Decimal;
  if (quantity <= Decimal()) return std::nullopt;
  static const Decimal kNineFifths = *Decimal::fromString(std::string_view("1.8"));
  if (fromUnit == QLatin1String(kCentigrade)) {
    try {
      return (quantity * kNineFifths + Decimal(32)).rounded(4).toString();
    } catch (const std::overflow_error&) {
      return writtenResult(toDouble(quantity) * 1.8 + 32);
    }
  }
  Decimal factor = pair ? pair->conversion : Decimal();
  if (factor.isZero()) factor = Decimal(1);
  const int exponent = pair ? pair->exponent : 0;
  double product = 0;
  try {
    // Quantities and factors have 4 places: the product is exact.
    product = toDouble(factor * quantity);
  } catch (const std::overflow_error&) {
    product = toDouble(factor) * toDouble(quantity);
  }
  // Dividing by an exact power of ten rounds once where multiplying by 10^-n would round twice.
  const double power = std::pow(10.0, std::fabs(static_cast<double>(exponent)));
  return writtenResult(exponent >= 0 ? product * power : product / power);
}

QString conversionText(const data::Decimal& quantity, const QString& fromUnit, const QString& result,
                       const QString& toUnit) {
  return quantity.toString() + QLatin1Char(' ') + fromUnit + QStringLiteral(" = ") + result +
         QLatin1Char(' ') + toUnit;
}

}  // namespace orvek::quotation
