/*
 * Holds the fixed table of work-sheet categories and the text rules of the catalogues. The table
 * and the flags of a sheet share one order, so a position in one is the position in the other.
 * worksheetCategories relies on this to turn set flags into legend numbers.
 */
#include "data/rules/catalogue_rules.h"

namespace orvek::data::rules {

const std::array<WorksheetCategory, 10>& worksheetCategoryTable() {
  // Built once on the first call and kept until the program ends, so the returned reference stays
  // valid. The rows must stay in the order of WorksheetFlags; orden has gaps (6, 9, 11) and cannot
  // be derived from the position.
  static const std::array<WorksheetCategory, 10> kTable{{
      {QStringLiteral("ANEXOSRCG"), QStringLiteral(" Anexos de RCG"), 1,
       QStringLiteral("Error al obtener Anexos de RCG.")},
      {QStringLiteral("REGNOARANCELARIAS"), QStringLiteral(" Regulaciones No Arancelarias"), 2,
       QStringLiteral("Error al obtener Regulaciones No Arancelarias.")},
      {QStringLiteral("CUOTASCOMPENSATORIAS"), QStringLiteral(" Cuota Compensatoria"), 3,
       QStringLiteral("Error al obtener Cuotas Compensatorias.")},
      {QStringLiteral("PRECIOESTIMADO"), QStringLiteral(" Precio Estimado"), 4,
       QStringLiteral("Error al obtener Precios Estimados.")},
      {QStringLiteral("PERMPREVIOECONOMIA"), QStringLiteral(" Permiso Previo de Economia"), 5,
       QStringLiteral("Error al obtener Permiso Previo de Economia.")},
      {QStringLiteral("EMPCOMERCIAL"), QStringLiteral(" Empresa Comercializadora "), 6,
       QStringLiteral("Error al obtener Empresa Comercial.")},
      {QStringLiteral("CUPOS"), QStringLiteral(" Cupo de Importación o Exportación"), 9,
       QStringLiteral("Error al obtener Cupos.")},
      {QStringLiteral("IEPS"), QStringLiteral(" Sujeta al pago del IEPS"), 11,
       QStringLiteral("Error al obtener IEPS.")},
      {QStringLiteral("IMMEX"), QStringLiteral(" Mercancía Sensible (IMMEX)"), 12,
       QStringLiteral("Error al obtener IMMEX.")},
      {QStringLiteral("PROSEC"), QStringLiteral(" PROSEC"), 13, QStringLiteral("Error al obtener PROSEC.")},
  }};
  return kTable;
}

std::vector<int> worksheetCategories(const WorksheetFlags& flags) {
  std::vector<int> out;
  // Flags set at positions 0 and 6 give 1 and 9; a flag of 2 or -1 adds nothing.
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i] == 1) out.push_back(worksheetCategoryTable()[i].orden);
  return out;
}

QString divisionType(QStringView kind) {
  // The comparison is exact, so "servicio" in small letters gives "DivisionProducto".
  return kind == u"Servicio" ? QStringLiteral("DivisionServicio") : QStringLiteral("DivisionProducto");
}

bool isHiddenExtraDocument(QStringView documento) { return documento == u"KavelVista"; }

}  // namespace orvek::data::rules
