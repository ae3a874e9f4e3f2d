/*
 * Runs the SQL of one table between two copies of a row: record_, the buffer that callers fill and
 * read, and stored_, the row as last read or written, which tells writes which row they mean and
 * what it held. An operation looks up a Statement by id, builds its text on first use, fills the
 * shared binds_ in the order of the marks and runs it through execute or, for an insert in a
 * transaction that a failure would spoil, executeGuarded. binds_ and driverError_ belong to the
 * statement run last, so they must be filled or read before another one runs. Ordered reading
 * needs setOrder or setPosition first; step then hands out rows from batches that fetchBatch
 * reads. The operations with messages wrap the quiet ones and report their errors.
 */
#include "data/table.h"

#include <atomic>
#include <deque>
#include <stdexcept>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include "data/data_context.h"
#include "data/relations_engine.h"
#include "data/sql_exec.h"
#include "data/sql_trace.h"
#include "data/transaction.h"

namespace orvek::data {

namespace {

// Serves both as the row limit of a cursor's SELECT and as the test for the end of the rows in
// fetchBatch, so the two must stay the same number.
constexpr int kBatchRows = 100;
// A failed begin, lock, read of the largest number or commit uses up an attempt, as does a number
// taken by another row.
constexpr int kAutoNumberAttempts = 3;
// The savepoint of a guarded write; never nested (one exchange with the server).
const QString kGuardSavepoint = QStringLiteral("orvek_write");

// Names of statements prepared on the server: unique in the process, so that
// contexts made one after another over one connection never reuse a name.
QString newServerStatementName() {
  // fetch_add gives the value before the addition, so the first name is orvek_w1. The counter is
  // atomic because contexts on different threads draw from it.
  static std::atomic<int> serial{0};
  return QStringLiteral("orvek_w%1").arg(serial.fetch_add(1) + 1);
}

// A failure of a unit of work or of the relations as the table's own: kind
// Driver, the text and the driver's code, no message of its own.
Error asDriverFailure(const Status& failed) {
  // The subject is dropped and the kind replaced, so a Restricted answer has to be handled before
  // it is passed through here.
  return Error{
      .detail = failed.error().detail, .kind = ErrorKind::Driver, .driverCode = failed.error().driverCode};
}

}  // namespace

// Two parallel lists: values[i] goes to the i-th mark of the statement and fields[i] is the field
// it belongs to. Clearing keeps the vectors' capacity, so one object serves one statement after
// another.
struct Table::Binds {
  std::vector<QVariant> values;
  std::vector<const FieldDef*> fields;
  void clear() {
    values.clear();
    fields.clear();
  }
  // The order of the calls is the order of the marks in the text. A value compared twice in the
  // text has to be added twice.
  void add(const FieldDef* f, QVariant v) {
    values.push_back(std::move(v));
    fields.push_back(f);
  }
};

// One SQL text with up to two prepared forms, which live independently: an insert may run through
// `query` outside a transaction and through `serverName` inside one. The text outlives a failure
// of either, so preparing again needs no rebuilding.
struct Table::Statement {
  QString text;
  std::unique_ptr<QSqlQuery> query;  // prepared; null until prepared (again)
  QString serverName;                // the guarded form's name on the server; empty until prepared
};

// The state of a read in key order. No result set stays open between batches: the next batch is
// asked for by the values of the last row read, and `rows` holds what has been read but not handed
// out yet.
struct Table::Cursor {
  enum class Mode { FromStart, FromValues, After };
  QString keyLabel;
  std::vector<const FieldDef*> order;
  std::vector<bool> descending;
  // Smaller than order.size() when identity fields were appended to the key's own components.
  size_t startCount = 0;  // components compared for FromValues
  Mode mode = Mode::FromStart;
  std::vector<QVariant> values;  // bound values of the condition's components
  std::deque<Record> rows;
  bool exhausted = false;
  bool reverse = false;  // reading backwards (previous)
  bool readAny = false;  // a row has been handed out
};

// The table name, column list and identity fields are worked out once because the statement texts
// are built from them. The column list must follow the order of def.fields: readRow and bindAll
// match columns to fields by position.
Table::Table(DataContext& context, const TableDef& def)
    : TableObject(context, def), binds_(std::make_unique<Binds>()) {
  qualified_ = context.sqlTableName(def.label);
  selectList_ = columnList(context, def);
  identity_ = RelationsEngine::identityFields(def);
}

// Only statements prepared by executeGuardedOnce have a name to free on the server. The result of
// freeing is ignored.
Table::~Table() {
  const SqlDialect& d = context_->dialect();
  // As it stands: a lost connection is not opened again only to free statements it no longer has.
  QSqlDatabase db = QSqlDatabase::database(context_->connectionName(), false);
  for (auto& [id, s] : statements_) {
    if (s->serverName.isEmpty() || !db.isOpen()) continue;
    QSqlQuery q(db);
    q.exec(d.serverDeallocate(s->serverName));
  }
}

bool Table::openStorage(QString& error, int& message) { return openDatabaseTable(error, message); }

// A Statement is held through a pointer, so the addresses kept in insertStatement_ and in the
// fetch plans stay valid while the map grows.
Table::Statement& Table::statement(const std::string& id) {
  auto it = statements_.find(id);
  if (it == statements_.end()) it = statements_.emplace(id, std::make_unique<Statement>()).first;
  return *it->second;
}

// Prepares only when no query is kept, then runs with what binds_ holds. A failed run drops the
// query, which makes the next run prepare it again.
bool Table::executeOnce(Statement& s) {
  if (!s.query) {
    auto q = std::make_unique<QSqlQuery>(newQuery(*context_));
    if (!q->prepare(s.text)) {
      driverError_ = q->lastError();
      return false;
    }
    s.query = std::move(q);
  }
  if (execBound(*context_, def_->label, *s.query, binds_->values, binds_->fields)) return true;
  // Copied before the reset, because the error goes away with the query.
  driverError_ = s.query->lastError();
  s.query.reset();
  return false;
}

bool Table::execute(Statement& s) {
  // Noted before the run, since executeOnce changes s.query. A statement prepared just now cannot
  // be stale, so its failure is final.
  const bool kept = s.query != nullptr;
  if (executeOnce(s)) return true;
  // In a transaction that the failure has aborted, a second run would be refused too, and that
  // refusal would replace the real cause in driverError_.
  const bool spoiled =
      context_->transactionDepth() > 0 && context_->dialect().failedStatementAbortsTransaction();
  if (!kept || spoiled) return false;
  // A statement kept from an earlier run may have gone stale on the server.
  return executeOnce(s);
}

// Asked before a write. Inserts answer it with executeGuarded, erase and eraseAll with a nested
// Transaction.
bool Table::writesNeedGuard() const {
  return context_->transactionDepth() > 0 && context_->dialect().failedStatementAbortsTransaction();
}

// Prepares the statement under a name on the server if it has none, then sends savepoint, write
// and release as one text. Since the write travels inside that text, its values go as literals
// formatted by the driver instead of as bound values.
bool Table::executeGuardedOnce(Statement& s) {
  const SqlDialect& d = context_->dialect();
  QSqlDatabase db = context_->database();
  if (s.serverName.isEmpty()) {
    const QString name = newServerStatementName();
    QSqlQuery prepare(db);
    if (!prepare.exec(d.serverPrepare(name, s.text))) {
      driverError_ = prepare.lastError();
      return false;
    }
    // Set only once the server has accepted the name, so a failed preparation leaves the statement
    // unprepared.
    s.serverName = name;
  }
  QStringList literals;
  literals.reserve(static_cast<qsizetype>(binds_->values.size()));
  const QSqlDriver* driver = db.driver();
  for (const QVariant& v : binds_->values) {
    // The field carries the value's type, by which the driver chooses the quoting. A null value is
    // left unset, and the driver writes it as NULL.
    QSqlField f(QString(), v.metaType());
    if (!v.isNull()) f.setValue(v);
    literals << driver->formatValue(f);
  }
  traceStatement(*context_, def_->label, s.text, binds_->values, binds_->fields);
  // One exchange, three results: the savepoint, the write, the release. The
  // server skips what follows a failed step.
  QSqlQuery q(db);
  if (!q.exec(d.savepoint(kGuardSavepoint) + QStringLiteral("; ") + d.serverExecute(s.serverName, literals) +
              QStringLiteral("; ") + d.releaseSavepoint(kGuardSavepoint))) {
    driverError_ = q.lastError();
    return false;
  }
  // exec answered for the savepoint alone. Moving to the next result reaches the write, so this is
  // where a refused row shows.
  if (q.nextResult()) return true;
  driverError_ = q.lastError();
  // The error is taken first, then the transaction is made usable again. Rolling back to a
  // savepoint leaves it defined, hence the release after it.
  QSqlQuery undo(db);
  undo.exec(d.rollbackToSavepoint(kGuardSavepoint) + QStringLiteral("; ") +
            d.releaseSavepoint(kGuardSavepoint));
  return false;
}

bool Table::executeGuarded(Statement& s) {
  // Same rule as in execute: only a statement that was already prepared gets a second run. A
  // duplicate refused by a kept statement is therefore sent twice, and the second refusal is the
  // one left in driverError_.
  const bool kept = !s.serverName.isEmpty();
  if (executeGuardedOnce(s)) return true;
  if (!kept) return false;
  // The statement kept on the server may be gone or stale: prepared again once.
  s.serverName.clear();
  return executeGuardedOnce(s);
}

// Starts binds_ afresh with one value per field in declared order, as the column list of the
// INSERT and the SET part of the UPDATE need them.
void Table::bindAll(const Record& row) {
  binds_->clear();
  for (size_t i = 0; i < def_->fields.size(); ++i)
    binds_->add(&def_->fields[i], Record::toSql(def_->fields[i], row.at(static_cast<int>(i))));
}

// Appends without clearing. After bindAll the values land behind those of the SET part; a
// statement with only a WHERE must clear binds_ itself.
void Table::bindIdentity(const Record& identity) {
  for (const FieldDef* f : identity_) binds_->add(f, Record::toSql(*f, identity.at(def_->indexOf(*f))));
}

Error Table::fail(ErrorKind kind, const QString& text) { return Error{.detail = text, .kind = kind}; }

Error Table::fail(ErrorKind kind, RuntimeError error) { return fail(kind, runtimeErrorText(error)); }

// The number of exact decimal digits depends on the backend, so the same row may fit one database
// and not another.
const FieldDef* Table::fieldOutOfRange(const Record& row) const {
  const int digits = context_->dialect().exactDecimalDigits();
  for (size_t i = 0; i < def_->fields.size(); ++i)
    if (!Record::fits(def_->fields[i], row.at(static_cast<int>(i)), digits)) return &def_->fields[i];
  return nullptr;
}

// Runs before a row is sent, so a value out of range is answered with the field's label and the
// value, not with a driver error.
Status Table::checkRange(const Record& row) {
  const FieldDef* f = fieldOutOfRange(row);
  if (!f) return {};
  const QString text = valueOutOfRangeText(f->label, Record::toText(*f, row.at(def_->indexOf(*f))));
  return Error{.detail = text, .kind = ErrorKind::OutOfRange, .subject = f->label};
}

Error Table::failDriver() const { return driverError(driverError_); }

// An empty label gives the primary key, or nullptr when the table has none; an unknown label
// throws.
const KeyDef* Table::resolveKey(const QString& keyLabel) const {
  if (keyLabel.isEmpty()) return def_->primaryKey();
  const KeyDef* k = def_->key(keyLabel);
  if (!k) {
    // Accept the key name without the table prefix ("PKSYSID" for "SFRACC:PKSYSID").
    for (const KeyDef& candidate : def_->keys) {
      // For "SFRACC:PKSYSID" the colon is at 6, so the name starts at 7: "PKSYSID". Without a
      // colon indexOf gives -1 and the whole label is compared. The first match in declared order
      // wins.
      const QString name = candidate.label.mid(candidate.label.indexOf(QLatin1Char(':')) + 1);
      if (name.compare(keyLabel, Qt::CaseInsensitive) == 0) return &candidate;
    }
    throw std::invalid_argument(("Table " + def_->label + " has no key " + keyLabel).toStdString());
  }
  return k;
}

// The first marked key with a single component. A marked key of several components is passed over,
// as the next number is worked out for one field.
const KeyDef* Table::autoNumberKey() const {
  for (const KeyDef& k : def_->keys)
    if (k.autoNumber && k.components.size() == 1) return &k;
  return nullptr;
}

// The query must stand on a row and have selected selectList_. `into` must already have the
// table's fields, since its size sets how many columns are read.
void Table::readRow(const QSqlQuery& q, Record& into) const {
  const int n = into.size();
  for (int i = 0; i < n; ++i)
    into.setAtNormalized(i, Record::fromSql(def_->fields[static_cast<size_t>(i)], q.value(i)));
}

// The stored row comes first, so that a key field edited in the buffer still leads to the row
// under its old value. With no stored row, the buffer's own values name the row.
Record Table::identityRow() const { return stored_ ? *stored_ : record_; }

// ---------------------------------------------------------------- reading by key

const Table::FetchPlan& Table::fetchPlan(const KeyDef& key) {
  // Plans are kept by the key's address in the table definition, so the text and the field
  // positions are worked out on the first read by that key only.
  auto it = fetchPlans_.find(&key);
  if (it != fetchPlans_.end()) return it->second;
  FetchPlan plan;
  for (const KeyComponent& c : key.components)
    if (const FieldDef* f = def_->field(c.field)) {
      plan.fields.push_back(f);
      plan.indexes.push_back(def_->indexOf(*f));
    }
  const SqlDialect& d = context_->dialect();
  QString rest = QStringLiteral("%1 FROM %2 WHERE %3")
                     .arg(selectList_, qualified_, keyEqualsWhere(*context_, plan.fields));
  // A unique key needs no order. With a repeatable key the row returned is the first in key order,
  // and the identity fields settle ties, so repeated reads of unchanged data give the same row.
  if (!key.unique) {
    QStringList order;
    for (const KeyComponent& c : key.components)
      if (const FieldDef* f = def_->field(c.field))
        order << d.keyForm(*f, d.column(*f)) + (c.descending ? QStringLiteral(" DESC") : QString());
    for (const FieldDef* f : identity_) order << d.keyForm(*f, d.column(*f));
    rest += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
  }
  plan.statement = &statement("fetch:" + key.label.toStdString());
  plan.statement->text = d.selectTop(1, rest);
  return fetchPlans_.emplace(&key, std::move(plan)).first->second;
}

Status Table::tryFetch(const QString& keyLabel) {
  if (!isOpen()) {
    requireOpen();
    return fail(ErrorKind::NotOpen, ErrFileNotOpen);
  }
  // The label is remembered as the caller wrote it, so the full form, the short form and the empty
  // label each get their own entry for the same key.
  const KeyDef* key = keysByLabel_.value(keyLabel);
  if (!key) {
    key = resolveKey(keyLabel);
    if (!key) throw std::invalid_argument(("Table " + def_->label + " has no primary key").toStdString());
    keysByLabel_.insert(keyLabel, key);
  }
  const FetchPlan& plan = fetchPlan(*key);
  binds_->clear();
  // The key values come from the buffer, which is overwritten only after a row has been found. A
  // failed read leaves both the buffer and stored_ as they were.
  for (size_t i = 0; i < plan.fields.size(); ++i)
    binds_->add(plan.fields[i], Record::toSql(*plan.fields[i], record_.at(plan.indexes[i])));
  if (!execute(*plan.statement)) return failDriver();
  QSqlQuery& q = *plan.statement->query;
  if (!q.next()) {
    q.finish();
    return fail(ErrorKind::NotFound, ErrRecordNotFound);
  }
  readRow(q, record_);
  // Frees the result but keeps the query prepared for the next read.
  q.finish();
  // From here on this copy identifies the row for a write and is what checkUnchanged compares
  // with.
  stored_ = record_;
  return {};
}

Status Table::fetchOrClear(const QString& keyLabel) {
  Status found = tryFetch(keyLabel);
  // Any failure clears the buffer, a driver failure or a closed table included. stored_ keeps the
  // row read before.
  if (!found) record_.clear();
  return found;
}

// ---------------------------------------------------------------- reading in order

Status Table::setOrder(const QString& keyLabel) {
  // Drops the previous position and its unread rows. Nothing is read here; the first step fetches
  // the first batch.
  cursor_ = std::make_unique<Cursor>();
  // Unlike tryFetch, an empty label on a table without a primary key is accepted: the order then
  // consists of the identity fields alone.
  const KeyDef* key = keyLabel.isEmpty() ? def_->primaryKey() : resolveKey(keyLabel);
  Cursor& c = *cursor_;
  c.keyLabel = key ? key->label : QString();
  if (key) {
    for (const KeyComponent& kc : key->components)
      if (const FieldDef* f = def_->field(kc.field)) {
        c.order.push_back(f);
        c.descending.push_back(kc.descending);
      }
  }
  // Taken before the identity fields are added, because setPosition compares only the key's own
  // components.
  c.startCount = c.order.size();
  // The identity fields break ties, so that reading can resume after an exact row. If a batch ends
  // on name A, id 1, a condition of name > A alone would skip A, id 2; with the id it reads name >
  // A, or name = A and id > 1.
  for (const FieldDef* f : identity_) {
    if (std::find(c.order.begin(), c.order.end(), f) != c.order.end()) continue;
    c.order.push_back(f);
    c.descending.push_back(false);
  }
  c.mode = Cursor::Mode::FromStart;
  return {};
}

Status Table::setPosition(const QString& keyLabel) {
  if (Status s = setOrder(keyLabel); !s) return s;
  Cursor& c = *cursor_;
  // With no key there is nothing to compare, and reading begins at the first row.
  if (c.startCount == 0) return {};
  c.mode = Cursor::Mode::FromValues;
  // The values are copied now, so later changes to the buffer do not move the position.
  for (size_t i = 0; i < c.startCount; ++i)
    c.values.push_back(Record::toSql(*c.order[i], record_.at(def_->indexOf(*c.order[i]))));
  return {};
}

Status Table::fetchBatch() {
  Cursor& c = *cursor_;
  const SqlDialect& d = context_->dialect();
  size_t count = 0;
  bool inclusive = false;
  // `count` says how many leading components of the order are compared: none from the start, the
  // key's own at a given position, the whole order after a row. Only the given position includes
  // rows equal to it.
  switch (c.mode) {
    case Cursor::Mode::FromStart:
      count = 0;
      break;
    case Cursor::Mode::FromValues:
      count = c.startCount;
      inclusive = true;
      break;
    case Cursor::Mode::After:
      count = c.order.size();
      break;
  }
  // Key, mode and direction decide the text, so they make up the id; the values do not. Reading on
  // forwards gives, for example, "cursor:SFRACC:PKSYSID:2:f".
  const std::string id = "cursor:" + c.keyLabel.toStdString() + ':' +
                         std::to_string(static_cast<int>(c.mode)) + (c.reverse ? ":r" : ":f");
  Statement& s = statement(id);
  if (s.text.isEmpty()) {
    // Keys compare and order in their keyForm (letter case ignored).
    auto form = [&](size_t i) { return d.keyForm(*c.order[i], d.column(*c.order[i])); };
    auto mark = [&](size_t i) { return d.keyForm(*c.order[i], QStringLiteral("?")); };
    // Spells out "after this row" for several components, one alternative per component with those
    // before it equal. For a ascending and b descending: (a > ?) OR (a = ? AND b < ?). Reading
    // backwards flips both signs.
    QStringList ors;
    for (size_t i = 0; i < count; ++i) {
      QStringList ands;
      for (size_t j = 0; j < i; ++j) ands << form(j) + QStringLiteral(" = ") + mark(j);
      QString op = (c.descending[i] != c.reverse) ? QStringLiteral("<") : QStringLiteral(">");
      // Only the last alternative takes the equals sign; it covers the row equal in all compared
      // components. With it on an earlier one, rows before the position in a later component would
      // be let in.
      if (inclusive && i + 1 == count) op += QLatin1Char('=');
      ands << form(i) + QLatin1Char(' ') + op + QLatin1Char(' ') + mark(i);
      ors << QLatin1Char('(') + ands.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    QStringList order;
    for (size_t i = 0; i < c.order.size(); ++i)
      order << form(i) + ((c.descending[i] != c.reverse) ? QStringLiteral(" DESC") : QString());
    QString rest = selectList_ + QStringLiteral(" FROM ") + qualified_;
    if (!ors.isEmpty()) rest += QStringLiteral(" WHERE ") + ors.join(QStringLiteral(" OR "));
    if (!order.isEmpty()) rest += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    s.text = d.selectTop(kBatchRows, rest);
  }
  binds_->clear();
  // Repeats the shape of the condition: for three components the values are v0, then v0 v1, then
  // v0 v1 v2, six in all.
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = 0; j < i; ++j) binds_->add(c.order[j], c.values[j]);
    binds_->add(c.order[i], c.values[i]);
  }
  if (!execute(s)) return failDriver();
  QSqlQuery& q = *s.query;
  int n = 0;
  // Copied to get the table's fields; readRow overwrites the values.
  Record row = record_;
  while (q.next()) {
    readRow(q, row);
    c.rows.push_back(row);
    ++n;
  }
  q.finish();
  // A short batch is the end. With 250 rows the batches hold 100, 100 and 50, and the third ends
  // the read; with 200 a third, empty batch is needed to find that out.
  if (n < kBatchRows) c.exhausted = true;
  // The next batch continues after the last row fetched, which may be well ahead of the row handed
  // out. An empty batch leaves the position as it was.
  if (n > 0) {
    const Record& last = c.rows.back();
    c.values.clear();
    for (const FieldDef* f : c.order) c.values.push_back(Record::toSql(*f, last.at(def_->indexOf(*f))));
    c.mode = Cursor::Mode::After;
  }
  return {};
}

Status Table::step(bool reverse) {
  if (!isOpen()) {
    requireOpen();
    return fail(ErrorKind::NotOpen, ErrFileNotOpen);
  }
  if (!cursor_) return fail(ErrorKind::Driver, ErrRecordNotAvailable);
  Cursor& c = *cursor_;
  // A new cursor reads forwards, so a first tryPrevious also comes through here. With no row
  // handed out the mode stays, and the reversed condition starts at the last row or at the last
  // one up to the given values.
  if (c.reverse != reverse) {
    // Turning round: continue from the row read last, in the other direction.
    c.reverse = reverse;
    c.rows.clear();
    c.exhausted = false;
    // The discarded rows lie beyond the row the caller has seen, so the position is taken from
    // stored_, not from the end of the batch.
    if (c.readAny && stored_) {
      c.mode = Cursor::Mode::After;
      c.values.clear();
      for (const FieldDef* f : c.order) c.values.push_back(Record::toSql(*f, stored_->at(def_->indexOf(*f))));
    }
  }
  if (c.rows.empty() && !c.exhausted) {
    if (Status fetched = fetchBatch(); !fetched) return fetched;
  }
  // At the end the buffer and stored_ keep the last row, so turning round there continues with its
  // neighbour.
  if (c.rows.empty()) return fail(ErrorKind::NotFound, ErrRecordNotFound);
  record_ = std::move(c.rows.front());
  c.rows.pop_front();
  c.readAny = true;
  stored_ = record_;
  return {};
}

Status Table::tryNext() { return step(false); }

Status Table::tryPrevious() { return step(true); }

Status Table::previous() { return reportReadFailure(tryPrevious()); }

Status Table::next() { return reportReadFailure(tryNext()); }

Status Table::reportReadFailure(Status read) {
  // The end of the rows and a closed table pass without a message here. A step taken before
  // setOrder or setPosition has kind Driver and no code, so it is shown as a retrieval error.
  if (read || read.error().kind != ErrorKind::Driver) return read;
  // A row held by another station: SQLite busy/locked, PostgreSQL
  // lock_not_available, SQL Server lock timeout.
  static const QStringList kLockCodes{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("55P03"),
                                      QStringLiteral("1222")};
  const int number = kLockCodes.contains(read.error().driverCode) ? MsgRecordLocked : MsgRetrievalError;
  context_->report(number, MessageArgs{messageName(), {}, {}, read.error().detail});
  return read;
}

Result<qint64> Table::records() {
  if (!requireOpen()) return fail(ErrorKind::NotOpen);
  Statement& s = statement("count");
  if (s.text.isEmpty()) s.text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(qualified_);
  binds_->clear();
  if (!execute(s)) return failDriver();
  QSqlQuery& q = *s.query;
  if (!q.next()) {
    // execute succeeded and left driverError_ alone, so the error of the fetch is stored by hand
    // for failDriver to find.
    driverError_ = q.lastError();
    q.finish();
    return failDriver();
  }
  const qint64 n = q.value(0).toLongLong();
  q.finish();
  return n;
}

// ---------------------------------------------------------------- field rules

const FieldRuleDef* Table::failingRule() const {
  if (def_->rules.empty()) return nullptr;
  // Fields form the outer loop, so the first failure follows the order of the fields and not that
  // of the rules. A field with several rules must satisfy each of them.
  for (size_t i = 0; i < def_->fields.size(); ++i) {
    const FieldDef& f = def_->fields[i];
    for (const FieldRuleDef& rule : def_->rules) {
      if (rule.field.compare(f.label, Qt::CaseInsensitive) != 0) continue;
      const QString value = Record::ruleText(f, record_.at(static_cast<int>(i)));
      // Exact membership: a value must equal one listed value, letter case included.
      if (!rule.allowed.contains(value, Qt::CaseSensitive)) return &rule;
    }
  }
  return nullptr;
}

Error Table::reportRule(const FieldRuleDef& rule) {
  context_->report(MsgFieldNotInList, MessageArgs{messageName(), rule.description, rule.displayList, {}});
  return Error{.kind = ErrorKind::FieldRule, .subject = rule.field};
}

// ---------------------------------------------------------------- adding

QString Table::duplicateKeyOf(const Record& row) {
  // Finds out why an insert was refused without relying on the backend's error codes: for each
  // unique key it looks for a row with the same values and returns the first key that has one. An
  // empty answer means that no clash was found. It needs a transaction that still accepts
  // statements and overwrites binds_.
  for (const KeyDef& k : def_->keys) {
    if (!k.unique || k.components.empty()) continue;
    std::vector<const FieldDef*> fields;
    for (const KeyComponent& c : k.components)
      if (const FieldDef* f = def_->field(c.field)) fields.push_back(f);
    Statement& s = statement("dup:" + k.label.toStdString());
    if (s.text.isEmpty())
      s.text = context_->dialect().selectTop(
          1, QStringLiteral("1 FROM %1 WHERE %2").arg(qualified_, keyEqualsWhere(*context_, fields)));
    binds_->clear();
    for (const FieldDef* f : fields) binds_->add(f, Record::toSql(*f, row.at(def_->indexOf(*f))));
    // A lookup that fails tells nothing about its key, so the next key is tried.
    if (!execute(s)) continue;
    const bool found = s.query->next();
    s.query->finish();
    if (found) return k.label;
  }
  return {};
}

Status Table::insertOnce() {
  if (Status s = checkRange(record_); !s) return s;
  if (!insertStatement_) {
    QStringList marks;
    for (size_t i = 0; i < def_->fields.size(); ++i) marks << QStringLiteral("?");
    insertStatement_ = &statement("insert");
    insertStatement_->text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(qualified_, selectList_, marks.join(QStringLiteral(", ")));
  }
  bindAll(record_);
  // The guard also keeps the transaction usable for the lookups of duplicateKeyOf after a refusal.
  const bool ran = writesNeedGuard() ? executeGuarded(*insertStatement_) : execute(*insertStatement_);
  if (!ran) {
    // Taken before duplicateKeyOf, whose own lookups may replace driverError_.
    Error failed = failDriver();
    const QString dup = duplicateKeyOf(record_);
    if (!dup.isEmpty()) {
      failed.kind = ErrorKind::DuplicateKey;
      failed.subject = dup;
    }
    return failed;
  }
  stored_ = record_;
  return {};
}

Status Table::autoNumberInsert(const KeyDef& key) {
  const FieldDef* f = def_->field(key.components.front().field);
  if (!f) return fail(ErrorKind::Driver, ErrInvalidKey);
  const int index = def_->indexOf(*f);
  const SqlDialect& d = context_->dialect();
  const QString lock = d.autoNumberLock(qualified_);
  // Put back when the insert is given up, so the caller's buffer does not keep a number that was
  // not stored.
  const QVariant callersValue = record_.at(index);
  QString lastText;
  // Each attempt has its own transaction and reads the largest number again, so it sees numbers
  // that other stations have added since.
  for (int attempt = 0; attempt < kAutoNumberAttempts; ++attempt) {
    // The largest number is read and the row added in one unit, which the
    // dialect serialises between stations where the backend needs it.
    Transaction tx(*context_);
    if (!tx.active()) {
      lastText = tx.beginStatus().error().detail;
      continue;
    }
    if (!lock.isEmpty()) {
      QSqlQuery l = newQuery(*context_);
      if (!l.exec(lock)) {  // not a statement that can be prepared
        lastText = driverErrorText(l.lastError());
        continue;
      }
    }
    Statement& s = statement("max:" + key.label.toStdString());
    if (s.text.isEmpty())
      s.text = QStringLiteral("SELECT MAX(%1) FROM %2%3").arg(d.column(*f), qualified_, d.autoNumberHint());
    binds_->clear();
    if (!execute(s)) {
      lastText = driverErrorText(driverError_);
      continue;
    }
    if (!s.query->next()) {
      lastText = driverErrorText(s.query->lastError());
      s.query->finish();
      continue;
    }
    // MAX over no rows is NULL, taken as 0, so an empty table starts at 1. With 41 as the largest
    // number the new row gets 42.
    const qlonglong top = s.query->value(0).isNull() ? 0 : s.query->value(0).toLongLong();
    s.query->finish();
    if (!Record::fits(*f, top + 1)) {
      // The numbers of the field are used up: no attempt can succeed.
      lastText = valueOutOfRangeText(f->label, QString::number(top + 1));
      break;
    }
    record_.setAt(index, top + 1);
    Status inserted = insertOnce();
    if (inserted) {
      // insertOnce has already set stored_, but the row is not in the database if the commit
      // fails, so stored_ is emptied before the next attempt.
      if (Status c = tx.commit(); !c) {
        lastText = c.error().detail;
        stored_.reset();
        continue;
      }
      return inserted;
    }
    // Only a clash on the auto-number key can be cured by another number. A clash on another key
    // would come back each time, so it is returned at once.
    if (inserted.error().kind == ErrorKind::DuplicateKey && inserted.error().subject == key.label) {
      lastText = inserted.error().detail;
      continue;  // a row added meanwhile took the number
    }
    record_.setAtNormalized(index, callersValue);
    return inserted;
  }
  record_.setAtNormalized(index, callersValue);
  // The text is that of the last attempt; earlier ones are overwritten.
  return Error{.detail = lastText, .kind = ErrorKind::AutoNumber, .subject = key.label};
}

Status Table::tryInsert() {
  if (!isOpen()) return fail(ErrorKind::NotOpen, ErrFileNotOpen);
  // Checked before a number is drawn, so a row that breaks a rule opens no transaction.
  if (const FieldRuleDef* rule = failingRule())
    return Error{.detail = rule->field, .kind = ErrorKind::FieldRule, .subject = rule->field};
  if (const KeyDef* key = autoNumberKey()) return autoNumberInsert(*key);
  return insertOnce();
}

Status Table::add() {
  if (!isOpen()) return fail(ErrorKind::NotOpen, ErrFileNotOpen);
  return insertOnce();
}

Status Table::insert() {
  if (!requireOpen()) return fail(ErrorKind::NotOpen);
  if (const FieldRuleDef* rule = failingRule()) return reportRule(*rule);
  const KeyDef* autoKey = autoNumberKey();
  // Goes round again only when the user accepts another try after an auto-number failure, which
  // starts a fresh set of three attempts. Other outcomes leave the loop.
  for (;;) {
    const Status s = autoKey ? autoNumberInsert(*autoKey) : insertOnce();
    if (s) return s;
    const Error& e = s.error();
    switch (e.kind) {
      case ErrorKind::AutoNumber: {
        if (context_->report(MsgAutoNumberFailed, MessageArgs{messageName(), {}, {}, e.detail})) continue;
        // Keeps the text and key of the failure and changes the kind, so callers can tell that the
        // user gave up.
        Error cancelled = e;
        cancelled.kind = ErrorKind::Cancelled;
        return cancelled;
      }
      case ErrorKind::DuplicateKey: {
        // The message shows the key's description, or its label if the definition does not have
        // the key.
        const KeyDef* k = def_->key(e.subject);
        context_->report(MsgDuplicateKey, MessageArgs{messageName(), {}, k ? k->description : e.subject, {}});
        return s;
      }
      default:
        context_->report(MsgAddError, MessageArgs{messageName(), {}, {}, e.detail});
        return s;
    }
  }
}

// ---------------------------------------------------------------- changing

Status Table::checkUnchanged(const Record& identity) {
  // Without a stored row there is nothing to compare, and updateRow's count of rows is then the
  // only check that the row exists.
  if (!stored_) return {};
  const SqlDialect& d = context_->dialect();
  Statement& s = statement("check");
  // Where the dialect locks the row read, the lock has to last until the update. The callers
  // therefore open their transaction before calling this.
  if (s.text.isEmpty())
    s.text = QStringLiteral("SELECT %1 FROM %2%3 WHERE %4%5")
                 .arg(selectList_, qualified_, d.lockHint(), equalsWhere(*context_, identity_),
                      d.lockRowsSuffix());
  binds_->clear();
  bindIdentity(identity);
  if (!execute(s)) return failDriver();
  QSqlQuery& q = *s.query;
  // A row that has gone is answered in the same way as one that was changed.
  if (!q.next()) {
    q.finish();
    return fail(ErrorKind::ChangedByOther, ErrRecordChanged);
  }
  Record current = record_;
  readRow(q, current);
  q.finish();
  // The whole row is compared, so a change by another station to a field this caller did not touch
  // also refuses the write.
  if (current != *stored_) return fail(ErrorKind::ChangedByOther, ErrRecordChanged);
  return {};
}

Status Table::updateRow(const Record& identity, const Record& row) {
  Statement& s = statement("update");
  if (s.text.isEmpty()) s.text = rowUpdateStatement(*context_, *def_, allFields(*def_), identity_);
  // The order matters: the new values fill the SET part, then the identity fills the WHERE. With
  // identity 7 stored and 8 in the buffer, row 7 is rewritten as 8.
  bindAll(row);
  bindIdentity(identity);
  if (!execute(s)) return failDriver();
  if (s.query->numRowsAffected() == 0) return fail(ErrorKind::ChangedByOther, ErrRecordChanged);
  return {};
}

Status Table::put() {
  if (!isOpen()) return fail(ErrorKind::NotOpen, ErrFileNotOpen);
  if (Status s = checkRange(record_); !s) return s;
  Transaction tx(*context_);
  if (!tx.active()) return asDriverFailure(tx.beginStatus());
  // Taken from the stored row, so the check and the update address the same row even when the
  // buffer has a new key value.
  const Record identity = identityRow();
  if (Status s = checkUnchanged(identity); !s) return s;
  if (Status s = updateRow(identity, record_); !s) return s;
  if (Status s = tx.commit(); !s) return asDriverFailure(s);
  // Only after the commit. A failure before it leaves the old stored row as the basis for another
  // try.
  stored_ = record_;
  return {};
}

Status Table::update() {
  if (!requireOpen()) return fail(ErrorKind::NotOpen);
  if (const FieldRuleDef* rule = failingRule()) return reportRule(*rule);
  return reportUpdateFailure(put());
}

Status Table::reportUpdateFailure(Status failed) {
  if (failed) return failed;
  const int number = failed.error().kind == ErrorKind::ChangedByOther ? MsgChangedByOther : MsgUpdateError;
  context_->report(number, MessageArgs{messageName(), {}, {}, failed.error().detail});
  return failed;
}

// After a refused update, puts back the fields that tie this row to its children. Other edits stay
// in the buffer for the user to save again.
void Table::restoreLinkFields() {
  if (!stored_) return;
  for (const RelationDef* rel : context_->dictionary().childrenOf(def_->label))
    for (const auto& link : rel->links) {
      const int i = record_.indexOf(link.first);
      if (i >= 0) record_.setAtNormalized(i, stored_->at(i));
    }
}

Status Table::relationsUpdate() {
  if (!requireOpen()) return fail(ErrorKind::NotOpen);
  if (const FieldRuleDef* rule = failingRule()) return reportRule(*rule);
  if (Status inRange = checkRange(record_); !inRange) return reportUpdateFailure(inRange);
  Transaction tx(*context_);
  if (!tx.active()) return reportUpdateFailure(asDriverFailure(tx.beginStatus()));
  const Record identity = identityRow();
  // The steps run on only while `s` is good: change check, related tables, the row itself, commit.
  // One failure skips the rest and ends in the rollback below.
  Status s = checkUnchanged(identity);
  // The relations are worked out from the old and new values, so without a stored row they are not
  // applied and just the row is written.
  if (s && stored_) {
    RelationsEngine engine(*context_);
    const Status applied = engine.applyUpdate(*def_, *stored_, record_);
    // Handled apart because it has its own message, which names the table in `subject`;
    // asDriverFailure would lose both kind and subject.
    if (!applied && applied.error().kind == ErrorKind::Restricted) {
      (void)tx.rollback();  // the failure before it is the one reported
      restoreLinkFields();
      context_->report(MsgRestrictUpdate, MessageArgs{applied.error().subject, {}, {}, {}});
      return applied;
    }
    if (!applied) s = asDriverFailure(applied);
  }
  if (s) s = updateRow(identity, record_);
  if (s) {
    if (Status c = tx.commit(); !c) s = asDriverFailure(c);
  }
  if (!s) {
    (void)tx.rollback();  // the failure before it is the one reported
    return reportUpdateFailure(s);
  }
  stored_ = record_;
  return {};
}

// ---------------------------------------------------------------- deleting

Status Table::deleteRow(const Record& identity) {
  Statement& s = statement("delete");
  if (s.text.isEmpty()) s.text = rowDeleteStatement(*context_, *def_, identity_);
  binds_->clear();
  bindIdentity(identity);
  if (!execute(s)) return failDriver();
  if (s.query->numRowsAffected() == 0) return fail(ErrorKind::NotFound, ErrRecordNotFound);
  return {};
}

Status Table::erase() {
  if (!isOpen()) return fail(ErrorKind::NotOpen, ErrFileNotOpen);
  // Inside an open transaction a refused delete must not spoil it.
  std::optional<Transaction> guard;
  // Here the savepoint comes from a nested Transaction, unlike an insert, which uses
  // executeGuarded.
  if (writesNeedGuard()) {
    guard.emplace(*context_);
    if (!guard->active()) return asDriverFailure(guard->beginStatus());
  }
  if (Status s = deleteRow(identityRow()); !s) return s;
  if (guard) {
    if (Status c = guard->commit(); !c) return asDriverFailure(c);
  }
  // The buffer keeps the deleted row's values, so add could store them again.
  stored_.reset();
  return {};
}

Status Table::eraseAll() {
  if (!isOpen()) return fail(ErrorKind::NotOpen, ErrFileNotOpen);
  std::optional<Transaction> guard;
  if (writesNeedGuard()) {
    guard.emplace(*context_);
    if (!guard->active()) return asDriverFailure(guard->beginStatus());
  }
  Statement& s = statement("deleteAll");
  if (s.text.isEmpty()) s.text = QStringLiteral("DELETE FROM %1").arg(qualified_);
  binds_->clear();
  if (!execute(s)) return failDriver();
  // The count of rows is not looked at: emptying an empty table succeeds.
  s.query->finish();
  if (guard) {
    if (Status c = guard->commit(); !c) return asDriverFailure(c);
  }
  stored_.reset();
  return {};
}

Result<qlonglong> Table::largest(const QString& fieldLabel) {
  if (!isOpen()) return fail(ErrorKind::NotOpen, ErrFileNotOpen);
  const FieldDef* f = def_->field(fieldLabel);
  if (!f) return fail(ErrorKind::Driver, ErrInvalidKey);
  // The id uses the label from the definition, so different spellings of the field share one
  // statement.
  Statement& s = statement("largest:" + f->label.toStdString());
  if (s.text.isEmpty())
    s.text = QStringLiteral("SELECT MAX(%1) FROM %2").arg(context_->dialect().column(*f), qualified_);
  binds_->clear();
  if (!execute(s)) return failDriver();
  QSqlQuery& q = *s.query;
  if (!q.next()) {
    driverError_ = q.lastError();
    q.finish();
    return failDriver();
  }
  // 0 also stands for a table whose rows have no value in the field.
  const qlonglong top = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
  q.finish();
  return top;
}

Status Table::remove(bool ask) {
  if (!requireOpen()) return fail(ErrorKind::NotOpen);
  if (ask && !context_->report(MsgConfirmDelete, MessageArgs{messageName(), {}, {}, {}}))
    return fail(ErrorKind::Cancelled);
  // A row that no longer exists is a failure here as well, and shows the delete error.
  Status erased = erase();
  if (!erased) context_->report(MsgDeleteError, MessageArgs{messageName(), {}, {}, erased.error().detail});
  return erased;
}

Status Table::relationsDelete(bool ask) {
  if (!requireOpen()) return fail(ErrorKind::NotOpen);
  if (ask && !context_->report(MsgConfirmDelete, MessageArgs{messageName(), {}, {}, {}}))
    return fail(ErrorKind::Cancelled);
  // Each round is a complete try in a new transaction, relations first and then the row. stored_
  // is reset only on success, so a retry addresses the same row.
  for (;;) {
    Transaction tx(*context_);
    Status s = tx.active() ? Status() : Status(asDriverFailure(tx.beginStatus()));
    const Record row = identityRow();
    if (s) {
      RelationsEngine engine(*context_);
      const Status applied = engine.applyDelete(*def_, row);
      // A restriction ends the operation without offering a retry.
      if (!applied && applied.error().kind == ErrorKind::Restricted) {
        (void)tx.rollback();  // the failure before it is the one reported
        context_->report(MsgRestrictDelete, MessageArgs{applied.error().subject, {}, {}, {}});
        return applied;
      }
      if (!applied) s = asDriverFailure(applied);
    }
    if (s) s = deleteRow(row);
    if (s) {
      if (Status c = tx.commit(); !c) s = asDriverFailure(c);
    }
    if (s) {
      stored_.reset();
      return s;
    }
    (void)tx.rollback();  // the failure before it is the one reported
    // Asked after the rollback, so the transaction is not left open while the user decides. A No
    // returns the failure of this last round.
    if (!context_->report(MsgDeleteRetry, MessageArgs{messageName(), {}, {}, s.error().detail})) return s;
  }
}

bool holdsRow(DataContext& context, const QString& table, const QString& field, const QString& value,
              const QString& keyLabel) {
  Table& t = context.table(table);
  if (!t.open()) return false;
  // Cleared first, so that components of the key other than `field` are looked up with their empty
  // values.
  t.clear();
  t.setValue(field, value);
  // A read that fails on the driver gives false too, just like a missing row.
  const bool found = t.tryFetch(keyLabel).ok();
  t.close();
  return found;
}

QString errorNumber(const Error& error) {
  switch (error.kind) {
    case ErrorKind::NotFound:
      return QString::number(ErrRecordNotFound);
    case ErrorKind::NotOpen:
      return QString::number(ErrFileNotOpen);
    default:
      // Errors raised by the layer itself, such as a row changed by another station, have no
      // driver code and give their text instead.
      return error.driverCode.isEmpty() ? error.detail : error.driverCode;
  }
}

}  // namespace orvek::data
