#pragma once

#include <vector>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "data/table_def.h"

// Small helpers shared by the table classes for running their statements.
namespace orvek::data {

class DataContext;

// "%ErrorText" of a driver error: the server's message, a blank and its code in
// parentheses (the code left out when the driver gives none).
QString driverErrorText(const QSqlError& error);

// A QSqlQuery on the context's connection, forward-only, reading numbers
// exactly (decimals arrive as text).
QSqlQuery newQuery(const DataContext& context);

// Binds `values` by position, writes the trace line for `label` when the
// context traces it (values of secret fields masked) and runs the statement.
bool execBound(const DataContext& context, const QString& label, QSqlQuery& query,
               const std::vector<QVariant>& values, const std::vector<const FieldDef*>& fields);

// "a = ? AND b = ?" over the fields' columns.
QString equalsWhere(const DataContext& context, const std::vector<const FieldDef*>& fields);
// "a, b, c" over every field of the table, in declared order.
QString columnList(const DataContext& context, const TableDef& table);

}  // namespace orvek::data
