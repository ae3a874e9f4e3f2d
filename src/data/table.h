#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "data/messages.h"
#include "data/table_object.h"
#include "platform/result.h"

// One SQL table of a window context: its record buffer and the access and
// relation operations over it. Belongs to the thread of its DataContext.
//
// Every operation answers with a Status (or Result) whose Error says what
// failed: its kind (ErrorKind), the text that messages quote as %ErrorText
// (`detail`: "server message (code)"), the driver's code and the key, field or
// table the kind names (`subject`). Two families of operations:
//  - those that show the layer's numbered messages (insert, update, remove,
//    relationsUpdate, relationsDelete, next, previous);
//  - the try/direct operations (tryFetch, tryNext, tryInsert, add, put, erase),
//    which show nothing.
namespace orvek::data {

class Table : public TableObject {
 public:
  Table(DataContext& context, const TableDef& def);
  ~Table() override;

  // ---- reading by key: the key's components are taken from the record buffer
  // Reads the row with those key values; NotFound when there is none (no message).
  Status tryFetch(const QString& keyLabel);
  // As tryFetch, and clears the record buffer when not found.
  Status fetchOrClear(const QString& keyLabel);

  // ---- reading in order
  // Positions before the first row in the key's order ("" = primary key order).
  Status setOrder(const QString& keyLabel = {});
  // Positions before the first row whose key values are at or after (in key
  // order, each component ascending or descending) the values in the buffer.
  Status setPosition(const QString& keyLabel);
  // Reads the next row into the buffer; NotFound at the end, without a message.
  Status tryNext();
  // As tryNext, but a failure other than the end shows message 1 (31 for a
  // locked row).
  Status next();
  // Reads backwards: after setOrder from the last row, after setPosition from
  // the last row at or before the buffer's key values; after rows read with
  // tryNext, from the row before the one read last. Then tryNext turns round
  // the same way.
  Status tryPrevious();
  Status previous();
  // Number of rows (message 42 when the table is not open).
  Result<qint64> records();

  // ---- writing with the layer's messages
  // Field rules (17), auto-number (35, also when the next number is beyond
  // the field's range), the row added (15 duplicate key, 4 other: a value
  // beyond its field's range included).
  Status insert();
  // Field rules (17), values within their fields' range (28), change check
  // (7), the row written (28).
  Status update();
  // Deletes the current row: asks 11 first when `ask`; a failure shows 13.
  Status remove(bool ask = false);
  // Update with the referential actions of the relations (34 restrict), in one
  // transaction (a savepoint inside an open one).
  Status relationsUpdate();
  // Delete with the referential actions (33 restrict): asks 11 first when
  // `ask`; a failure asks 36 whether to try again (the failure when it is not
  // tried again; Cancelled when 11 is answered No).
  Status relationsDelete(bool ask = true);

  // ---- direct operations, no messages
  // Every write refuses a value that the database cannot keep exactly
  // (OutOfRange): a number beyond its field's range or digits is never stored
  // changed.
  Status tryInsert();  // rules, auto-number with retries, add
  Status add();        // adds the buffer as a row as it stands (no rules, no auto-number)
  Status put();        // writes the buffer over the current row (change check included)
  Status erase();      // deletes the current row
  Status eraseAll();   // deletes every row of the table
  // The largest value stored in an integer field (0 for an empty table).
  Result<qlonglong> largest(const QString& fieldLabel);

  // Makes `row`, read by key on another connection to the same database (a
  // window's background reader), the record buffer and the current row, as
  // tryFetch would have.
  void useRow(const Record& row) {
    record_ = row;
    stored_ = row;
  }
  // The row as last read or written (the "current row"); nullopt before any.
  const std::optional<Record>& storedRow() const { return stored_; }

  // ---- helpers for the layer and for tools
  // The first field rule that the buffer fails (fields in declared order), or nullptr.
  const FieldRuleDef* failingRule() const;
  // The first field (in declared order) whose value in `row` the database
  // cannot keep exactly (Record::fits), or nullptr.
  const FieldDef* fieldOutOfRange(const Record& row) const;

 protected:
  bool openStorage(QString& error, int& message) override;

 private:
  struct Cursor;
  struct Binds;
  struct Statement;

  // The statement kept under `id` (empty text until the caller sets it).
  Statement& statement(const std::string& id);
  // Runs `s` with the values of binds_. A statement whose preparation failed is
  // never kept; a kept one that fails is prepared again and run once more,
  // unless the failure spoiled the open transaction. False with driverError_ set.
  bool execute(Statement& s);
  bool executeOnce(Statement& s);
  // A write inside an open transaction of a backend where a failed statement
  // spoils the transaction: run under a savepoint, in one exchange with the
  // server; a refused row is rolled back alone.
  bool executeGuarded(Statement& s);
  bool executeGuardedOnce(Statement& s);
  bool writesNeedGuard() const;
  void bindAll(const Record& row);
  // Adds the identity fields of `identity` (the WHERE of a row statement).
  void bindIdentity(const Record& identity);
  const KeyDef* resolveKey(const QString& keyLabel) const;
  const KeyDef* autoNumberKey() const;
  void readRow(const QSqlQuery& q, Record& into) const;
  static Error fail(ErrorKind kind, const QString& text = {});
  static Error fail(ErrorKind kind, RuntimeError error);
  // The failure of the last statement run (driverError_).
  Error failDriver() const;
  // Refuses the row when a value is beyond its field (OutOfRange).
  Status checkRange(const Record& row);
  Status insertOnce();
  Status autoNumberInsert(const KeyDef& key);
  QString duplicateKeyOf(const Record& row);
  Status checkUnchanged(const Record& identity);
  Status updateRow(const Record& identity, const Record& row);
  Status deleteRow(const Record& identity);
  Record identityRow() const;
  Status fetchBatch();
  Status step(bool reverse);
  // Shows the message of a read failure other than the end of the rows.
  Status reportReadFailure(Status read);
  Error reportRule(const FieldRuleDef& rule);
  // Shows 7 (ChangedByOther) or 28 (any other failure) for a failed update.
  Status reportUpdateFailure(Status failed);
  void restoreLinkFields();

  QString qualified_;
  QString selectList_;
  std::vector<const FieldDef*> identity_;

  struct FetchPlan {
    Statement* statement = nullptr;
    std::vector<const FieldDef*> fields;
    std::vector<int> indexes;
  };
  const FetchPlan& fetchPlan(const KeyDef& key);

  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
  std::unordered_map<const KeyDef*, FetchPlan> fetchPlans_;
  QHash<QString, const KeyDef*> keysByLabel_;
  Statement* insertStatement_ = nullptr;
  std::unique_ptr<Binds> binds_;  // values of the statement being run, reused
  QSqlError driverError_;         // of the last statement that failed
  std::unique_ptr<Cursor> cursor_;
  std::optional<Record> stored_;
};

// Whether a read stopped on a failure rather than at the end of the rows (or
// for want of the row asked for).
inline bool readFailed(const Status& read) { return !read && read.error().kind != ErrorKind::NotFound; }

// The number a failed read is reported with ("codigo de error: "): the
// runtime's number for a missing row (35) or a closed table, else the driver's
// code, or its text when it gave none.
QString errorNumber(const Error& error);

// Whether table `table` of `context` holds a row whose `field` is `value`, read
// by key `keyLabel`; false too when the table cannot be opened (the layer has
// said why). Opens and closes the table around the read; its record buffer is
// cleared and used for the read.
bool holdsRow(DataContext& context, const QString& table, const QString& field, const QString& value,
              const QString& keyLabel);

}  // namespace orvek::data
