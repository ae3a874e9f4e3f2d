/*
 * Assembles query text for a backend and answers simple questions about a finished statement.
 * QueryParts joins its pieces into a pattern, SqlForms::render replaces the names in braces
 * through the dialect, and the result travels with its bound values as a Statement. SqlForms
 * shares ownership of its dialect, so copies stay usable on their own.
 */
#include "data/statement.h"

#include <QRegularExpression>

#include "data/data_context.h"

namespace orvek::data {

// Names are compared exactly, and the first match wins if one is bound twice.
QVariant Statement::bind(const QString& name) const {
  for (const auto& [n, v] : binds) {
    if (n == name) return v;
  }
  return {};
}

// Commas and FROM count only outside parentheses, so "SELECT a, coalesce(b, 0) FROM t" gives 2. A
// text without "SELECT " gives 0.
int Statement::columnCount() const {
  int start = text.indexOf(QLatin1String("SELECT "), 0, Qt::CaseInsensitive);
  if (start < 0) return 0;
  start += 7;
  if (text.mid(start, 9).compare(QLatin1String("DISTINCT "), Qt::CaseInsensitive) == 0) start += 9;
  int depth = 0;
  int count = 1;
  for (int i = start; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('('))
      ++depth;
    else if (c == QLatin1Char(')'))
      --depth;
    else if (depth == 0 && c == QLatin1Char(','))
      ++count;
    else if (depth == 0 && text.mid(i, 6).compare(QLatin1String(" FROM "), Qt::CaseInsensitive) == 0)
      break;
  }
  return count;
}

Statement QueryParts::statement(const SqlForms& forms) const {
  QString text = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + from;
  if (!orderBy.isEmpty()) text += QStringLiteral(" ORDER BY ") + orderBy;
  return Statement{forms.render(text), binds};
}

SqlForms::SqlForms() : SqlForms(makeDialect(QStringLiteral("QSQLITE")), QString()) {}

SqlForms::SqlForms(std::shared_ptr<const SqlDialect> dialect, QString schema)
    : dialect_(std::move(dialect)), schema_(std::move(schema)) {
  // The other methods dereference dialect_ without a test, so a null argument is replaced by the
  // SQLite dialect.
  if (!dialect_) dialect_ = makeDialect(QStringLiteral("QSQLITE"));
}

SqlForms SqlForms::forDriver(const QString& driver, const QString& schema) {
  return SqlForms(makeDialect(driver), schema);
}

// A dialect is made anew from the driver's name, so the forms hold no reference to the context.
SqlForms SqlForms::forContext(const DataContext& context) {
  return SqlForms(makeDialect(context.dialect().qtDriver()), context.schema());
}

QString SqlForms::table(const QString& label) const { return dialect_->tableName(schema_, label); }

QString SqlForms::length(const QString& expression) const { return dialect_->length(expression); }

QString SqlForms::castToText(const QString& expression) const { return dialect_->castToText(expression); }

// With SQLite, "{TOTAL} FROM {invoice}" becomes TOTAL FROM "invoice": only tables are quoted. A
// name starting with an underscore counts as a column. Inserted text is not scanned again.
QString SqlForms::render(const QString& pattern) const {
  static const QRegularExpression names(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
  QString out;
  qsizetype last = 0;
  auto it = names.globalMatch(pattern);
  while (it.hasNext()) {
    const auto m = it.next();
    out += pattern.mid(last, m.capturedStart() - last);
    const QString name = m.captured(1);
    out += name.at(0).isLower() ? table(name) : name;
    last = m.capturedEnd();
  }
  out += pattern.mid(last);
  return out;
}

}  // namespace orvek::data
