#pragma once

#include <functional>

#include <QString>

#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

// The quotation window's two deletes, each one transaction on the window's
// data context (a savepoint when one is open): the rows that belong to the
// record are deleted by bound SQL through gSQLFile, then `deleteRecord` removes
// the record itself (the company or quotation form's delete, which runs inside
// the same transaction). The first failure rolls everything back and stops.
// GUI thread of the window that owns the context.
namespace orvek::quotation {

// True when the record was deleted; false when it was refused (whoever
// refused it has already told the user).
using DeleteRecord = std::function<bool()>;

// The company `clave` (without trailing blanks or with them): its quotation
// defaults (sConfiguracionCotizador), its part numbers (sNumPartesXEmpresa),
// then the company. Its quotations stay. On failure the error's message is
// "No se pudo borrar la Configuracion de la empresa. Error: " or "No se
// pudieron borrar las partes de la empresa. Error: " with the driver's text as
// detail, or empty when deleteRecord refused.
Status deleteCompany(data::DataContext& context, const QString& clave, const DeleteRecord& deleteRecord);

// The quotation `numCotizacion`: its follow-up steps (sSeguimientoXCot), its
// lines (sCotizacionPartida), then the header. Messages "No se pudo borrar el
// seguimento de la cotización. Error: " and "No se pudo borrar las partidas de
// la cotización. Error: ", or empty when deleteRecord refused.
Status deleteQuotation(data::DataContext& context, const QString& numCotizacion,
                       const DeleteRecord& deleteRecord);

}  // namespace orvek::quotation
