#pragma once

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include "data/connection.h"
#include "data/messages.h"
#include "data/sql_dialect.h"
#include "data/table_def.h"
#include "platform/result.h"

// The data dictionary of one started window: one database connection and one
// table object (record buffer and access state) per table label, made on first
// use. The forms, viewers and pickers that a window calls share its context,
// since records are handed over through the caller's record buffers; two
// started windows have two contexts and never see each other's buffers.
//
// A context and its tables belong to the thread that uses its connection.
// A worker thread makes its own context with forThread().
namespace orvek::data {

class Table;
class SqlFile;
class TextFile;
class TableObject;
class SqlTrace;

class DataContext {
 public:
  // Uses the open connection `db` (owned by the caller, which must keep it
  // open while the context lives). `schema` blank = the backend's default.
  DataContext(const Dictionary& dictionary, QSqlDatabase db, const QString& schema = {});
  ~DataContext();
  DataContext(const DataContext&) = delete;
  DataContext& operator=(const DataContext&) = delete;

  // Opens a new connection `connectionName` from `settings` and a context that
  // owns it (the connection is removed when the context goes away).
  static Result<std::unique_ptr<DataContext>> open(const Dictionary& dictionary,
                                                   const ConnectionSettings& settings,
                                                   const QString& connectionName);
  // A context for another thread: call it ON that thread. It opens a new
  // connection with this context's settings (a clone of its connection) under
  // `connectionName`, owned by the new context.
  Result<std::unique_ptr<DataContext>> forThread(const QString& connectionName) const;
  // A context over a new connection `connectionName` made like the connection
  // `from` (open or not), which the new context owns. Call it on the thread
  // that will use the connection.
  static Result<std::unique_ptr<DataContext>> openClone(const Dictionary& dictionary, const QString& from,
                                                        const QString& connectionName, const QString& schema);

  // A new context on this context's connection (for another window of the
  // same database): no tables, no kept statements, an open transaction rolled
  // back. The connection passes to it: it closes the connection when it goes
  // if this context would have; this one no longer does.
  std::unique_ptr<DataContext> handOver(const Dictionary& dictionary, const QString& schema);

  const Dictionary& dictionary() const { return *dictionary_; }
  // The context's connection. A connection whose server was lost (a statement
  // found it gone) is opened again here, with the context's session set-up,
  // so that the next action after the server answers again works without a
  // restart; never inside a transaction, whose work went with the connection.
  // Statements prepared on the old connection are prepared again when they
  // fail (SqlFile, Table).
  QSqlDatabase database() const;
  // True while the connection cannot reach its server (see database()).
  bool connectionLost() const;
  // The driver's text of a failed statement (driverErrorText); when the driver
  // gave none because the connection is gone, the reason it could not be
  // opened again.
  QString failureText(const QSqlError& error) const;
  // Marks the connection as a background reader's: its reader settings are
  // applied now and again whenever it is opened again. On a connection that
  // already has them (handed over from another reader) nothing is sent.
  void useReaderSetup();
  const QString& connectionName() const { return connectionName_; }
  const SqlDialect& dialect() const { return *dialect_; }
  const QString& schema() const { return schema_; }
  // Quoted, schema-qualified SQL name of a table of the dictionary.
  QString sqlTableName(const QString& label) const;

  // The table object of a label (case-insensitive), made on first use. An
  // unknown label, or a label of another storage kind, is a programming error:
  // throws std::invalid_argument.
  Table& table(const QString& label);
  SqlFile& sqlFile(const QString& label = QStringLiteral("gSQLFile"));
  TextFile& textFile(const QString& label);
  TableObject& object(const QString& label);
  bool hasTable(const QString& label) const { return dictionary_->table(label) != nullptr; }

  // ---- transactions: nested calls use savepoints
  Status begin();
  Status commit();
  Status rollback();
  int transactionDepth() const { return depth_; }

  // ---- messages
  // The procedure named by this context's messages (the window's procedure).
  void setProcedureName(const QString& name) { procedure_ = name; }
  const QString& procedureName() const { return procedure_; }
  // A reporter for this context only; nullptr = the process-wide one.
  void setReporter(std::shared_ptr<ErrorReporter> reporter) { reporter_ = std::move(reporter); }
  const std::shared_ptr<ErrorReporter>& reporter() const { return reporter_; }
  // Shows message `number`; returns the answer of an Asks message. `level`,
  // when given, replaces the message's own level.
  bool report(int number, const MessageArgs& args, std::optional<MessageLevel> level = std::nullopt) const;

  // ---- SQL trace (DriverTraceLog); nullptr = no trace
  void setTrace(std::shared_ptr<SqlTrace> trace) { trace_ = std::move(trace); }
  SqlTrace* trace() const { return trace_.get(); }
  // The same trace, for another context that should write to it too.
  std::shared_ptr<SqlTrace> sharedTrace() const { return trace_; }

  // ---- tables in the database
  // The step of ensureTable that failed.
  enum class TableStep { Check, Create };
  // True when the table exists. Remembered once seen or created; what a
  // transaction saw or created is forgotten again when it rolls back.
  Result<bool> tableExists(const QString& label);
  // Creates the table with its indexes, and the context's schema when it is
  // missing; returns the statements run.
  Result<QStringList> createTable(const TableDef& def, const QString& traceLabel = {});
  // The one "does the table exist, else create it" of the program: the
  // statements run to create it (empty when it existed). A table whose
  // declaration does not allow its creation is not created (an error, step
  // Check, with the runtime's "File Not Found (2)"). `failedStep` tells which
  // step failed; the statements are traced under `traceLabel` (default: the
  // table's label).
  Result<QStringList> ensureTable(const TableDef& def, TableStep* failedStep = nullptr,
                                  const QString& traceLabel = {});
  // Forgets what is remembered about tables, after statements that may have
  // dropped or created some.
  void forgetTables();

 private:
  friend class TableObject;
  bool openRelated(TableObject& start);
  void closeRelated(TableObject& start);
  std::unique_ptr<TableObject> makeObject(const TableDef& def);

  void reopen(QSqlDatabase& db) const;

  const Dictionary* dictionary_;
  QString connectionName_;
  bool ownsConnection_ = false;
  bool readerSetup_ = false;
  // The server's words when the connection could not be opened again; empty
  // while it is open.
  mutable QString reopenError_;
  std::unique_ptr<SqlDialect> dialect_;
  QString schema_;
  QHash<QString, std::shared_ptr<TableObject>> objects_;  // by upper-case label
  void rememberTable(const QString& upperLabel);
  void forgetTablesFrom(int depth);
  std::set<QString> existing_;                      // upper-case labels known to exist
  std::vector<std::pair<int, QString>> learnedIn_;  // (transaction depth, label) learned inside one
  int depth_ = 0;
  int savepointSerial_ = 0;
  QString procedure_;
  std::shared_ptr<ErrorReporter> reporter_;
  std::shared_ptr<SqlTrace> trace_;
};

// Creates every missing table of the context's dictionary (SQL and
// pass-through tables whose declaration allows creation), with its indexes.
Status ensureTables(DataContext& context);

}  // namespace orvek::data
