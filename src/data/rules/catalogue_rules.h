#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

#include "data/decimal.h"

// Rules of the catalogue and work-sheet tables.
namespace orvek::data::rules {

// ---- Unit conversion (sConversiones)

inline const char kCentigrade[] = "Centigrade";

// Converts `quantity` from `fromUnit` with the CONVERSION and EXPONENTE of the
// unit pair (nullopt when the pair has no row: factor 0, exponent 0). A factor
// of 0 counts as 1; the result is quantity x factor x 10^exponent, exact, then
// rounded half away from zero to 4 places. "Centigrade" (exactly) converts to
// Fahrenheit, 9/5 x quantity + 32, whatever the target unit. nullopt for a
// quantity of 0 or less (the form asks for a quantity above zero) and for a
// result beyond the decimal range (also an exponent outside -20..20).
std::optional<Decimal> convertQuantity(const Decimal& quantity, QStringView fromUnit,
                                       const std::optional<Decimal>& factor, int exponent);

// ---- Work sheets (sHojasTrabajo)

// The ten category flags of a sheet in field order: ANEXOSRCG,
// REGNOARANCELARIAS, CUOTASCOMPENSATORIAS, PRECIOESTIMADO, PERMPREVIOECONOMIA,
// EMPCOMERCIAL, CUPOS, IEPS, IMMEX, PROSEC.
using WorksheetFlags = std::array<int, 10>;
// The legend numbers (SINFGEN:ORDEN of import legends) that a sheet prints, in
// flag order: 1, 2, 3, 4, 5, 6, 9, 11, 12, 13 for the flags that are exactly 1.
std::vector<int> worksheetCategories(const WorksheetFlags& flags);

// ---- Transport-document catalogues (sProductosServicios, sDocumentos)

// TIPOPRODUCTO of the division rows of a kind ("Producto" -> "DivisionProducto").
QString divisionType(QStringView kind);
// The extra-documents window never lists the row named "KavelVista".
bool isHiddenExtraDocument(QStringView documento);

}  // namespace orvek::data::rules
