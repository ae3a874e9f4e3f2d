#pragma once

#include <functional>

#include "data/background_reader.h"
#include "kits/statements/statement_runner.h"

namespace orvek::data {
class DataContext;
class SqlFile;
}  // namespace orvek::data

namespace orvek::statements {

// Runs statements through a pass-through table of a data context (gSQLFile
// by default): each result row is read from its text columns C1, C2, ...
// Belongs to the thread of its context.
class SqlFileStatementRunner : public StatementRunner {
 public:
  explicit SqlFileStatementRunner(data::DataContext& context,
                                  const QString& label = QStringLiteral("gSQLFile"));
  Result<TextRows> run(const data::Statement& statement) override;
  bool connectionLost() const override;
  // Runs a statement and hands its rows to `take` `batch` at a time (the last
  // batch may be shorter), in the order they come; reading stops when `take`
  // returns false. The number of rows handed over, or the failure.
  Result<std::size_t> runInBatches(const data::Statement& statement, std::size_t batch,
                                   const std::function<bool(TextRows rows)>& take);

 private:
  // Runs `statement` and hands each result row to `take` as it is read, its
  // texts without trailing blanks; reading stops when `take` returns false.
  // The number of rows handed over, or the failure.
  Result<std::size_t> read(const data::Statement& statement,
                           const std::function<bool(QStringList&& row)>& take);

  data::SqlFile& file_;
};

// A job of a background reader that runs statements: `job` gets a runner over
// the reader's gSQLFile or, when the reader has no connection, one that fails
// every statement with the reason. Runs on the reader's thread; the step it
// returns runs on the window's.
data::BackgroundReader::Job statementJob(
    std::function<data::BackgroundReader::Step(StatementRunner& runner)> job);

}  // namespace orvek::statements
