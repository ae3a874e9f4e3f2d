#include "data/sql_dialect.h"

#include <algorithm>

#include "data/postgres_dialect.h"
#include "data/sqlite_dialect.h"
#include "data/sqlserver_dialect.h"

namespace orvek::data {

QString SqlDialect::tableName(const QString& schema, const QString& label) const {
  const QString s = schema.trimmed();
  if (s.isEmpty()) return quoteIdentifier(label);
  return quoteIdentifier(s) + QLatin1Char('.') + quoteIdentifier(label);
}

QString SqlDialect::columnCheck(const FieldDef&) const { return {}; }

QString SqlDialect::integerCheck(const FieldDef& field, const IntegerRange& held) const {
  const auto range = integerRange(field.type);
  if (!range || (range->low <= held.low && range->high >= held.high)) return {};
  return QStringLiteral("CHECK (%1 BETWEEN %2 AND %3)").arg(column(field)).arg(range->low).arg(range->high);
}

QString SqlDialect::columnDefinition(const FieldDef& field) const {
  QString text = column(field) + QLatin1Char(' ') + columnType(field);
  if (const QString check = columnCheck(field); !check.isEmpty()) text += QLatin1Char(' ') + check;
  return text;
}

QString SqlDialect::createTable(const TableDef& table, const QString& schema) const {
  QStringList cols;
  cols.reserve(static_cast<qsizetype>(table.fields.size()));
  for (const FieldDef& f : table.fields) cols << columnDefinition(f);
  return QStringLiteral("CREATE TABLE %1 (%2)")
      .arg(tableName(schema, table.label), cols.join(QStringLiteral(", ")));
}

QString SqlDialect::indexName(const TableDef& table, const KeyDef& key) {
  if (!key.indexName.isEmpty()) return key.indexName;
  QString name = key.label;
  const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
  if (colon >= 0) name = name.mid(colon + 1);
  name.replace(QLatin1Char(':'), QLatin1Char('_'));
  return table.label + QLatin1Char('_') + name;
}

QString SqlDialect::createIndex(const TableDef& table, const KeyDef& key, const QString& schema) const {
  QStringList parts;
  for (const KeyComponent& c : key.components) {
    const FieldDef* f = table.field(c.field);
    const QString col = f ? column(*f) : quoteIdentifier(c.field);
    parts << (c.descending ? col + QStringLiteral(" DESC") : col);
  }
  return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
      .arg(key.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(indexName(table, key)),
           tableName(schema, table.label), parts.join(QStringLiteral(", ")));
}

QStringList SqlDialect::createTableWithIndexes(const TableDef& table, const QString& schema) const {
  QStringList out{createTable(table, schema)};
  for (const KeyDef& k : table.keys)
    if (!k.components.empty()) out << createIndex(table, k, schema);
  return out;
}

QString SqlDialect::addColumn(const TableDef& table, const FieldDef& field, const QString& schema) const {
  return QStringLiteral("ALTER TABLE %1 ADD %2").arg(tableName(schema, table.label), columnDefinition(field));
}

QString SqlDialect::alterColumnType(const TableDef& table, const FieldDef& field,
                                    const QString& schema) const {
  return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3")
      .arg(tableName(schema, table.label), column(field), columnType(field));
}

QStringList SqlDialect::rebuildTable(const TableDef& table, const QStringList& kept,
                                     const QString& schema) const {
  TableDef fresh = table;
  fresh.label = table.label + QStringLiteral("_orvek_nueva");
  QStringList columns;
  for (const QString& c : kept) columns << quoteIdentifier(c);
  const QString list = columns.join(QStringLiteral(", "));
  QStringList out{createTable(fresh, schema)};
  if (!columns.isEmpty())
    out << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
               .arg(tableName(schema, fresh.label), list, tableName(schema, table.label));
  out << QStringLiteral("DROP TABLE %1").arg(tableName(schema, table.label));
  out << QStringLiteral("ALTER TABLE %1 RENAME TO %2")
             .arg(tableName(schema, fresh.label), quoteIdentifier(table.label));
  for (const KeyDef& k : table.keys)
    if (!k.components.empty()) out << createIndex(table, k, schema);
  return out;
}

QString SqlDialect::dropConstraint(const QString& schema, const QString& label,
                                   const QString& constraint) const {
  return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
      .arg(tableName(schema, label), quoteIdentifier(constraint));
}

QSqlError SqlDialect::beginOn(QSqlDatabase& db) const {
  return db.transaction() ? QSqlError() : db.lastError();
}

QSqlError SqlDialect::commitOn(QSqlDatabase& db) const { return db.commit() ? QSqlError() : db.lastError(); }

QSqlError SqlDialect::rollbackOn(QSqlDatabase& db) const {
  return db.rollback() ? QSqlError() : db.lastError();
}

QString SqlDialect::catalogSchema(const QString& schema) const { return schema.trimmed(); }

QStringList SqlDialect::createSchema(const QString&) const { return {}; }

QStringList SqlDialect::sessionSetup(const QString&) const { return {}; }

QStringList SqlDialect::readerSessionSetup() const { return {}; }

QString SqlDialect::selectPage(int offset, int count, const QString& rest) const {
  return QStringLiteral("SELECT %1 LIMIT %2 OFFSET %3").arg(rest).arg(count).arg(offset);
}

namespace {

// The first `count` words of a statement, upper case, skipping blanks and comments before and
// between them; a word is a run of letters, digits and "_". Stops at anything else.
QStringList leadingWords(const QString& statement, int count) {
  QStringList words;
  const qsizetype n = statement.size();
  qsizetype i = 0;
  while (i < n && words.size() < count) {
    const QChar c = statement.at(i);
    if (c.isSpace()) {
      ++i;
    } else if (c == u'-' && i + 1 < n && statement.at(i + 1) == u'-') {
      while (i < n && statement.at(i) != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && statement.at(i + 1) == u'*') {
      const qsizetype end = statement.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c.isLetterOrNumber() || c == u'_') {
      const qsizetype start = i;
      while (i < n && (statement.at(i).isLetterOrNumber() || statement.at(i) == u'_')) ++i;
      words << statement.mid(start, i - start).toUpper();
    } else {
      break;
    }
  }
  return words;
}

}  // namespace

bool controlsSession(const SqlDialect& dialect, const QString& statement) {
  const QStringList refused = dialect.sessionControlStatements();
  int longest = 1;
  for (const QString& r : refused) longest = std::max(longest, int(r.count(QLatin1Char(' '))) + 1);
  const QStringList words = leadingWords(statement, longest);
  for (const QString& r : refused) {
    const QStringList want = r.split(QLatin1Char(' '));
    if (want.size() <= words.size() && words.mid(0, want.size()) == want) return true;
  }
  return false;
}

std::unique_ptr<SqlDialect> makeDialect(const QString& driver) {
  const QString d = driver.trimmed().toLower();
  if (d == QLatin1String("sqlite") || d == QLatin1String("qsqlite")) return std::make_unique<SqliteDialect>();
  if (d == QLatin1String("postgresql") || d == QLatin1String("qpsql") || d == QLatin1String("postgres"))
    return std::make_unique<PostgresDialect>();
  if (d == QLatin1String("odbc") || d == QLatin1String("qodbc") || d == QLatin1String("sqlserver"))
    return std::make_unique<SqlServerDialect>();
  return nullptr;
}

}  // namespace orvek::data
