#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/sql_dialect.h"

// Ad-hoc statements as values, and the backend forms they are built with.
namespace orvek::data {

class DataContext;

// A statement as a value: text with `:name` placeholders and the values bound
// to them. Identifiers come from builders (declarations); every value from a
// row or from the user is bound.
struct Statement {
  QString text;
  std::vector<std::pair<QString, QVariant>> binds;

  QVariant bind(const QString& name) const;  // invalid when not bound
  // Number of columns of the select list (top-level commas between SELECT and FROM).
  int columnCount() const;
  bool operator==(const Statement&) const = default;
};

class SqlForms;

// A select in parts: the select-list expressions, the FROM clause with its
// joins, conditions and grouping, the ORDER BY list (empty: none) and the
// values bound to its placeholders. Texts are patterns of SqlForms::render.
// The parts let one query run alone or inside a larger statement.
struct QueryParts {
  QStringList columns;
  QString from;
  QString orderBy;
  std::vector<std::pair<QString, QVariant>> binds;

  Statement statement(const SqlForms& forms) const;
};

// The backend-specific forms that statements use, taken from the dialect: how
// a table is named (quoted, with the schema), the length of a text and a text
// comparison on a long text column.
class SqlForms {
 public:
  // SQLite without schema.
  SqlForms();
  SqlForms(std::shared_ptr<const SqlDialect> dialect, QString schema);
  // The forms for a Qt driver ("QSQLITE", "QPSQL", "QODBC") or driver word.
  static SqlForms forDriver(const QString& driver, const QString& schema = {});
  static SqlForms forContext(const DataContext& context);

  const SqlDialect& dialect() const { return *dialect_; }
  QString table(const QString& label) const;
  QString length(const QString& expression) const;
  QString castToText(const QString& expression) const;
  // Expands {label} (lower-case first letter: a table) and {FIELD} (a column).
  QString render(const QString& pattern) const;

 private:
  std::shared_ptr<const SqlDialect> dialect_;
  QString schema_;
};

}  // namespace orvek::data
