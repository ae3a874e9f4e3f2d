#include "admin/update_right.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/data_context.h"

namespace orvek::admin {

namespace {

QString rightTrimmed(QString s) {
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

}  // namespace

Result<bool> hasUpdateRight(data::DataContext& context, const QString& hostName) {
  const data::SqlDialect& d = context.dialect();
  QSqlQuery q(context.database());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                  .arg(d.quoteIdentifier(QStringLiteral("NOMBRECOMPUTADORA")),
                       d.quoteIdentifier(QStringLiteral("DERECHOACT")),
                       context.sqlTableName(QStringLiteral("sComputadoras")))))
    return Error{QStringLiteral("Error al leer las computadoras: "), q.lastError().text()};
  const QString host = rightTrimmed(hostName);
  bool anyRow = false;
  bool allowed = false;
  while (q.next()) {
    anyRow = true;
    if (rightTrimmed(q.value(0).toString()).compare(host, Qt::CaseInsensitive) == 0 &&
        q.value(1).toInt() == 1)
      allowed = true;
  }
  if (q.lastError().isValid())
    return Error{QStringLiteral("Error al leer las computadoras: "), q.lastError().text()};
  return !anyRow || allowed;
}

}  // namespace orvek::admin
