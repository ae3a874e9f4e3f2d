#include "data/sql_exec.h"

#include "data/data_context.h"
#include "data/sql_trace.h"

namespace orvek::data {

QString driverErrorText(const QSqlError& e) {
  QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  text = text.trimmed();
  if (!e.nativeErrorCode().isEmpty()) text += QStringLiteral(" (%1)").arg(e.nativeErrorCode());
  return text;
}

QSqlQuery newQuery(const DataContext& context) {
  QSqlQuery q(context.database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  return q;
}

bool execBound(const DataContext& context, const QString& label, QSqlQuery& query,
               const std::vector<QVariant>& values, const std::vector<const FieldDef*>& fields) {
  for (size_t i = 0; i < values.size(); ++i) query.bindValue(static_cast<int>(i), values[i]);
  if (SqlTrace* trace = context.trace(); trace && trace->traces(label)) {
    std::vector<SqlTrace::Bound> bound;
    bound.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      const FieldDef* f = i < fields.size() ? fields[i] : nullptr;
      bound.push_back({f ? f->label : QString(), values[i], f && f->secret});
    }
    trace->write(label, query.lastQuery(), bound);
  }
  return query.exec();
}

QString equalsWhere(const DataContext& context, const std::vector<const FieldDef*>& fields) {
  QStringList parts;
  for (const FieldDef* f : fields) parts << context.dialect().column(*f) + QStringLiteral(" = ?");
  return parts.join(QStringLiteral(" AND "));
}

QString columnList(const DataContext& context, const TableDef& table) {
  QStringList cols;
  for (const FieldDef& f : table.fields) cols << context.dialect().column(f);
  return cols.join(QStringLiteral(", "));
}

}  // namespace orvek::data
