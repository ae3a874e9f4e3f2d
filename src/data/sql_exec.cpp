/*
 * Builds the text of UPDATE and DELETE statements and their WHERE parts from field lists, runs
 * prepared queries with bound values and gives driver errors one form. Names come from the
 * DataContext and its dialect, while values travel as "?" parameters, so the order of the field
 * lists sets the order in which values must be bound. execBound() needs a query that its caller
 * has already prepared.
 */
#include "data/sql_exec.h"

#include <QSqlRecord>

#include "data/data_context.h"
#include "data/sql_dialect.h"
#include "data/sql_trace.h"

namespace orvek::data {

QString driverMessage(const QSqlError& e) {
  QString text = e.databaseText().trimmed();
  const QString suffix = QLatin1Char('(') + e.nativeErrorCode() + QLatin1Char(')');
  if (text.endsWith(suffix)) text.chop(suffix.size());
  // Done after the cut, so that the blank or line break left in front of the code goes too: "no
  // such table\n(42P01)" with code 42P01 becomes "no such table".
  text = text.simplified();
  if (text.isEmpty()) text = e.driverText().simplified();
  return text;
}

QString driverErrorText(const QSqlError& e) {
  QString text = driverMessage(e);
  if (!e.nativeErrorCode().isEmpty()) text += QStringLiteral(" (%1)").arg(e.nativeErrorCode());
  return text;
}

Error driverError(const QSqlError& e, const QString& message) {
  return Error{.message = message,
               .detail = driverErrorText(e),
               .kind = ErrorKind::Driver,
               .driverCode = e.nativeErrorCode()};
}

QSqlQuery newQuery(const DataContext& context) {
  QSqlQuery q(context.database());
  // Must be set before the caller prepares or executes the query; its rows can then only be
  // stepped through once with next().
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  return q;
}

Result<bool> hasColumn(const DataContext& context, const QString& label, const QString& column) {
  QSqlQuery q = newQuery(context);
  // A statement that reads no row but describes every column.
  if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(context.sqlTableName(label))))
    return driverError(q.lastError());
  // `column` is only compared here and never becomes part of the statement; indexOf() gives -1
  // when no column matches.
  return q.record().indexOf(column) >= 0;
}

void traceStatement(const DataContext& context, const QString& label, const QString& statement,
                    const std::vector<QVariant>& values, const std::vector<const FieldDef*>& fields) {
  SqlTrace* trace = context.trace();
  if (!trace || !trace->traces(label)) return;
  std::vector<SqlTrace::Bound> bound;
  bound.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // `fields` may be shorter than `values`: a value without a field is never masked and gets no
    // name, so SqlTrace::write() shows its position instead.
    const FieldDef* f = i < fields.size() ? fields[i] : nullptr;
    bound.push_back({f ? f->label : QString(), values[i], f && f->secret});
  }
  trace->write(label, statement, bound);
}

bool execBound(const DataContext& context, const QString& label, QSqlQuery& query,
               const std::vector<QVariant>& values, const std::vector<const FieldDef*>& fields) {
  for (size_t i = 0; i < values.size(); ++i) query.bindValue(static_cast<int>(i), values[i]);
  // Traced before it runs, so a statement the server refuses is in the log too.
  if (context.trace()) traceStatement(context, label, query.lastQuery(), values, fields);
  return query.exec();
}

QString equalsWhere(const DataContext& context, const std::vector<const FieldDef*>& fields) {
  QStringList parts;
  // One "?" per field, in list order. An empty list gives an empty text, so the statements built
  // on it need at least one field.
  for (const FieldDef* f : fields) parts << context.dialect().column(*f) + QStringLiteral(" = ?");
  return parts.join(QStringLiteral(" AND "));
}

QString keyEqualsWhere(const DataContext& context, const std::vector<const FieldDef*>& fields) {
  const SqlDialect& d = context.dialect();
  QStringList parts;
  for (const FieldDef* f : fields)
    parts << d.keyForm(*f, d.column(*f)) + QStringLiteral(" = ") + d.keyForm(*f, QStringLiteral("?"));
  return parts.join(QStringLiteral(" AND "));
}

QString matchWhere(const DataContext& context, const std::vector<const FieldDef*>& fields, RowMatch match) {
  return match == RowMatch::Key ? keyEqualsWhere(context, fields) : equalsWhere(context, fields);
}

QString rowUpdateStatement(const DataContext& context, const TableDef& table,
                           const std::vector<const FieldDef*>& set, const std::vector<const FieldDef*>& where,
                           RowMatch match) {
  QStringList sets;
  for (const FieldDef* f : set) sets << context.dialect().column(*f) + QStringLiteral(" = ?");
  // The three texts are filled in by one arg() call, so a "%2" inside a name is not taken for a
  // placeholder. With `set` a, b and `where` k, the values are bound as a, b, k.
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
      .arg(context.sqlTableName(table.label), sets.join(QStringLiteral(", ")),
           matchWhere(context, where, match));
}

QString rowDeleteStatement(const DataContext& context, const TableDef& table,
                           const std::vector<const FieldDef*>& where, RowMatch match) {
  return QStringLiteral("DELETE FROM %1 WHERE %2")
      .arg(context.sqlTableName(table.label), matchWhere(context, where, match));
}

std::vector<const FieldDef*> allFields(const TableDef& table) {
  std::vector<const FieldDef*> out;
  out.reserve(table.fields.size());
  // The pointers lead into table.fields, so the table must outlive the list and keep its fields
  // unchanged.
  for (const FieldDef& f : table.fields) out.push_back(&f);
  return out;
}

QString columnList(const DataContext& context, const TableDef& table) {
  QStringList cols;
  for (const FieldDef& f : table.fields) cols << context.dialect().column(f);
  return cols.join(QStringLiteral(", "));
}

}  // namespace orvek::data
