/*
 * Picks the brand of a line's vehicle annex, splits that brand's models into cars and trucks, and
 * reads unit keys from text.
 */
#include "data/rules/estimated_price_rules.h"

#include <algorithm>

namespace orvek::data::rules {

VehicleAnnex vehicleAnnex(QStringList brandsOfLine, const std::vector<VehicleModel>& modelsOfLine,
                          const std::optional<QString>& chosenBrand) {
  VehicleAnnex a;
  // Without brands the annex stays hidden and empty, whatever models are passed; front() below
  // also needs a brand.
  if (brandsOfLine.isEmpty()) return a;
  a.visible = true;
  std::stable_sort(brandsOfLine.begin(), brandsOfLine.end());
  a.brands = brandsOfLine;
  // Brands M2 and M1 with no choice, or with M3 chosen, select M1, the first after sorting.
  a.selectedBrand = chosenBrand && brandsOfLine.contains(*chosenBrand) ? *chosenBrand : brandsOfLine.front();
  for (const VehicleModel& m : modelsOfLine) {
    if (m.marca != a.selectedBrand) continue;
    QString tipo = m.tipo;
    while (tipo.endsWith(u' ')) tipo.chop(1);
    // Models of any other type appear in neither list.
    if (tipo == QLatin1String("A"))
      a.cars.push_back(m);
    else if (tipo == QLatin1String("B"))
      a.trucks.push_back(m);
  }
  const auto byModel = [](const VehicleModel& x, const VehicleModel& y) { return x.modelo < y.modelo; };
  std::stable_sort(a.cars.begin(), a.cars.end(), byModel);
  std::stable_sort(a.trucks.begin(), a.trucks.end(), byModel);
  return a;
}

std::optional<int> unitKeyOf(QStringView claveUm) {
  bool ok = false;
  const int v = claveUm.trimmed().toInt(&ok);
  // " 06 " gives 6; blank text, "KG" or a number too large for int gives nullopt.
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace orvek::data::rules
