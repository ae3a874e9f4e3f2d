#include "admin/computers.h"

#include "data/data_context.h"
#include "data/table.h"

namespace orvek::admin {

Result<std::vector<Computer>> listComputers(data::DataContext& context) {
  data::Table& t = context.table(QStringLiteral("sComputadoras"));
  if (!t.open()) return Error{QStringLiteral("No se pudo abrir la lista de computadoras."), {}};
  std::vector<Computer> all;
  Status s = t.setOrder(QStringLiteral("SCO:PKNOMBRE"));
  if (s) {
    Status read;
    while ((read = t.tryNext())) {
      const data::Record& r = t.record();
      all.push_back({r.clipped(QStringLiteral("NOMBRECOMPUTADORA")), r.clipped(QStringLiteral("IP")),
                     static_cast<int>(r.toInt(QStringLiteral("DERECHOACT"))),
                     r.clipped(QStringLiteral("CARPETAKAVEL"))});
    }
    if (data::readFailed(read))
      s = Error{QStringLiteral("Error al leer las computadoras: "), read.error().detail};
  }
  t.close();
  if (!s) return s.error();
  return all;
}

}  // namespace orvek::admin
