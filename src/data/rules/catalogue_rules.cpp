#include "data/rules/catalogue_rules.h"

namespace orvek::data::rules {

std::vector<int> worksheetCategories(const WorksheetFlags& flags) {
  static constexpr std::array<int, 10> kCategory{1, 2, 3, 4, 5, 6, 9, 11, 12, 13};
  std::vector<int> out;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i] == 1) out.push_back(kCategory[i]);
  return out;
}

QString divisionType(QStringView kind) {
  return kind == u"Servicio" ? QStringLiteral("DivisionServicio") : QStringLiteral("DivisionProducto");
}

bool isHiddenExtraDocument(QStringView documento) { return documento == u"KavelVista"; }

}  // namespace orvek::data::rules
