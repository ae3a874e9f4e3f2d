#include "data/data_context.h"

#include <stdexcept>

#include <QSqlError>
#include <QSqlQuery>

#include "data/sql_exec.h"
#include "data/sql_file.h"
#include "data/sqlite_functions.h"
#include "data/table.h"
#include "data/text_file_table.h"

namespace orvek::data {

DataContext::DataContext(const Dictionary& dictionary, QSqlDatabase db, const QString& schema)
    : dictionary_(&dictionary), connectionName_(db.connectionName()), schema_(schema.trimmed()) {
  dialect_ = makeDialect(db.driverName());
  if (!dialect_)
    throw std::invalid_argument("DataContext: unsupported database driver " + db.driverName().toStdString());
  if (!isValidSchemaName(schema_)) throw std::invalid_argument("DataContext: invalid schema name");
  if (db.isOpen()) {
    if (dialect_->backend() == SqlBackend::Sqlite)
      QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
    applySessionSetup(db, schema_);
  }
}

DataContext::~DataContext() {
  objects_.clear();
  if (depth_ > 0) {
    QSqlDatabase db = database();
    if (db.isOpen()) db.rollback();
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

Result<std::unique_ptr<DataContext>> DataContext::forThread(const QString& connectionName) const {
  Error failure;
  {
    QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName_, connectionName);
    if (db.open()) {
      if (dialect_->backend() == SqlBackend::Sqlite)
        QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
      auto context = std::make_unique<DataContext>(*dictionary_, db, schema_);
      context->ownsConnection_ = true;
      context->procedure_ = procedure_;
      context->reporter_ = reporter_;
      return context;
    }
    failure = Error{QStringLiteral("No se pudo conectar a la base de datos: "), db.lastError().text()};
  }
  QSqlDatabase::removeDatabase(connectionName);
  return failure;
}

QSqlDatabase DataContext::database() const { return QSqlDatabase::database(connectionName_, false); }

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

bool DataContext::report(int number, const MessageArgs& args) const {
  return reportDataMessage(number, args, procedure_, reporter_.get());
}

Result<bool> DataContext::tableExists(const QString& label) {
  const TableDef* def = dictionary_->table(label);
  const QString name = def ? def->label : label;
  if (existing_.count(name.toUpper())) return true;
  QSqlQuery q(database());
  q.prepare(dialect_->tableExistsStatement());
  q.bindValue(QStringLiteral(":schema"), dialect_->catalogSchema(schema_));
  q.bindValue(QStringLiteral(":name"), dialect_->catalogName(name));
  if (!q.exec()) return Error{QStringLiteral("Error al revisar la tabla: "), driverErrorText(q.lastError())};
  const bool found = q.next();
  if (found) existing_.insert(name.toUpper());
  return found;
}

Status DataContext::createTable(const TableDef& def) {
  QStringList statements = dialect_->createSchema(schema_);
  statements << dialect_->createTableWithIndexes(def, schema_);
  for (const QString& s : statements) {
    QSqlQuery q(database());
    if (!q.exec(s)) {
      const QString text = driverErrorText(q.lastError());
      // Another window may have created it at the same moment.
      if (auto now = tableExists(def.label); now && *now) return {};
      return Error{QString(), text};
    }
  }
  existing_.insert(def.label.toUpper());
  return {};
}

bool DataContext::openRelated(TableObject& start) {
  QStringList closure = dictionary_->relatedClosure(start.label());
  if (closure.isEmpty()) closure << start.label();
  std::vector<TableObject*> opened;
  for (const QString& label : closure) {
    if (!dictionary_->table(label)) continue;
    TableObject& o = object(label);
    if (o.openCount_ == 0) {
      QString error;
      int message = MsgOpenError;
      if (!o.openStorage(error, message)) {
        for (TableObject* p : opened) {
          p->removeOpen();
          if (p->openCount_ == 0) p->closeStorage();
        }
        report(message, MessageArgs{o.messageName(), {}, {}, error});
        return false;
      }
    }
    o.addOpen();
    opened.push_back(&o);
  }
  return true;
}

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

Status DataContext::begin() {
  QSqlDatabase db = database();
  if (depth_ == 0) {
    bool ok = false;
    if (dialect_->backend() == SqlBackend::Sqlite) {
      // Takes the write lock at once, so that a read-then-write unit cannot
      // fail half-way because another connection wrote in between.
      QSqlQuery q(db);
      ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
      if (!ok)
        return Error{QStringLiteral("Error al iniciar la transacción: "), driverErrorText(q.lastError())};
    } else {
      ok = db.transaction();
      if (!ok)
        return Error{QStringLiteral("Error al iniciar la transacción: "), driverErrorText(db.lastError())};
    }
    ++depth_;
    return {};
  }
  const QString name = QStringLiteral("orvek_sp%1").arg(++savepointSerial_);
  QSqlQuery q(db);
  if (!q.exec(dialect_->savepoint(name)))
    return Error{QStringLiteral("Error al iniciar la transacción: "), driverErrorText(q.lastError())};
  ++depth_;
  return {};
}

Status DataContext::commit() {
  if (depth_ <= 0) return Error{QStringLiteral("No hay transacción activa"), {}};
  QSqlDatabase db = database();
  if (depth_ == 1) {
    depth_ = 0;
    savepointSerial_ = 0;
    if (dialect_->backend() == SqlBackend::Sqlite) {
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString text = driverErrorText(q.lastError());
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return Error{QStringLiteral("Error al confirmar la transacción: "), text};
      }
      return {};
    }
    if (!db.commit()) {
      const QString text = driverErrorText(db.lastError());
      db.rollback();
      return Error{QStringLiteral("Error al confirmar la transacción: "), text};
    }
    return {};
  }
  const QString name = QStringLiteral("orvek_sp%1").arg(savepointSerial_--);
  --depth_;
  const QString release = dialect_->releaseSavepoint(name);
  if (release.isEmpty()) return {};
  QSqlQuery q(db);
  if (!q.exec(release))
    return Error{QStringLiteral("Error al confirmar la transacción: "), driverErrorText(q.lastError())};
  return {};
}

Status DataContext::rollback() {
  if (depth_ <= 0) return Error{QStringLiteral("No hay transacción activa"), {}};
  QSqlDatabase db = database();
  if (depth_ == 1) {
    depth_ = 0;
    savepointSerial_ = 0;
    bool ok = false;
    QString text;
    if (dialect_->backend() == SqlBackend::Sqlite) {
      QSqlQuery q(db);
      ok = q.exec(QStringLiteral("ROLLBACK"));
      if (!ok) text = driverErrorText(q.lastError());
    } else {
      ok = db.rollback();
      if (!ok) text = driverErrorText(db.lastError());
    }
    if (!ok) return Error{QStringLiteral("Error al deshacer la transacción: "), text};
    return {};
  }
  const QString name = QStringLiteral("orvek_sp%1").arg(savepointSerial_--);
  --depth_;
  QSqlQuery q(db);
  if (!q.exec(dialect_->rollbackToSavepoint(name)))
    return Error{QStringLiteral("Error al deshacer la transacción: "), driverErrorText(q.lastError())};
  const QString release = dialect_->releaseSavepoint(name);
  if (!release.isEmpty()) QSqlQuery(db).exec(release);
  return {};
}

Status ensureTables(DataContext& context) {
  for (const TableDef& def : context.dictionary().tables()) {
    if (def.storage != Storage::Sql && def.storage != Storage::PassThrough) continue;
    if (!def.createWhenMissing) continue;
    auto exists = context.tableExists(def.label);
    if (!exists) return exists.error();
    if (*exists) continue;
    const Status made = context.createTable(def);
    if (!made)
      return Error{QStringLiteral("Error al crear la tabla %1: ").arg(def.label), made.error().detail};
  }
  return {};
}

}  // namespace orvek::data
