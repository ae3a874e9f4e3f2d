/*
 * Deletes a company or a quotation together with its dependent rows, as a single unit. Each public
 * function only supplies the key and an ordered list of statements; deleteWith runs them in one
 * transaction, calls back for the record itself and commits last.
 */
#include "quotation/quotation_deletes.h"

#include <utility>
#include <vector>

#include <QVariant>

#include "data/data_context.h"
#include "data/transaction.h"
#include "platform/clip.h"
#include "quotation/quotation_store.h"

namespace orvek::quotation {

namespace {

// One dependent table: the SQL, which must use the :key parameter, and the message shown if it
// fails.
struct Step {
  QString statement;
  QString failure;
};

Status deleteWith(data::DataContext& context, const QString& key, const std::vector<Step>& steps,
                  const DeleteRecord& deleteRecord) {
  data::Transaction tx(context);
  // Nothing has been deleted yet, so the reason the transaction did not start is passed on.
  if (!tx.active()) return tx.beginStatus();
  for (const Step& step : steps) {
    auto done = queryRows(context, step.statement, {{QStringLiteral(":key"), key}});
    // Leaving before the commit makes the transaction undo the earlier steps.
    if (!done) return Error{step.failure, done.error().detail};
  }
  // The record goes last, after its dependents. An empty callback counts as a refusal, and the
  // blank error adds no second message.
  if (!deleteRecord || !deleteRecord()) return Error{};
  return tx.commit();
}

}  // namespace

Status deleteCompany(data::DataContext& context, const QString& clave, const DeleteRecord& deleteRecord) {
  return deleteWith(context, platform::clipped(clave),
                    {{QStringLiteral("delete from {sConfiguracionCotizador} where clave_empresa=:key"),
                      QStringLiteral("No se pudo borrar la Configuracion de la empresa. Error: ")},
                     {QStringLiteral("delete from {sNumPartesXEmpresa} where empresa=:key"),
                      QStringLiteral("No se pudieron borrar las partes de la empresa. Error: ")}},
                    deleteRecord);
}

Status deleteQuotation(data::DataContext& context, const QString& numCotizacion,
                       const DeleteRecord& deleteRecord) {
  return deleteWith(context, platform::clipped(numCotizacion),
                    {{QStringLiteral("delete from {sSeguimientoXCot} where cotizazcion=:key"),
                      QStringLiteral("No se pudo borrar el seguimento de la cotización. Error: ")},
                     {QStringLiteral("delete from {sCotizacionPartida} where IdCotizacion=:key"),
                      QStringLiteral("No se pudo borrar las partidas de la cotización. Error: ")}},
                    deleteRecord);
}

}  // namespace orvek::quotation
