/*
 * Holds the working state over one named Qt connection: table objects made on demand from the
 * dictionary, the nesting depth of transactions, and a cache of tables known to exist. The
 * connection is looked up by name when needed, and database() reopens a lost one while no
 * transaction is open. openRelated and closeRelated count openings, so that storage opens with the
 * first and closes with the last. begin, commit and rollback nest through savepoints, and the
 * cache follows them, so that a table learned of inside a rolled-back level is checked again.
 */
#include "data/data_context.h"

#include <stdexcept>
#include <utility>

#include <QSqlError>
#include <QSqlQuery>

#include "data/sql_exec.h"
#include "data/sql_file.h"
#include "data/table.h"
#include "data/text_file_table.h"

namespace orvek::data {

// Keeps the connection's name and not its handle, since a stored handle would still be in use when
// removeDatabase runs. An unknown driver or an invalid schema throws, so the other methods can
// rely on dialect_ being set.
DataContext::DataContext(const Dictionary& dictionary, QSqlDatabase db, const QString& schema)
    : dictionary_(&dictionary), connectionName_(db.connectionName()), schema_(schema.trimmed()) {
  dialect_ = makeDialect(db.driverName());
  if (!dialect_)
    throw std::invalid_argument("DataContext: unsupported database driver " + db.driverName().toStdString());
  if (!isValidSchemaName(schema_)) throw std::invalid_argument("DataContext: invalid schema name");
  // A clone from openClone gets its session set-up here for the first time; a connection from
  // openConnection has had it already and runs it again. A closed connection is accepted without
  // any set-up.
  if (db.isOpen()) {
    // A failure leaves the connection as it was: its statements then report it.
    (void)applySessionSetup(db, schema_);
  }
}

// The order matters: table objects go while the dialect and connection still exist, then an
// unfinished transaction is rolled back, and last an owned connection is closed and its name
// removed. A connection that is not owned stays open.
DataContext::~DataContext() {
  objects_.clear();
  if (depth_ > 0) {
    QSqlDatabase db = database();
    if (db.isOpen()) dialect_->rollbackOn(db);
  }
  if (ownsConnection_) {
    {
      QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
  }
}

Result<std::unique_ptr<DataContext>> DataContext::open(const Dictionary& dictionary,
                                                       const ConnectionSettings& settings,
                                                       const QString& connectionName) {
  auto db = openConnection(settings, connectionName);
  if (!db) return db.error();
  auto context = std::make_unique<DataContext>(dictionary, *db, settings.schema);
  context->ownsConnection_ = true;
  return context;
}

// Call this on the thread that will use the result, because Qt ties a connection to the thread
// that created it. The reader set-up is not carried over; the new context must ask for it with
// useReaderSetup.
Result<std::unique_ptr<DataContext>> DataContext::forThread(const QString& connectionName) const {
  auto context = openClone(*dictionary_, connectionName_, connectionName, schema_);
  if (context) {
    context.value()->procedure_ = procedure_;
    context.value()->reporter_ = reporter_;
    context.value()->trace_ = trace_;  // a worker's statements go to the same trace
  }
  return context;
}

// cloneDatabase copies the settings and not the session, so `from` may be closed, and open() makes
// a separate connection. On failure the new name is removed once the inner block has released the
// handle, which lets a caller try again under the same name.
Result<std::unique_ptr<DataContext>> DataContext::openClone(const Dictionary& dictionary, const QString& from,
                                                            const QString& connectionName,
                                                            const QString& schema) {
  Error failure;
  {
    QSqlDatabase db = QSqlDatabase::cloneDatabase(from, connectionName);
    if (db.open()) {
      auto context = std::make_unique<DataContext>(dictionary, db, schema);
      context->ownsConnection_ = true;
      return context;
    }
    failure = Error{QStringLiteral("No se pudo conectar a la base de datos: "), db.lastError().text()};
  }
  QSqlDatabase::removeDatabase(connectionName);
  return failure;
}

// Moves the open connection to a new context. The old one first drops its table objects and rolls
// back its transaction at whatever depth, so the new one starts outside a transaction. Procedure
// name, reporter and trace are not passed on; the caller sets them again.
std::unique_ptr<DataContext> DataContext::handOver(const Dictionary& dictionary, const QString& schema) {
  objects_.clear();
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (depth_ > 0) {
    if (db.isOpen()) dialect_->rollbackOn(db);
    depth_ = 0;
  }
  auto next = std::make_unique<DataContext>(dictionary, db, schema);
  // Ownership moves as well: if the old context kept it, its destructor would close the connection
  // under the new one.
  next->ownsConnection_ = std::exchange(ownsConnection_, false);
  // Settings of the session stay with the connection.
  next->readerSetup_ = readerSetup_;
  return next;
}

// A lost connection is reopened only at depth 0. Inside a transaction a new session would lack the
// earlier statements, and later ones would run as if nothing had been lost; so the caller gets the
// dead handle and its statement fails.
QSqlDatabase DataContext::database() const {
  QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  if (depth_ == 0 && db.isValid() && dialect_->connectionLost(db)) reopen(db);
  return db;
}

void DataContext::reopen(QSqlDatabase& db) const {
  db.close();
  if (!db.open()) {
    // The reason is kept because a later statement on the closed connection may carry no text of
    // its own; failureText then uses this one.
    reopenError_ = driverErrorText(db.lastError());
    if (reopenError_.isEmpty()) reopenError_ = db.lastError().text();
    return;
  }
  reopenError_.clear();
  // A failure leaves the connection as it is: its statements then report it.
  (void)applySessionSetup(db, schema_);
  // A reopened session starts with the server's defaults, so the reader settings are applied
  // again, after the schema.
  if (readerSetup_) (void)applyReaderSetup(db);
}

bool DataContext::connectionLost() const {
  // Looks the handle up directly, since database() might reopen the connection and hide the loss.
  const QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
  return db.isValid() && dialect_->connectionLost(db);
}

QString DataContext::failureText(const QSqlError& error) const {
  const QString text = driverErrorText(error);
  if (!text.isEmpty() || !connectionLost()) return text;
  return reopenError_;
}

void DataContext::useReaderSetup() {
  if (readerSetup_) return;
  // Set before the statements run and whatever their outcome, so that reopen repeats them on a new
  // session.
  readerSetup_ = true;
  (void)applyReaderSetup(database());
}

QString DataContext::sqlTableName(const QString& label) const {
  const TableDef* def = dictionary_->table(label);
  return dialect_->tableName(schema_, def ? def->label : label);
}

std::unique_ptr<TableObject> DataContext::makeObject(const TableDef& def) {
  switch (def.storage) {
    case Storage::Sql:
      return std::make_unique<Table>(*this, def);
    case Storage::PassThrough:
      return std::make_unique<SqlFile>(*this, def);
    case Storage::LineFile:
    case Storage::DelimitedFile:
      return std::make_unique<TextFile>(*this, def);
  }
  return nullptr;
}

// Objects are made at first use and kept under the upper-cased label, so "abc" and "ABC" give the
// same object, with its open count and record. The returned reference is no longer valid after
// handOver or the destructor clears objects_.
TableObject& DataContext::object(const QString& label) {
  const QString upper = label.toUpper();
  auto it = objects_.constFind(upper);
  if (it != objects_.cend()) return *it.value();
  const TableDef* def = dictionary_->table(label);
  if (!def) throw std::invalid_argument("DataContext: no table " + label.toStdString());
  std::shared_ptr<TableObject> made = makeObject(*def);
  objects_.insert(upper, made);
  return *made;
}

// The cast checks that the label has the storage kind the caller expects; a mismatch throws, so no
// null is returned. sqlFile and textFile work the same way.
Table& DataContext::table(const QString& label) {
  auto* t = dynamic_cast<Table*>(&object(label));
  if (!t) throw std::invalid_argument("DataContext: " + label.toStdString() + " is not an SQL table");
  return *t;
}

SqlFile& DataContext::sqlFile(const QString& label) {
  auto* t = dynamic_cast<SqlFile*>(&object(label));
  if (!t) throw std::invalid_argument("DataContext: " + label.toStdString() + " is not a pass-through table");
  return *t;
}

TextFile& DataContext::textFile(const QString& label) {
  auto* t = dynamic_cast<TextFile*>(&object(label));
  if (!t) throw std::invalid_argument("DataContext: " + label.toStdString() + " is not a text-file table");
  return *t;
}

bool DataContext::report(int number, const MessageArgs& args, std::optional<MessageLevel> level) const {
  return reportDataMessage(number, args, procedure_, reporter_.get(), level);
}

// A table learned of inside a transaction is also noted with its depth, because a rollback of that
// level may remove it again. Outside a transaction no such note is needed.
void DataContext::rememberTable(const QString& upperLabel) {
  existing_.insert(upperLabel);
  if (depth_ > 0) learnedIn_.emplace_back(depth_, upperLabel);
}

// Forgets what was learned at this depth or deeper: with notes at depths 1 and 2, a call with 2
// keeps the first, and a call with 1 drops both.
void DataContext::forgetTablesFrom(int depth) {
  for (auto it = learnedIn_.begin(); it != learnedIn_.end();) {
    if (it->first >= depth) {
      existing_.erase(it->second);
      it = learnedIn_.erase(it);
    } else {
      ++it;
    }
  }
}

void DataContext::forgetTables() {
  existing_.clear();
  learnedIn_.clear();
}

Result<bool> DataContext::tableExists(const QString& label) {
  const TableDef* def = dictionary_->table(label);
  const QString name = def ? def->label : label;
  // Just the tables that were found are remembered; a missing one is queried again at the next
  // call, since it may have been created meanwhile.
  if (existing_.count(name.toUpper())) return true;
  const QString statement = dialect_->tableExistsStatement();
  QSqlQuery q(database());
  q.setForwardOnly(true);
  q.prepare(statement);
  QString schema = dialect_->catalogSchema(schema_);
  if (schema.isNull()) schema = QLatin1String("");  // a bound null would match nothing
  q.bindValue(QStringLiteral(":schema"), schema);
  q.bindValue(QStringLiteral(":name"), dialect_->catalogName(name));
  if (!q.exec())
    return Error{QStringLiteral("Error al revisar la tabla %1: ").arg(name), failureText(q.lastError())};
  const bool found = q.next();
  q.finish();
  if (found) rememberTable(name.toUpper());
  return found;
}

// Starts no transaction of its own: statements that ran before a failing one are not undone here.
// The statements are returned for the caller's information.
Result<QStringList> DataContext::createTable(const TableDef& def, const QString& traceLabel) {
  QStringList statements = dialect_->createSchema(schema_);
  statements << dialect_->createTableWithIndexes(def, schema_);
  for (const QString& s : statements) {
    traceStatement(*this, traceLabel.isEmpty() ? def.label : traceLabel, s);
    QSqlQuery q(database());
    if (!q.exec(s)) {
      const QString text = driverErrorText(q.lastError());
      // Another window may have created it at the same moment.
      if (auto now = tableExists(def.label); now && *now) return statements;
      return Error{QStringLiteral("Error al crear la tabla %1: ").arg(def.label), text};
    }
  }
  rememberTable(def.label.toUpper());
  return statements;
}

// An empty list means the table was already there; otherwise the list holds the statements for
// creating it. failedStep is written only on failure.
Result<QStringList> DataContext::ensureTable(const TableDef& def, TableStep* failedStep,
                                             const QString& traceLabel) {
  auto fail = [failedStep](TableStep step, Error error) -> Result<QStringList> {
    if (failedStep) *failedStep = step;
    return error;
  };
  // Makes the same cache test as tableExists, so that the trace shows the check only when a query
  // is about to be sent.
  if (!existing_.count(def.label.toUpper()))
    traceStatement(*this, traceLabel.isEmpty() ? def.label : traceLabel, dialect_->tableExistsStatement(),
                   {dialect_->catalogSchema(schema_), dialect_->catalogName(def.label)});
  const auto exists = tableExists(def.label);
  if (!exists) return fail(TableStep::Check, exists.error());
  if (*exists) return QStringList();
  if (!def.createWhenMissing)
    return fail(TableStep::Check, Error{QStringLiteral("No existe la tabla %1: ").arg(def.label),
                                        runtimeErrorText(ErrFileNotFound)});
  auto made = createTable(def, traceLabel);
  if (!made) return fail(TableStep::Create, made.error());
  return made;
}

// Opens a table together with its related ones, or none of them. Each is counted once per call and
// its storage opens when the count was 0: if B is already open once, opening A with its relative B
// opens A's storage and raises B to 2.
bool DataContext::openRelated(TableObject& start) {
  QStringList closure = dictionary_->relatedClosure(start.label());
  if (closure.isEmpty()) closure << start.label();
  std::vector<TableObject*> opened;
  for (const QString& label : closure) {
    // object() would throw for a label the dictionary does not know, so such a relative is passed
    // over.
    if (!dictionary_->table(label)) continue;
    TableObject& o = object(label);
    if (o.openCount_ == 0) {
      QString error;
      int message = MsgOpenError;
      if (!o.openStorage(error, message)) {
        // Takes back just the openings this call counted. A table that was open before keeps its
        // earlier count and its storage; the table that failed was not counted yet.
        for (TableObject* p : opened) {
          p->removeOpen();
          if (p->openCount_ == 0) p->closeStorage();
        }
        // A table that cannot be opened because the server was lost is not a
        // fault of the installation: the message informs, and the next action
        // after the server answers again opens the connection anew.
        const bool lost = message == MsgOpenError && connectionLost();
        report(message, MessageArgs{o.messageName(), {}, {}, error},
               lost ? std::optional(MessageLevel::Informs) : std::nullopt);
        return false;
      }
    }
    o.addOpen();
    opened.push_back(&o);
  }
  return true;
}

// The counterpart of openRelated, walking the same closure. A table whose count is already 0 is
// skipped, so a count does not fall below zero.
void DataContext::closeRelated(TableObject& start) {
  QStringList closure = dictionary_->relatedClosure(start.label());
  if (closure.isEmpty()) closure << start.label();
  for (const QString& label : closure) {
    if (!dictionary_->table(label)) continue;
    TableObject& o = object(label);
    if (o.openCount_ == 0) continue;
    o.removeOpen();
    if (o.openCount_ == 0) o.closeStorage();
  }
}

// The outermost call starts a real transaction, and inner calls set savepoints within it: the
// second begin creates orvek_sp1 and the third orvek_sp2. commit and rollback count the serial
// back down to name the innermost one.
Status DataContext::begin() {
  QSqlDatabase db = database();
  if (depth_ == 0) {
    if (const QSqlError e = dialect_->beginOn(db); e.isValid())
      return driverError(e, QStringLiteral("Error al iniciar la transacción: "));
    ++depth_;
    return {};
  }
  const QString name = QStringLiteral("orvek_sp%1").arg(++savepointSerial_);
  QSqlQuery q(db);
  if (!q.exec(dialect_->savepoint(name)))
    return driverError(q.lastError(), QStringLiteral("Error al iniciar la transacción: "));
  ++depth_;
  return {};
}

Status DataContext::commit() {
  if (depth_ <= 0) return Error{QStringLiteral("No hay transacción activa"), {}};
  QSqlDatabase db = database();
  if (depth_ == 1) {
    // Reset before the outcome is known: after a failed commit, too, the context counts as outside
    // a transaction, and a lost connection can be reopened.
    depth_ = 0;
    savepointSerial_ = 0;
    if (const QSqlError e = dialect_->commitOn(db); e.isValid()) {
      // Tables created in the transaction may not have survived the failed commit, so they must be
      // checked again.
      forgetTablesFrom(1);
      if (dialect_->transactionOpenAfterFailedCommit()) dialect_->rollbackOn(db);
      return driverError(e, QStringLiteral("Error al confirmar la transacción: "));
    }
    // The tables are now permanent: they stay in existing_, and just the notes of their depth go.
    learnedIn_.clear();
    return {};
  }
  const QString name = QStringLiteral("orvek_sp%1").arg(savepointSerial_--);
  // What this level learned now belongs to the enclosing one: on committing level 3, (3, X)
  // becomes (2, X), so that a rollback of level 2 still forgets X.
  for (auto& [depth, label] : learnedIn_)
    if (depth == depth_) --depth;
  --depth_;
  const QString release = dialect_->releaseSavepoint(name);
  if (release.isEmpty()) return {};
  QSqlQuery q(db);
  if (!q.exec(release))
    return driverError(q.lastError(), QStringLiteral("Error al confirmar la transacción: "));
  return {};
}

Status DataContext::rollback() {
  if (depth_ <= 0) return Error{QStringLiteral("No hay transacción activa"), {}};
  QSqlDatabase db = database();
  // Must come before depth_ changes, as it still names the level being undone.
  forgetTablesFrom(depth_);
  if (depth_ == 1) {
    depth_ = 0;
    savepointSerial_ = 0;
    if (const QSqlError e = dialect_->rollbackOn(db); e.isValid())
      return driverError(e, QStringLiteral("Error al deshacer la transacción: "));
    return {};
  }
  const QString name = QStringLiteral("orvek_sp%1").arg(savepointSerial_--);
  --depth_;
  QSqlQuery q(db);
  if (!q.exec(dialect_->rollbackToSavepoint(name)))
    return driverError(q.lastError(), QStringLiteral("Error al deshacer la transacción: "));
  // Rolling back to a savepoint leaves the savepoint itself in place, so it is released where the
  // dialect has a statement for that. The result is not checked, because the work is already
  // undone.
  const QString release = dialect_->releaseSavepoint(name);
  if (!release.isEmpty()) QSqlQuery(db).exec(release);
  return {};
}

// Stops at the first failure, and tables made before it remain. Text-file tables are skipped, as
// are those not marked for creation.
Status ensureTables(DataContext& context) {
  for (const TableDef& def : context.dictionary().tables()) {
    if (def.storage != Storage::Sql && def.storage != Storage::PassThrough) continue;
    if (!def.createWhenMissing) continue;
    if (auto made = context.ensureTable(def); !made) return made.error();
  }
  return {};
}

}  // namespace orvek::data
