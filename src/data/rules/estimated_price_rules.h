#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

// The vehicle annex of an estimated price ("Anexo 2") and the unit of a price.
namespace orvek::data::rules {

// One row of sVehiculosModelos of a line.
struct VehicleModel {
  QString marca;
  QString modelo;
  QString tipo;  // char(1): "A" cars, "B" trucks
  QString claveUm;
  std::array<QString, 20> prices;  // A20 down to A1, in this order
};

struct VehicleAnnex {
  bool visible = false;              // the tab "Anexo 2" shows only when the line has brands
  QStringList brands;                // in MARCA order
  QString selectedBrand;             // the chosen brand, the first by default
  std::vector<VehicleModel> cars;    // "AUTOMOVILES": TIPO "A", in MODELO order
  std::vector<VehicleModel> trucks;  // "CAMIONES": TIPO "B", in MODELO order
};

// The annex of a line from its brands (SVEHMAR:MARCA) and models. Models belong
// to the selected brand by equal text, not by a key. `chosenBrand` is the brand
// the user picked; nullopt (or a brand the line lacks) selects the first.
VehicleAnnex vehicleAnnex(QStringList brandsOfLine, const std::vector<VehicleModel>& modelsOfLine,
                          const std::optional<QString>& chosenBrand = std::nullopt);

// The gUMTarifa CLAVE named by a price's CLAVEUM (its digits read as a
// number); nullopt when it holds no number.
std::optional<int> unitKeyOf(QStringView claveUm);

}  // namespace orvek::data::rules
