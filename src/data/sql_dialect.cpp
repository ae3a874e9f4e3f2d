/*
 * Builds the SQL text that the backends share and reads statement text that comes from outside.
 * The DDL builders work from the declarations alone and leave quoting, column types and key forms
 * to virtual calls, so a derived dialect changes the result by replacing those pieces; they return
 * text and run nothing. The transaction calls and runSingleStatement do use the connection, and
 * report success as an invalid QSqlError. The second half cuts a statement into tokens by the
 * dialect's quoting rules, and both controlsSession and splitStatementBatch rely on that one scan
 * to tell code from literals, names and comments.
 */
#include "data/sql_dialect.h"

#include <algorithm>

#include <QSqlQuery>

#include "data/postgres_dialect.h"
#include "data/sqlite_dialect.h"
#include "data/sqlserver_dialect.h"

namespace orvek::data {

// Schema and label are quoted one by one, so that the dot between them stays outside the quotes
// and separates two identifiers. A schema of blanks only counts as none.
QString SqlDialect::tableName(const QString& schema, const QString& label) const {
  const QString s = schema.trimmed();
  if (s.isEmpty()) return quoteIdentifier(label);
  return quoteIdentifier(s) + QLatin1Char('.') + quoteIdentifier(label);
}

QString SqlDialect::columnCheck(const FieldDef&) const { return {}; }

// For example, a field whose range is 0 to 255 in a column type that holds -32768 to 32767 gets
// "CHECK (col BETWEEN 0 AND 255)". If the field's range covers all that the type holds, the check
// could refuse nothing and is left out.
QString SqlDialect::integerCheck(const FieldDef& field, const IntegerRange& held) const {
  const auto range = integerRange(field.type);
  if (!range || (range->low <= held.low && range->high >= held.high)) return {};
  return QStringLiteral("CHECK (%1 BETWEEN %2 AND %3)").arg(column(field)).arg(range->low).arg(range->high);
}

// createTable and addColumn both go through here, so a column added later carries the same type
// and check as one made with its table.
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

// For a key without a declared name, the part of its label after the last colon is used: table
// "Paises" with key "PAI:PorNombre" gives "Paises_PorNombre". The name is worked out afresh at
// each call, so changing the rule would stop it matching indexes already stored.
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
    // A component that the table does not declare is still written, under its own quoted name.
    // createFoldedIndex gives up on such a key instead, because keyForm needs the field's
    // declaration.
    const FieldDef* f = table.field(c.field);
    const QString col = f ? column(*f) : quoteIdentifier(c.field);
    parts << (c.descending ? col + QStringLiteral(" DESC") : col);
  }
  return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
      .arg(key.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(indexName(table, key)),
           tableName(schema, table.label), parts.join(QStringLiteral(", ")));
}

QString SqlDialect::foldedIndexName(const TableDef& table, const KeyDef& key) {
  return indexName(table, key) + QStringLiteral("_ci");
}

QString SqlDialect::createFoldedIndex(const TableDef& table, const KeyDef& key, const QString& schema) const {
  QStringList parts;
  bool folded = false;
  for (const KeyComponent& c : key.components) {
    const FieldDef* f = table.field(c.field);
    if (!f) return {};
    const QString col = column(*f);
    const QString form = keyForm(*f, col);
    // Folding is recognised by comparing texts: keyForm gives the column back unchanged where
    // nothing needs folding. A key of a text and a number may thus become "(lower(a)), b", with
    // the parentheses that an index expression needs around the folded part only.
    folded = folded || form != col;
    const QString part = form == col ? col : QLatin1Char('(') + form + QLatin1Char(')');
    parts << (c.descending ? part + QStringLiteral(" DESC") : part);
  }
  // Without a folded component the statement would only repeat the index that createIndex makes.
  if (!folded) return {};
  return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
      .arg(key.unique ? QStringLiteral("UNIQUE ") : QString(), quoteIdentifier(foldedIndexName(table, key)),
           tableName(schema, table.label), parts.join(QStringLiteral(", ")));
}

// Text components are folded by field type and not through keyForm, so they are folded even on a
// backend whose keyForm is the bare column. Rows holding 'ABC' and 'abc' fall into one group and
// come back as 'abc' with a count of 2.
QString SqlDialect::sharedKeysStatement(const TableDef& table, const KeyDef& key,
                                        const QString& schema) const {
  QStringList forms;
  for (const KeyComponent& c : key.components)
    if (const FieldDef* f = table.field(c.field)) {
      const QString col = column(*f);
      const bool text = f->type == FieldType::Char || f->type == FieldType::Text;
      forms << (text ? foldedText(col) : col);
    }
  const QString list = forms.join(QStringLiteral(", "));
  return QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
      .arg(list, tableName(schema, table.label));
}

QStringList SqlDialect::createKeyIndexes(const TableDef& table, const KeyDef& key,
                                         const QString& schema) const {
  // A key without components would give an index with an empty column list, which is not valid
  // SQL.
  if (key.components.empty()) return {};
  QStringList out{createIndex(table, key, schema)};
  if (const QString folded = createFoldedIndex(table, key, schema); !folded.isEmpty()) out << folded;
  return out;
}

QStringList SqlDialect::createTableWithIndexes(const TableDef& table, const QString& schema) const {
  QStringList out{createTable(table, schema)};
  for (const KeyDef& k : table.keys) out << createKeyIndexes(table, k, schema);
  return out;
}

QString SqlDialect::addColumn(const TableDef& table, const FieldDef& field, const QString& schema) const {
  return QStringLiteral("ALTER TABLE %1 ADD %2").arg(tableName(schema, table.label), columnDefinition(field));
}

// Only the type is stated. The column's check is not part of this statement, so a check already
// stored is not rewritten by it.
QString SqlDialect::alterColumnType(const TableDef& table, const FieldDef& field,
                                    const QString& schema) const {
  return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3")
      .arg(tableName(schema, table.label), column(field), columnType(field));
}

// The order matters: the rows are copied before the old table is dropped, and the new table can
// take the old name only after that. Between the drop and the rename the rows exist only under the
// temporary name, which is why the steps belong in one transaction. The names in `kept` must be
// columns of both the stored table and the declaration.
QStringList SqlDialect::rebuildTable(const TableDef& table, const QStringList& kept,
                                     const QString& schema) const {
  TableDef fresh = table;
  fresh.label = table.label + QStringLiteral("_orvek_nueva");
  QStringList columns;
  for (const QString& c : kept) columns << quoteIdentifier(c);
  const QString list = columns.join(QStringLiteral(", "));
  QStringList out{createTable(fresh, schema)};
  // With no column to copy, the INSERT would have an empty column list and be invalid, so it is
  // left out.
  if (!columns.isEmpty())
    out << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
               .arg(tableName(schema, fresh.label), list, tableName(schema, table.label));
  out << QStringLiteral("DROP TABLE %1").arg(tableName(schema, table.label));
  // The new name is given without its schema, because RENAME TO takes a bare name and the table
  // stays in the schema it is in.
  out << QStringLiteral("ALTER TABLE %1 RENAME TO %2")
             .arg(tableName(schema, fresh.label), quoteIdentifier(table.label));
  // Made last and from `table`, not `fresh`: the index names derive from the final label, and the
  // old table's indexes, which may bear the same names, are gone once it is dropped.
  for (const KeyDef& k : table.keys) out << createKeyIndexes(table, k, schema);
  return out;
}

QString SqlDialect::dropConstraint(const QString& schema, const QString& label,
                                   const QString& constraint) const {
  return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
      .arg(tableName(schema, label), quoteIdentifier(constraint));
}

QString SqlDialect::dropIndex(const QString&, const QString&, const QString& index) const {
  return QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(index));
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

// The count comes before the offset in the text: offset 40 and count 20 give "LIMIT 20 OFFSET 40".
QString SqlDialect::selectPage(int offset, int count, const QString& rest) const {
  return QStringLiteral("SELECT %1 LIMIT %2 OFFSET %3").arg(rest).arg(count).arg(offset);
}

QSqlError SqlDialect::runSingleStatement(QSqlDatabase& db, const QString& statement) const {
  QSqlQuery q(db);
  const bool ok = q.exec(statement);
  // Copied before finish(), which can reset the query's error. finish() then releases the result,
  // so that the query does not keep the connection busy.
  const QSqlError error = q.lastError();
  q.finish();
  return ok ? QSqlError() : error;
}

namespace {

// One piece of statement text, [begin, end) of it.
struct StatementToken {
  // Word is an unquoted run of characters, Name a quoted identifier, and Other a single character
  // that fits no other kind.
  enum Kind { Space, Comment, Word, Name, Literal, Semicolon, Other };
  Kind kind = Other;
  qsizetype begin = 0;
  qsizetype end = 0;
  bool unicodeEscaped = false;  // a U&"..." name
};

// Digits count as well, so a number such as 42 is scanned as a Word.
bool startsWord(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
// A $ inside a word belongs to it, so a$b$ is one word and does not open a dollar string.
bool continuesWord(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The end (exclusive) of a quoted piece opened at `open`: the quote doubled stands for itself;
// with `backslash`, a backslash escapes the character after it.
qsizetype quotedEnd(const QString& text, qsizetype open, QChar close, bool backslash) {
  // In 'it''s' the quotes at 3 and 4 are taken as a pair and the one at 6 closes, so the result is
  // 7. A backslash at the very end moves k past n; the loop then stops and n is returned, so the
  // result stays within the text.
  const qsizetype n = text.size();
  qsizetype k = open + 1;
  while (k < n) {
    const QChar c = text.at(k);
    if (backslash && c == u'\\') {
      k += 2;
    } else if (c == close) {
      if (close != u']' && k + 1 < n && text.at(k + 1) == close)
        k += 2;
      else
        return k + 1;
    } else {
      ++k;
    }
  }
  return n;
}

// The tokens of statement text as the backend's lexer sees them.
std::vector<StatementToken> scanStatementText(const QString& text, const StatementQuoting& q) {
  std::vector<StatementToken> tokens;
  const qsizetype n = text.size();
  qsizetype i = 0;
  // Past the end this gives a null QChar, which equals none of the characters tested below, so the
  // look-ahead needs no bounds check of its own.
  auto next = [&](qsizetype at) { return at + 1 < n ? text.at(at + 1) : QChar(); };
  while (i < n) {
    const qsizetype start = i;
    const QChar c = text.at(i);
    StatementToken t;
    if (c.isSpace()) {
      while (i < n && text.at(i).isSpace()) ++i;
      t.kind = StatementToken::Space;
    } else if (c == u'-' && next(i) == u'-') {
      while (i < n && text.at(i) != u'\n') ++i;
      t.kind = StatementToken::Comment;
    } else if (c == u'/' && next(i) == u'*') {
      int depth = 1;
      i += 2;
      while (i < n && depth > 0) {
        if (q.nestedComments && text.at(i) == u'/' && next(i) == u'*') {
          ++depth;
          i += 2;
        } else if (text.at(i) == u'*' && next(i) == u'/') {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      }
      i = qMin(i, n);
      t.kind = StatementToken::Comment;
    } else if (c == u'\'') {
      i = quotedEnd(text, i, u'\'', false);
      // This test must come before the one for words, which would take the E as a word and leave
      // the quote to be read without backslash escapes. A word is consumed whole, so the last
      // letter of a longer one is not mistaken for this prefix.
      t.kind = StatementToken::Literal;
    } else if (q.escapeStrings && (c == u'E' || c == u'e') && next(i) == u'\'') {
      i = quotedEnd(text, i + 1, u'\'', true);
      t.kind = StatementToken::Literal;
    } else if (c == u'"') {
      i = quotedEnd(text, i, u'"', false);
      t.kind = StatementToken::Name;
      // The U and the & were scanned before the quote was reached, so the prefix is found by
      // looking back two characters.
      t.unicodeEscaped = q.escapeStrings && start >= 2 && text.at(start - 1) == u'&' &&
                         (text.at(start - 2) == u'U' || text.at(start - 2) == u'u');
    } else if (q.bracketNames && c == u'[') {
      i = quotedEnd(text, i, u']', false);
      t.kind = StatementToken::Name;
    } else if (q.backtickNames && c == u'`') {
      i = quotedEnd(text, i, u'`', false);
      t.kind = StatementToken::Name;
    } else if (c == u';') {
      ++i;
      t.kind = StatementToken::Semicolon;
    } else if (startsWord(c)) {
      while (i < n && continuesWord(text.at(i))) ++i;
      t.kind = StatementToken::Word;
    } else {
      ++i;
      t.kind = StatementToken::Other;
      if (q.dollarStrings && c == u'$') {
        // $tag$ opens a string that only the same $tag$ closes; $1 is a parameter.
        qsizetype k = i;
        if (k < n && (text.at(k).isLetter() || text.at(k) == u'_'))
          while (k < n && (text.at(k).isLetterOrNumber() || text.at(k) == u'_')) ++k;
        if (k < n && text.at(k) == u'$') {
          // The tag includes both dollar signs, and is "$$" when nothing stands between them. In
          // "$fn$ a; b $fn$" the semicolon therefore lies inside the literal. If the closing tag
          // is not found, the literal runs to the end of the text.
          const QString tag = text.mid(start, k + 1 - start);
          const qsizetype close = text.indexOf(tag, k + 1);
          i = close < 0 ? n : close + tag.size();
          t.kind = StatementToken::Literal;
        }
      }
    }
    // Each branch moves i forward by at least one character, so the loop ends, and the tokens
    // cover the text in order without gaps.
    t.begin = start;
    t.end = i;
    tokens.push_back(t);
  }
  return tokens;
}

// The text of a word or quoted name, upper case, without its quotes.
QString tokenName(const QString& text, const StatementToken& t) {
  if (t.kind == StatementToken::Word) return text.mid(t.begin, t.end - t.begin).toUpper();
  const QChar close = text.at(t.begin) == u'[' ? QChar(u']') : text.at(t.begin);
  QString inner = text.mid(t.begin + 1, t.end - t.begin - 1);
  // A name left open at the end of the text has no closing quote to remove. The outer quotes go
  // first, so that the next step sees only the doubled ones inside the name.
  if (inner.endsWith(close)) inner.chop(1);
  if (close != u']') inner.replace(QString(2, close), QString(close));
  return inner.toUpper();
}

}  // namespace

bool controlsSession(const SqlDialect& dialect, const QString& statement) {
  const std::vector<StatementToken> tokens = scanStatementText(statement, dialect.statementQuoting());
  // The leading words, skipping blanks and comments before and between them.
  QStringList words;
  for (const StatementToken& t : tokens) {
    if (t.kind == StatementToken::Space || t.kind == StatementToken::Comment) continue;
    // The first token that is neither a blank, a comment nor a word ends the list: "COMMIT;" gives
    // COMMIT, and "SELECT * FROM t" gives only SELECT.
    if (t.kind != StatementToken::Word) break;
    words << tokenName(statement, t);
  }
  for (const QString& r : dialect.sessionControlStatements()) {
    const QStringList want = r.split(QLatin1Char(' '));
    if (want.size() <= words.size() && words.mid(0, want.size()) == want) return true;
  }
  const QStringList functions = dialect.sessionControlFunctions();
  if (functions.isEmpty()) return false;
  for (const StatementToken& t : tokens) {
    if (t.kind != StatementToken::Word && t.kind != StatementToken::Name) continue;
    // Quoted names are tested like plain words, and a schema before the function makes no
    // difference because each part is a token of its own. The test is on the name alone, so a
    // column that bears a listed name also gives true.
    if (t.unicodeEscaped || functions.contains(tokenName(statement, t))) return true;
  }
  return false;
}

QStringList splitStatementBatch(const SqlDialect& dialect, const QString& text) {
  QStringList out;
  qsizetype pieceStart = 0;
  // Adds the text from pieceStart up to `end`. A piece that holds only a comment is not empty and
  // is kept.
  auto take = [&](qsizetype end) {
    const QString piece = text.mid(pieceStart, end - pieceStart).trimmed();
    if (!piece.isEmpty()) out << piece;
  };
  for (const StatementToken& t : scanStatementText(text, dialect.statementQuoting())) {
    if (t.kind != StatementToken::Semicolon) continue;
    take(t.begin);
    // The next piece starts after the semicolon, so no piece contains its separator. "A; 'b;c';;
    // D" gives A, 'b;c' and D.
    pieceStart = t.end;
  }
  // The last statement needs no semicolon after it.
  take(text.size());
  return out;
}

// Blanks around the word and its letter case are ignored, and "postgres" and "sqlserver" are
// accepted too. Callers must test for nullptr before using the result.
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
