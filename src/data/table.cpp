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

constexpr int kBatchRows = 100;
constexpr int kAutoNumberAttempts = 3;
// The savepoint of a guarded write; never nested (one exchange with the server).
const QString kGuardSavepoint = QStringLiteral("orvek_write");

// Names of statements prepared on the server: unique in the process, so that
// contexts made one after another over one connection never reuse a name.
QString newServerStatementName() {
  static std::atomic<int> serial{0};
  return QStringLiteral("orvek_w%1").arg(serial.fetch_add(1) + 1);
}

}  // namespace

struct Table::Binds {
  std::vector<QVariant> values;
  std::vector<const FieldDef*> fields;
  void clear() {
    values.clear();
    fields.clear();
  }
  void add(const FieldDef* f, QVariant v) {
    values.push_back(std::move(v));
    fields.push_back(f);
  }
};

struct Table::Statement {
  QString text;
  std::unique_ptr<QSqlQuery> query;  // prepared; null until prepared (again)
  QString serverName;                // the guarded form's name on the server; empty until prepared
};

struct Table::Cursor {
  enum class Mode { FromStart, FromValues, After };
  QString keyLabel;
  std::vector<const FieldDef*> order;
  std::vector<bool> descending;
  size_t startCount = 0;  // components compared for FromValues
  Mode mode = Mode::FromStart;
  std::vector<QVariant> values;  // bound values of the condition's components
  std::deque<Record> rows;
  bool exhausted = false;
  bool reverse = false;  // reading backwards (previous)
  bool readAny = false;  // a row has been handed out
};

Table::Table(DataContext& context, const TableDef& def)
    : TableObject(context, def), binds_(std::make_unique<Binds>()) {
  qualified_ = context.sqlTableName(def.label);
  selectList_ = columnList(context, def);
  identity_ = RelationsEngine::identityFields(def);
}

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

Table::Statement& Table::statement(const std::string& id) {
  auto it = statements_.find(id);
  if (it == statements_.end()) it = statements_.emplace(id, std::make_unique<Statement>()).first;
  return *it->second;
}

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
  driverError_ = s.query->lastError();
  s.query.reset();
  return false;
}

bool Table::execute(Statement& s) {
  const bool kept = s.query != nullptr;
  if (executeOnce(s)) return true;
  const bool spoiled =
      context_->transactionDepth() > 0 && context_->dialect().failedStatementAbortsTransaction();
  if (!kept || spoiled) return false;
  // A statement kept from an earlier run may have gone stale on the server.
  return executeOnce(s);
}

bool Table::writesNeedGuard() const {
  return context_->transactionDepth() > 0 && context_->dialect().failedStatementAbortsTransaction();
}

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
    s.serverName = name;
  }
  QStringList literals;
  literals.reserve(static_cast<qsizetype>(binds_->values.size()));
  const QSqlDriver* driver = db.driver();
  for (const QVariant& v : binds_->values) {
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
  if (q.nextResult()) return true;
  driverError_ = q.lastError();
  QSqlQuery undo(db);
  undo.exec(d.rollbackToSavepoint(kGuardSavepoint) + QStringLiteral("; ") +
            d.releaseSavepoint(kGuardSavepoint));
  return false;
}

bool Table::executeGuarded(Statement& s) {
  const bool kept = !s.serverName.isEmpty();
  if (executeGuardedOnce(s)) return true;
  if (!kept) return false;
  // The statement kept on the server may be gone or stale: prepared again once.
  s.serverName.clear();
  return executeGuardedOnce(s);
}

void Table::bindAll(const Record& row) {
  binds_->clear();
  for (size_t i = 0; i < def_->fields.size(); ++i)
    binds_->add(&def_->fields[i], Record::toSql(def_->fields[i], row.at(static_cast<int>(i))));
}

void Table::bindIdentity(const Record& identity) {
  for (const FieldDef* f : identity_) binds_->add(f, Record::toSql(*f, identity.at(def_->indexOf(*f))));
}

Status Table::fail(TableErrorKind kind, const QString& text) {
  lastError_ = TableError{.kind = kind, .text = text};
  return Error{QString(), text};
}

Status Table::fail(TableErrorKind kind, RuntimeError error) { return fail(kind, runtimeErrorText(error)); }

const FieldDef* Table::fieldOutOfRange(const Record& row) const {
  const int digits = context_->dialect().exactDecimalDigits();
  for (size_t i = 0; i < def_->fields.size(); ++i)
    if (!Record::fits(def_->fields[i], row.at(static_cast<int>(i)), digits)) return &def_->fields[i];
  return nullptr;
}

Status Table::checkRange(const Record& row) {
  const FieldDef* f = fieldOutOfRange(row);
  if (!f) return {};
  const QString text = valueOutOfRangeText(f->label, Record::toText(*f, row.at(def_->indexOf(*f))));
  lastError_ = TableError{.kind = TableErrorKind::OutOfRange, .text = text, .field = f->label};
  return Error{QString(), text};
}

Status Table::failDriver() {
  const QString text = driverErrorText(driverError_);
  lastError_ =
      TableError{.kind = TableErrorKind::Driver, .text = text, .code = driverError_.nativeErrorCode()};
  return Error{QString(), text};
}

const KeyDef* Table::resolveKey(const QString& keyLabel) const {
  if (keyLabel.isEmpty()) return def_->primaryKey();
  const KeyDef* k = def_->key(keyLabel);
  if (!k) {
    // Accept the key name without the table prefix ("PKSYSID" for "SFRACC:PKSYSID").
    for (const KeyDef& candidate : def_->keys) {
      const QString name = candidate.label.mid(candidate.label.indexOf(QLatin1Char(':')) + 1);
      if (name.compare(keyLabel, Qt::CaseInsensitive) == 0) return &candidate;
    }
    throw std::invalid_argument(("Table " + def_->label + " has no key " + keyLabel).toStdString());
  }
  return k;
}

const KeyDef* Table::autoNumberKey() const {
  for (const KeyDef& k : def_->keys)
    if (k.autoNumber && k.components.size() == 1) return &k;
  return nullptr;
}

void Table::readRow(const QSqlQuery& q, Record& into) const {
  const int n = into.size();
  for (int i = 0; i < n; ++i)
    into.setAtNormalized(i, Record::fromSql(def_->fields[static_cast<size_t>(i)], q.value(i)));
}

Record Table::identityRow() const { return stored_ ? *stored_ : record_; }

// ---------------------------------------------------------------- reading by key

const Table::FetchPlan& Table::fetchPlan(const KeyDef& key) {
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

bool Table::tryFetch(const QString& keyLabel) {
  if (!isOpen()) {
    (void)fail(TableErrorKind::NotOpen, ErrFileNotOpen);  // recorded in lastError()
    requireOpen();
    return false;
  }
  const KeyDef* key = keysByLabel_.value(keyLabel);
  if (!key) {
    key = resolveKey(keyLabel);
    if (!key) throw std::invalid_argument(("Table " + def_->label + " has no primary key").toStdString());
    keysByLabel_.insert(keyLabel, key);
  }
  const FetchPlan& plan = fetchPlan(*key);
  binds_->clear();
  for (size_t i = 0; i < plan.fields.size(); ++i)
    binds_->add(plan.fields[i], Record::toSql(*plan.fields[i], record_.at(plan.indexes[i])));
  if (!execute(*plan.statement)) {
    (void)failDriver();  // recorded in lastError()
    return false;
  }
  QSqlQuery& q = *plan.statement->query;
  if (!q.next()) {
    q.finish();
    (void)fail(TableErrorKind::NotFound, ErrRecordNotFound);  // recorded in lastError()
    return false;
  }
  readRow(q, record_);
  q.finish();
  stored_ = record_;
  lastError_ = {};
  return true;
}

bool Table::fetchOrClear(const QString& keyLabel) {
  if (tryFetch(keyLabel)) return true;
  record_.clear();
  return false;
}

// ---------------------------------------------------------------- reading in order

Status Table::setOrder(const QString& keyLabel) {
  cursor_ = std::make_unique<Cursor>();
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
  c.startCount = c.order.size();
  for (const FieldDef* f : identity_) {
    if (std::find(c.order.begin(), c.order.end(), f) != c.order.end()) continue;
    c.order.push_back(f);
    c.descending.push_back(false);
  }
  c.mode = Cursor::Mode::FromStart;
  lastError_ = {};
  return {};
}

Status Table::setPosition(const QString& keyLabel) {
  if (Status s = setOrder(keyLabel); !s) return s;
  Cursor& c = *cursor_;
  if (c.startCount == 0) return {};
  c.mode = Cursor::Mode::FromValues;
  for (size_t i = 0; i < c.startCount; ++i)
    c.values.push_back(Record::toSql(*c.order[i], record_.at(def_->indexOf(*c.order[i]))));
  return {};
}

bool Table::fetchBatch() {
  Cursor& c = *cursor_;
  const SqlDialect& d = context_->dialect();
  size_t count = 0;
  bool inclusive = false;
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
  const std::string id = "cursor:" + c.keyLabel.toStdString() + ':' +
                         std::to_string(static_cast<int>(c.mode)) + (c.reverse ? ":r" : ":f");
  Statement& s = statement(id);
  if (s.text.isEmpty()) {
    // Keys compare and order in their keyForm (letter case ignored).
    auto form = [&](size_t i) { return d.keyForm(*c.order[i], d.column(*c.order[i])); };
    auto mark = [&](size_t i) { return d.keyForm(*c.order[i], QStringLiteral("?")); };
    QStringList ors;
    for (size_t i = 0; i < count; ++i) {
      QStringList ands;
      for (size_t j = 0; j < i; ++j) ands << form(j) + QStringLiteral(" = ") + mark(j);
      QString op = (c.descending[i] != c.reverse) ? QStringLiteral("<") : QStringLiteral(">");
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
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = 0; j < i; ++j) binds_->add(c.order[j], c.values[j]);
    binds_->add(c.order[i], c.values[i]);
  }
  if (!execute(s)) {
    (void)failDriver();  // recorded in lastError()
    return false;
  }
  QSqlQuery& q = *s.query;
  int n = 0;
  Record row = record_;
  while (q.next()) {
    readRow(q, row);
    c.rows.push_back(row);
    ++n;
  }
  q.finish();
  if (n < kBatchRows) c.exhausted = true;
  if (n > 0) {
    const Record& last = c.rows.back();
    c.values.clear();
    for (const FieldDef* f : c.order) c.values.push_back(Record::toSql(*f, last.at(def_->indexOf(*f))));
    c.mode = Cursor::Mode::After;
  }
  return true;
}

bool Table::step(bool reverse) {
  if (!isOpen()) {
    (void)fail(TableErrorKind::NotOpen, ErrFileNotOpen);  // recorded in lastError()
    requireOpen();
    return false;
  }
  if (!cursor_) {
    (void)fail(TableErrorKind::Driver, ErrRecordNotAvailable);  // recorded in lastError()
    return false;
  }
  Cursor& c = *cursor_;
  if (c.reverse != reverse) {
    // Turning round: continue from the row read last, in the other direction.
    c.reverse = reverse;
    c.rows.clear();
    c.exhausted = false;
    if (c.readAny && stored_) {
      c.mode = Cursor::Mode::After;
      c.values.clear();
      for (const FieldDef* f : c.order) c.values.push_back(Record::toSql(*f, stored_->at(def_->indexOf(*f))));
    }
  }
  if (c.rows.empty() && !c.exhausted) {
    if (!fetchBatch()) return false;
  }
  if (c.rows.empty()) {
    (void)fail(TableErrorKind::NotFound, ErrRecordNotFound);  // recorded in lastError()
    return false;
  }
  record_ = std::move(c.rows.front());
  c.rows.pop_front();
  c.readAny = true;
  stored_ = record_;
  lastError_ = {};
  return true;
}

bool Table::tryNext() { return step(false); }

bool Table::tryPrevious() { return step(true); }

bool Table::previous() {
  if (tryPrevious()) return true;
  return reportReadFailure();
}

bool Table::next() {
  if (tryNext()) return true;
  return reportReadFailure();
}

bool Table::reportReadFailure() {
  if (lastError_.kind != TableErrorKind::Driver) return false;
  // A row held by another station: SQLite busy/locked, PostgreSQL
  // lock_not_available, SQL Server lock timeout.
  static const QStringList kLockCodes{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("55P03"),
                                      QStringLiteral("1222")};
  const int number = kLockCodes.contains(lastError_.code) ? MsgRecordLocked : MsgRetrievalError;
  context_->report(number, MessageArgs{messageName(), {}, {}, lastError_.text});
  return false;
}

qint64 Table::records() {
  if (!requireOpen()) return -1;
  Statement& s = statement("count");
  if (s.text.isEmpty()) s.text = QStringLiteral("SELECT COUNT(*) FROM %1").arg(qualified_);
  binds_->clear();
  if (!execute(s)) {
    (void)failDriver();  // recorded in lastError()
    return -1;
  }
  QSqlQuery& q = *s.query;
  if (!q.next()) {
    driverError_ = q.lastError();
    (void)failDriver();  // recorded in lastError()
    q.finish();
    return -1;
  }
  const qint64 n = q.value(0).toLongLong();
  q.finish();
  return n;
}

// ---------------------------------------------------------------- field rules

const FieldRuleDef* Table::failingRule() const {
  if (def_->rules.empty()) return nullptr;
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

void Table::reportRule(const FieldRuleDef& rule) {
  lastError_ = TableError{.kind = TableErrorKind::FieldRule, .field = rule.field};
  context_->report(MsgFieldNotInList, MessageArgs{messageName(), rule.description, rule.displayList, {}});
}

// ---------------------------------------------------------------- adding

QString Table::duplicateKeyOf(const Record& row) {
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
  const bool ran = writesNeedGuard() ? executeGuarded(*insertStatement_) : execute(*insertStatement_);
  if (!ran) {
    const Status failed = failDriver();
    const QString dup = duplicateKeyOf(record_);
    if (dup.isEmpty()) return failed;
    lastError_.kind = TableErrorKind::DuplicateKey;
    lastError_.key = dup;
    return failed;
  }
  stored_ = record_;
  lastError_ = {};
  return {};
}

Status Table::autoNumberInsert(const KeyDef& key) {
  const FieldDef* f = def_->field(key.components.front().field);
  if (!f) return fail(TableErrorKind::Driver, ErrInvalidKey);
  const int index = def_->indexOf(*f);
  const SqlDialect& d = context_->dialect();
  const QString lock = d.autoNumberLock(qualified_);
  const QVariant callersValue = record_.at(index);
  QString lastText;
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
      if (Status c = tx.commit(); !c) {
        lastText = c.error().detail;
        stored_.reset();
        continue;
      }
      return inserted;
    }
    if (lastError_.kind == TableErrorKind::DuplicateKey && lastError_.key == key.label) {
      lastText = lastError_.text;
      continue;  // a row added meanwhile took the number
    }
    record_.setAtNormalized(index, callersValue);
    return inserted;
  }
  record_.setAtNormalized(index, callersValue);
  lastError_ = TableError{TableErrorKind::AutoNumber, lastText, key.label, {}, {}, {}};
  return Error{QString(), lastText};
}

Status Table::tryInsert() {
  if (!isOpen()) return fail(TableErrorKind::NotOpen, ErrFileNotOpen);
  if (const FieldRuleDef* rule = failingRule()) {
    lastError_ = TableError{.kind = TableErrorKind::FieldRule, .field = rule->field};
    return Error{QString(), rule->field};
  }
  if (const KeyDef* key = autoNumberKey()) return autoNumberInsert(*key);
  return insertOnce();
}

Status Table::add() {
  if (!isOpen()) return fail(TableErrorKind::NotOpen, ErrFileNotOpen);
  return insertOnce();
}

bool Table::insert() {
  if (!requireOpen()) {
    (void)fail(TableErrorKind::NotOpen);  // recorded in lastError()
    return false;
  }
  if (const FieldRuleDef* rule = failingRule()) {
    reportRule(*rule);
    return false;
  }
  const KeyDef* autoKey = autoNumberKey();
  for (;;) {
    const Status s = autoKey ? autoNumberInsert(*autoKey) : insertOnce();
    if (s) return true;
    switch (lastError_.kind) {
      case TableErrorKind::AutoNumber:
        if (context_->report(MsgAutoNumberFailed, MessageArgs{messageName(), {}, {}, lastError_.text}))
          continue;
        lastError_.kind = TableErrorKind::Cancelled;
        return false;
      case TableErrorKind::DuplicateKey: {
        const KeyDef* k = def_->key(lastError_.key);
        context_->report(MsgDuplicateKey,
                         MessageArgs{messageName(), {}, k ? k->description : lastError_.key, {}});
        return false;
      }
      default:
        context_->report(MsgAddError, MessageArgs{messageName(), {}, {}, lastError_.text});
        return false;
    }
  }
}

// ---------------------------------------------------------------- changing

Status Table::checkUnchanged(const Record& identity) {
  if (!stored_) return {};
  const SqlDialect& d = context_->dialect();
  Statement& s = statement("check");
  if (s.text.isEmpty())
    s.text = QStringLiteral("SELECT %1 FROM %2%3 WHERE %4%5")
                 .arg(selectList_, qualified_, d.lockHint(), equalsWhere(*context_, identity_),
                      d.lockRowsSuffix());
  binds_->clear();
  bindIdentity(identity);
  if (!execute(s)) return failDriver();
  QSqlQuery& q = *s.query;
  if (!q.next()) {
    q.finish();
    return fail(TableErrorKind::ChangedByOther, ErrRecordChanged);
  }
  Record current = record_;
  readRow(q, current);
  q.finish();
  if (current != *stored_) return fail(TableErrorKind::ChangedByOther, ErrRecordChanged);
  return {};
}

Status Table::updateRow(const Record& identity, const Record& row) {
  Statement& s = statement("update");
  if (s.text.isEmpty()) s.text = rowUpdateStatement(*context_, *def_, allFields(*def_), identity_);
  bindAll(row);
  bindIdentity(identity);
  if (!execute(s)) return failDriver();
  if (s.query->numRowsAffected() == 0) return fail(TableErrorKind::ChangedByOther, ErrRecordChanged);
  return {};
}

Status Table::put() {
  if (!isOpen()) return fail(TableErrorKind::NotOpen, ErrFileNotOpen);
  if (Status s = checkRange(record_); !s) return s;
  Transaction tx(*context_);
  if (!tx.active()) return fail(TableErrorKind::Driver, tx.beginStatus().error().detail);
  const Record identity = identityRow();
  if (Status s = checkUnchanged(identity); !s) return s;
  if (Status s = updateRow(identity, record_); !s) return s;
  if (Status s = tx.commit(); !s) return fail(TableErrorKind::Driver, s.error().detail);
  stored_ = record_;
  lastError_ = {};
  return {};
}

bool Table::update() {
  if (!requireOpen()) {
    (void)fail(TableErrorKind::NotOpen);  // recorded in lastError()
    return false;
  }
  if (const FieldRuleDef* rule = failingRule()) {
    reportRule(*rule);
    return false;
  }
  if (put()) return true;
  if (lastError_.kind == TableErrorKind::ChangedByOther)
    context_->report(MsgChangedByOther, MessageArgs{messageName(), {}, {}, lastError_.text});
  else
    context_->report(MsgUpdateError, MessageArgs{messageName(), {}, {}, lastError_.text});
  return false;
}

void Table::restoreLinkFields() {
  if (!stored_) return;
  for (const RelationDef* rel : context_->dictionary().childrenOf(def_->label))
    for (const auto& link : rel->links) {
      const int i = record_.indexOf(link.first);
      if (i >= 0) record_.setAtNormalized(i, stored_->at(i));
    }
}

bool Table::relationsUpdate() {
  if (!requireOpen()) {
    (void)fail(TableErrorKind::NotOpen);  // recorded in lastError()
    return false;
  }
  if (const FieldRuleDef* rule = failingRule()) {
    reportRule(*rule);
    return false;
  }
  if (!checkRange(record_)) {
    context_->report(MsgUpdateError, MessageArgs{messageName(), {}, {}, lastError_.text});
    return false;
  }
  Transaction tx(*context_);
  if (!tx.active()) {
    (void)fail(TableErrorKind::Driver, tx.beginStatus().error().detail);  // recorded in lastError()
    context_->report(MsgUpdateError, MessageArgs{messageName(), {}, {}, lastError_.text});
    return false;
  }
  const Record identity = identityRow();
  Status s = checkUnchanged(identity);
  if (s && stored_) {
    QString restricted;
    RelationsEngine engine(*context_);
    const Status applied = engine.applyUpdate(*def_, *stored_, record_, restricted);
    if (!applied) {
      if (!restricted.isEmpty()) {
        (void)tx.rollback();  // the failure before it is the one reported
        lastError_ = TableError{.kind = TableErrorKind::Restricted, .table = restricted};
        restoreLinkFields();
        context_->report(MsgRestrictUpdate, MessageArgs{restricted, {}, {}, {}});
        return false;
      }
      s = fail(TableErrorKind::Driver, applied.error().detail);
    }
  }
  if (s) s = updateRow(identity, record_);
  if (s) {
    if (Status c = tx.commit(); !c) s = fail(TableErrorKind::Driver, c.error().detail);
  }
  if (!s) {
    (void)tx.rollback();  // the failure before it is the one reported
    if (lastError_.kind == TableErrorKind::ChangedByOther)
      context_->report(MsgChangedByOther, MessageArgs{messageName(), {}, {}, lastError_.text});
    else
      context_->report(MsgUpdateError, MessageArgs{messageName(), {}, {}, lastError_.text});
    return false;
  }
  stored_ = record_;
  lastError_ = {};
  return true;
}

// ---------------------------------------------------------------- deleting

Status Table::deleteRow(const Record& identity) {
  Statement& s = statement("delete");
  if (s.text.isEmpty()) s.text = rowDeleteStatement(*context_, *def_, identity_);
  binds_->clear();
  bindIdentity(identity);
  if (!execute(s)) return failDriver();
  if (s.query->numRowsAffected() == 0) return fail(TableErrorKind::NotFound, ErrRecordNotFound);
  return {};
}

Status Table::erase() {
  if (!isOpen()) return fail(TableErrorKind::NotOpen, ErrFileNotOpen);
  // Inside an open transaction a refused delete must not spoil it.
  std::optional<Transaction> guard;
  if (writesNeedGuard()) {
    guard.emplace(*context_);
    if (!guard->active()) return fail(TableErrorKind::Driver, guard->beginStatus().error().detail);
  }
  if (Status s = deleteRow(identityRow()); !s) return s;
  if (guard) {
    if (Status c = guard->commit(); !c) return fail(TableErrorKind::Driver, c.error().detail);
  }
  stored_.reset();
  lastError_ = {};
  return {};
}

Status Table::eraseAll() {
  if (!isOpen()) return fail(TableErrorKind::NotOpen, ErrFileNotOpen);
  std::optional<Transaction> guard;
  if (writesNeedGuard()) {
    guard.emplace(*context_);
    if (!guard->active()) return fail(TableErrorKind::Driver, guard->beginStatus().error().detail);
  }
  Statement& s = statement("deleteAll");
  if (s.text.isEmpty()) s.text = QStringLiteral("DELETE FROM %1").arg(qualified_);
  binds_->clear();
  if (!execute(s)) return failDriver();
  s.query->finish();
  if (guard) {
    if (Status c = guard->commit(); !c) return fail(TableErrorKind::Driver, c.error().detail);
  }
  stored_.reset();
  lastError_ = {};
  return {};
}

Result<qlonglong> Table::largest(const QString& fieldLabel) {
  if (!isOpen()) return fail(TableErrorKind::NotOpen, ErrFileNotOpen).error();
  const FieldDef* f = def_->field(fieldLabel);
  if (!f) return fail(TableErrorKind::Driver, ErrInvalidKey).error();
  Statement& s = statement("largest:" + f->label.toStdString());
  if (s.text.isEmpty())
    s.text = QStringLiteral("SELECT MAX(%1) FROM %2").arg(context_->dialect().column(*f), qualified_);
  binds_->clear();
  if (!execute(s)) return failDriver().error();
  QSqlQuery& q = *s.query;
  if (!q.next()) {
    driverError_ = q.lastError();
    q.finish();
    return failDriver().error();
  }
  const qlonglong top = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
  q.finish();
  lastError_ = {};
  return top;
}

bool Table::remove(bool ask) {
  if (!requireOpen()) {
    (void)fail(TableErrorKind::NotOpen);  // recorded in lastError()
    return false;
  }
  if (ask && !context_->report(MsgConfirmDelete, MessageArgs{messageName(), {}, {}, {}})) {
    (void)fail(TableErrorKind::Cancelled);  // recorded in lastError()
    return false;
  }
  if (erase()) return true;
  context_->report(MsgDeleteError, MessageArgs{messageName(), {}, {}, lastError_.text});
  return false;
}

bool Table::relationsDelete(bool ask) {
  if (!requireOpen()) {
    (void)fail(TableErrorKind::NotOpen);  // recorded in lastError()
    return false;
  }
  if (ask && !context_->report(MsgConfirmDelete, MessageArgs{messageName(), {}, {}, {}})) {
    (void)fail(TableErrorKind::Cancelled);  // recorded in lastError()
    return false;
  }
  for (;;) {
    Transaction tx(*context_);
    Status s = tx.active() ? Status() : fail(TableErrorKind::Driver, tx.beginStatus().error().detail);
    const Record row = identityRow();
    if (s) {
      QString restricted;
      RelationsEngine engine(*context_);
      const Status applied = engine.applyDelete(*def_, row, restricted);
      if (!applied) {
        if (!restricted.isEmpty()) {
          (void)tx.rollback();  // the failure before it is the one reported
          lastError_ = TableError{.kind = TableErrorKind::Restricted, .table = restricted};
          context_->report(MsgRestrictDelete, MessageArgs{restricted, {}, {}, {}});
          return false;
        }
        s = fail(TableErrorKind::Driver, applied.error().detail);
      }
    }
    if (s) s = deleteRow(row);
    if (s) {
      if (Status c = tx.commit(); !c) s = fail(TableErrorKind::Driver, c.error().detail);
    }
    if (s) {
      stored_.reset();
      lastError_ = {};
      return true;
    }
    (void)tx.rollback();  // the failure before it is the one reported
    if (!context_->report(MsgDeleteRetry, MessageArgs{messageName(), {}, {}, lastError_.text})) return false;
  }
}

bool holdsRow(DataContext& context, const QString& table, const QString& field, const QString& value,
              const QString& keyLabel) {
  Table& t = context.table(table);
  if (!t.open()) return false;
  t.clear();
  t.setValue(field, value);
  const bool found = t.tryFetch(keyLabel);
  t.close();
  return found;
}

QString errorNumber(const TableError& error) {
  switch (error.kind) {
    case TableErrorKind::NotFound:
      return QString::number(ErrRecordNotFound);
    case TableErrorKind::NotOpen:
      return QString::number(ErrFileNotOpen);
    default:
      return error.code.isEmpty() ? error.text : error.code;
  }
}

}  // namespace orvek::data
