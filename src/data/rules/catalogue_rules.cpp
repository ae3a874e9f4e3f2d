#include "data/rules/catalogue_rules.h"

#include <stdexcept>

namespace orvek::data::rules {

namespace {
// 10^20 is the largest power of ten that a decimal holds.
constexpr int kMaxExponent = 20;
}  // namespace

std::optional<Decimal> convertQuantity(const Decimal& quantity, QStringView fromUnit,
                                       const std::optional<Decimal>& factor, int exponent) {
  if (quantity <= Decimal()) return std::nullopt;
  try {
    if (fromUnit == QLatin1String(kCentigrade)) {
      static const Decimal kNineFifths = *Decimal::fromString(std::string_view("1.8"));
      return (quantity * kNineFifths + Decimal(32)).rounded(4);
    }
    if (exponent > kMaxExponent || exponent < -kMaxExponent) return std::nullopt;
    Decimal f = factor.value_or(Decimal());
    if (f.isZero()) f = Decimal(1);
    Decimal power(1);
    for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i) power = power * Decimal(10);
    const Decimal product = quantity * f;
    if (exponent >= 0) return product.multipliedBy(power, 4);
    return product.dividedBy(power, 4);
  } catch (const std::overflow_error&) {
    return std::nullopt;
  }
}

std::vector<int> worksheetCategories(const WorksheetFlags& flags) {
  static constexpr std::array<int, 10> kCategory{1, 2, 3, 4, 5, 6, 9, 11, 12, 13};
  std::vector<int> out;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i] == 1) out.push_back(kCategory[i]);
  return out;
}

QString divisionType(QStringView kind) { return QStringLiteral("Division") + kind.toString(); }

bool isHiddenExtraDocument(QStringView documento) { return documento == u"KavelVista"; }

}  // namespace orvek::data::rules
