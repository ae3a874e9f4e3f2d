#include "tariff/statement_runner.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "tariff/tariff_texts.h"

namespace orvek::tariff {

SqlStatementRunner::SqlStatementRunner(QSqlDatabase db) : db_(std::move(db)) {}

Result<TextRows> SqlStatementRunner::run(const Statement& statement) {
  QSqlQuery query(db_);
  query.setForwardOnly(true);
  query.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!query.prepare(statement.text)) return Error{QString(), query.lastError().text()};
  for (const auto& [name, value] : statement.binds) query.bindValue(name, value);
  if (!query.exec()) return Error{QString(), query.lastError().text()};
  TextRows rows;
  const int columns = query.record().count();
  while (query.next()) {
    QStringList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i) {
      const QVariant v = query.value(i);
      row << (v.isNull() ? QString() : rtrim(v.toString()));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

long long firstNumber(const TextRows& rows) {
  if (rows.empty() || rows.front().isEmpty()) return 0;
  bool ok = false;
  const long long n = rows.front().front().trimmed().toLongLong(&ok);
  if (ok) return n;
  const double d = rows.front().front().trimmed().toDouble(&ok);
  return ok ? static_cast<long long>(d) : 0;
}

}  // namespace orvek::tariff
