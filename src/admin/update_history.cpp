/*
 * Reads the whole update history into memory and sorts it there, and builds the file name of a
 * change note. The table is created first when it is missing, so a new installation gives an empty
 * list and not an error.
 */
#include "admin/update_history.h"

#include <algorithm>

#include <QSqlError>
#include <QSqlQuery>

#include "data/data_context.h"
#include "data/sql_exec.h"

namespace orvek::admin {

Result<std::vector<UpdateHistoryRow>> readUpdateHistory(data::DataContext& context) {
  // A new installation has no history yet: the table is made as the data layer makes any table.
  const data::TableDef* def = context.dictionary().table(QStringLiteral("sActualizacionesKavel"));
  if (!def) return Error{QStringLiteral("La tabla sActualizacionesKavel no está declarada"), {}};
  if (const auto made = context.ensureTable(*def); !made.ok()) return made.error();
  const data::SqlDialect& d = context.dialect();
  QStringList cols;
  // The order of these names fixes the indexes 0 to 5 read from each row below.
  for (const char* c : {"CONSECUTIVO", "FECHA", "ACTUALIZACION", "MODULO", "CAMBIOS", "RUTA"})
    cols << d.quoteIdentifier(QString::fromLatin1(c));
  QSqlQuery q(context.database());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT %1 FROM %2")
                  .arg(cols.join(QStringLiteral(", ")),
                       context.sqlTableName(QStringLiteral("sActualizacionesKavel")))))
    return Error{QStringLiteral("Error al leer las actualizaciones: "), data::driverErrorText(q.lastError())};
  std::vector<UpdateHistoryRow> rows;
  while (q.next()) {
    UpdateHistoryRow r;
    r.consecutivo = q.value(0).toInt();
    r.fecha = q.value(1).toInt();
    r.actualizacion = q.value(2).toString();
    r.modulo = q.value(3).toString();
    r.cambios = q.value(4).toString();
    r.ruta = q.value(5).toString();
    rows.push_back(std::move(r));
  }
  // Sorted here because text order in a query follows the collation of each database, while
  // QString compares code units. For one fecha, modulo "B" comes before "A"; rows equal in both
  // keep the order in which they were read.
  std::stable_sort(rows.begin(), rows.end(), [](const UpdateHistoryRow& a, const UpdateHistoryRow& b) {
    if (a.fecha != b.fecha) return a.fecha > b.fecha;
    return a.modulo > b.modulo;
  });
  return rows;
}

QString updateNoteFileName(int consecutivo) { return QString::number(consecutivo) + QStringLiteral(".rtf"); }

}  // namespace orvek::admin
