#pragma once

#include <vector>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "data/table_def.h"
#include "platform/result.h"

// Small helpers shared by the table classes for running their statements.
namespace orvek::data {

class DataContext;

// The server's own words of a failed statement, on one line: without the
// "(code)" that Qt's PostgreSQL driver appends to them, and the driver's own
// text when the server gave none (a refused commit).
QString driverMessage(const QSqlError& error);
// "%ErrorText" of a driver error: driverMessage, a blank and the server's code
// in parentheses (left out when there is none). The one form of a driver error
// that the program shows.
QString driverErrorText(const QSqlError& error);
// A driver error as a value: kind Driver, `message` before driverErrorText as
// its detail, and the driver's native code.
Error driverError(const QSqlError& error, const QString& message = {});

// A QSqlQuery on the context's connection, forward-only, reading numbers
// exactly (decimals arrive as text).
QSqlQuery newQuery(const DataContext& context);

// Writes the trace line of `statement` for `label` when the context traces it
// (values of secret fields masked).
void traceStatement(const DataContext& context, const QString& label, const QString& statement,
                    const std::vector<QVariant>& values = {},
                    const std::vector<const FieldDef*>& fields = {});

// Whether the table of `label` has a column named `column` (letter case
// ignored), as the database holds it: a column that databases made elsewhere
// carry beyond the declaration. Error: the driver's text.
Result<bool> hasColumn(const DataContext& context, const QString& label, const QString& column);

// Binds `values` by position, writes the trace line for `label` when the
// context traces it (values of secret fields masked) and runs the statement.
bool execBound(const DataContext& context, const QString& label, QSqlQuery& query,
               const std::vector<QVariant>& values, const std::vector<const FieldDef*>& fields);

// How the WHERE of a statement matches its bound values: as the row read
// holds them (Stored: a row addressed by the values read from it), or as a
// key look-up does (Key: letter case ignored on every backend, keyForm).
enum class RowMatch { Stored, Key };

// The one form of the statements that change or delete one row, with "?"
// placeholders bound in this order: the `set` fields, then the `where` fields.
// "UPDATE t SET a = ?, b = ? WHERE k = ? AND l = ?"
QString rowUpdateStatement(const DataContext& context, const TableDef& table,
                           const std::vector<const FieldDef*>& set, const std::vector<const FieldDef*>& where,
                           RowMatch match = RowMatch::Stored);
// "DELETE FROM t WHERE k = ? AND l = ?"
QString rowDeleteStatement(const DataContext& context, const TableDef& table,
                           const std::vector<const FieldDef*>& where, RowMatch match = RowMatch::Stored);
// Every field of the table, in declared order.
std::vector<const FieldDef*> allFields(const TableDef& table);

// "a = ? AND b = ?" over the fields' columns.
QString equalsWhere(const DataContext& context, const std::vector<const FieldDef*>& fields);
// The same as a key look-up: "lower(CAST(a AS text)) = lower(CAST(? AS text)) AND ..."
// where the dialect folds keys (SqlDialect::keyForm).
QString keyEqualsWhere(const DataContext& context, const std::vector<const FieldDef*>& fields);
QString matchWhere(const DataContext& context, const std::vector<const FieldDef*>& fields, RowMatch match);
// "a, b, c" over every field of the table, in declared order.
QString columnList(const DataContext& context, const TableDef& table);

}  // namespace orvek::data
