#pragma once

#include <array>
#include <vector>

#include <QString>
#include <QStringView>

// Rules of the catalogue and work-sheet tables.
namespace orvek::data::rules {

// ---- Work sheets (sHojasTrabajo)

// The ten category flags of a sheet in field order: ANEXOSRCG,
// REGNOARANCELARIAS, CUOTASCOMPENSATORIAS, PRECIOESTIMADO, PERMPREVIOECONOMIA,
// EMPCOMERCIAL, CUPOS, IEPS, IMMEX, PROSEC.
using WorksheetFlags = std::array<int, 10>;
// The legend numbers (SINFGEN:ORDEN of import legends) that a sheet prints, in
// flag order: 1, 2, 3, 4, 5, 6, 9, 11, 12, 13 for the flags that are exactly 1.
std::vector<int> worksheetCategories(const WorksheetFlags& flags);

// One category of legends a sheet may list: its flag field, the caption of its
// tick box on the sheet form, the ORDEN of its import legends and the text shown
// when its legends cannot be read.
struct WorksheetCategory {
  QString flag;
  QString caption;
  int orden;
  QString errorText;
};
// The ten categories in flag (stored) order.
const std::array<WorksheetCategory, 10>& worksheetCategoryTable();

// ---- Transport-document catalogues (sProductosServicios, sDocumentos)

// TIPOPRODUCTO of the division rows of a kind: "DivisionServicio" for
// "Servicio", "DivisionProducto" for any other.
QString divisionType(QStringView kind);
// The extra-documents window never lists the row named "KavelVista".
bool isHiddenExtraDocument(QStringView documento);

}  // namespace orvek::data::rules
