#pragma once

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/table_object.h"
#include "platform/result.h"

// A pass-through table (gSQLFile, gSQLFile2, gSQLFile3): a statement with
// bound values runs on the context's connection and each result row is read
// into the text columns C1, C2, ... in the order of the select list. Values
// always travel as bound parameters (":name" placeholders); there is no helper
// that builds a literal from text.
//
// The statements "BEGIN TRAN", "COMMIT TRAN" and "ROLLBACK TRAN" (also with
// TRANSACTION, or plain COMMIT/ROLLBACK) run as the context's transaction on
// every backend. Other text reaches the server as written: build any part that
// differs by backend with the context's SqlDialect.
//
// Belongs to the thread of its DataContext.
namespace orvek::data {

class SqlFile : public TableObject {
 public:
  SqlFile(DataContext& context, const TableDef& def);
  ~SqlFile() override;

  // Prepares `statement`, then binds values with bindValue() and runs exec().
  void prepare(const QString& statement);
  // `secret`: the trace masks the value.
  void bindValue(const QString& placeholder, const QVariant& value, bool secret = false);
  // Runs the prepared statement; false when the server refused it (errorText()).
  bool exec();
  // prepare + bind each (placeholder, value) + exec.
  bool exec(const QString& statement, const std::vector<std::pair<QString, QVariant>>& values = {});
  // As exec(), without the savepoint around the statement that otherwise keeps
  // a refused statement inside a transaction from spoiling it (two round trips
  // fewer): for a statement whose failure makes the caller roll back anyway.
  bool execUnguarded();

  // Reads the next result row into C1, C2, ...; false at the end, after a
  // failed statement and for a statement that returns no rows. A NULL becomes
  // an empty text; a value longer than its column is cut.
  bool tryNext();
  bool next() { return tryNext(); }
  // Takes the next result row as the texts that C1 to C`columns` would hold
  // after tryNext(), without putting them into the columns (column() and the
  // record keep what they held); false where tryNext() is. For readers that
  // copy every row out (lists).
  bool takeRow(int columns, QStringList& texts);

  // Takes one result row; false stops the reading.
  using RowSink = std::function<bool(QStringList&& texts)>;
  // As exec(statement, values), then hands each result row to `take` as it
  // comes from the server, as the texts that takeRow(columns, ...) would give
  // (each value converted once, no row held here): for readers that copy
  // every row out (lists). `take` runs while the statement reads, so it must
  // run no statement of this context. Afterwards tryNext() finds no row.
  // False when the server refused the statement (errorText()).
  bool execPassingRows(const QString& statement, const std::vector<std::pair<QString, QVariant>>& values,
                       int columns, const RowSink& take);

  bool hasError() const { return !errorText_.isEmpty(); }
  // The server's own message of the last failure (empty when none).
  const QString& errorText() const { return errorText_; }
  const QString& errorCode() const { return errorCode_; }
  // Rows changed by the last insert/update/delete; -1 when unknown.
  int rowsAffected() const { return rowsAffected_; }

  // Column n (1-based) of the current row; empty beyond the last column.
  QString column(int n) const;
  int columnCount() const { return record_.size(); }

 protected:
  bool openStorage(QString& error, int& message) override;

 private:
  bool runTransactionVerb(const QString& statement, bool& handled);
  bool execWith(bool guard);
  bool run();
  bool runOnce();
  void passRows();
  // `text` as column `n` (0-based) keeps it: cut to the column's width.
  QString columnText(int n, QString text) const;
  QString failureMessage(const QSqlError& error) const;
  void fail(const QString& text, const QString& code);

  // Statements prepared by text, most recently used first: a table that runs
  // a few statements in turn (a window's refresh) prepares each of them once.
  static constexpr size_t kKeptStatements = 8;
  std::list<std::pair<QString, std::unique_ptr<QSqlQuery>>> kept_;
  QSqlQuery* query_ = nullptr;  // the statement that ran last, in kept_
  QString statement_;
  struct Bound {
    QString name;
    QVariant value;
    bool secret = false;
  };
  std::vector<Bound> bound_;
  std::deque<std::vector<QString>> rows_;  // the result, read at once
  bool rowsPending_ = false;
  // Set while execPassingRows() runs: where the rows go, and how many texts each.
  const RowSink* passTo_ = nullptr;
  int passColumns_ = 0;
  QString errorText_;
  QString errorCode_;
  int rowsAffected_ = -1;
};

// The text a pass-through column takes from a value of a result row (before
// it is cut to the column's width): a NULL is empty, a date ISO, a floating
// value a plain decimal.
QString passThroughText(const QVariant& value);

// Runs `statement` with `binds` on the context's gSQLFile (opened when it is
// not) and reads every result row, its columns as text in select-list order.
// A failure carries `message` and, as its detail, the server's words, or
// "gSQLFile" when the table cannot be opened.
Result<std::vector<QStringList>> sqlFileRows(DataContext& context, const QString& statement,
                                             const std::vector<std::pair<QString, QVariant>>& binds,
                                             const QString& message = {});

}  // namespace orvek::data
