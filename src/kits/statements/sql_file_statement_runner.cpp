/*
 * Runs statements through one table of a data context and hands the result back as rows of text.
 * Both run() and runInBatches() go through read(), which executes the statement and passes each
 * row on as it arrives: the one collects them all, the other cuts them into batches.
 * statementJob() wraps this for a background reader and, when there is no context, puts in a
 * runner that only reports the error.
 */
#include "kits/statements/sql_file_statement_runner.h"

#include <algorithm>
#include <utility>

#include "data/data_context.h"
#include "data/sql_file.h"

namespace orvek::statements {

namespace {

// Fails every statement with one reason (a connection that could not be opened).
class FailingRunner : public StatementRunner {
 public:
  explicit FailingRunner(Error error) : error_(std::move(error)) {}
  Result<TextRows> run(const data::Statement&) override { return Error{QString(), error_.text()}; }
  bool connectionLost() const override { return true; }

 private:
  Error error_;
};

}  // namespace

SqlFileStatementRunner::SqlFileStatementRunner(data::DataContext& context, const QString& label)
    : file_(context.sqlFile(label)) {
  file_.open();
}

Result<std::size_t> SqlFileStatementRunner::read(const data::Statement& statement,
                                                 const std::function<bool(QStringList&& row)>& take) {
  // The constructor ignores the result of its open(), so a table that did not open there is tried
  // again with each statement.
  if (!file_.isOpen() && !file_.open()) return Error{QString(), data::runtimeErrorText(data::ErrFileNotOpen)};
  file_.clear();
  std::size_t count = 0;
  const bool ok = file_.execPassingRows(statement.text, statement.binds, statement.columnCount(),
                                        [&take, &count](QStringList&& row) {
                                          for (QString& text : row) {
                                            qsizetype n = text.size();
                                            while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
                                            if (n < text.size()) text.truncate(n);
                                          }
                                          // Counted before `take` decides, so the row at which
                                          // reading stops is included.
                                          ++count;
                                          return take(std::move(row));
                                        });
  if (!ok) return Error{QString(), file_.errorText()};
  return count;
}

bool SqlFileStatementRunner::connectionLost() const { return file_.context().connectionLost(); }

Result<TextRows> SqlFileStatementRunner::run(const data::Statement& statement) {
  TextRows rows;
  const auto read = this->read(statement, [&rows](QStringList&& row) {
    rows.push_back(std::move(row));
    return true;
  });
  if (!read) return read.error();
  return rows;
}

Result<std::size_t> SqlFileStatementRunner::runInBatches(const data::Statement& statement, std::size_t batch,
                                                         const std::function<bool(TextRows rows)>& take) {
  const std::size_t size = std::max<std::size_t>(batch, 1);
  TextRows rows;
  bool stopped = false;
  const auto read = this->read(statement, [&](QStringList&& row) {
    if (rows.empty()) rows.reserve(size);
    rows.push_back(std::move(row));
    if (rows.size() < size) return true;
    // With a batch of 2, five rows go out as 2 and 2 here and the last 1 after the read;
    // exchange() leaves `rows` empty for the next batch.
    stopped = !take(std::exchange(rows, {}));
    return !stopped;
  });
  // A failure midway drops the rows still collected here; batches already handed over stay with
  // the caller.
  if (!read) return read.error();
  if (!rows.empty() && !stopped) take(std::move(rows));
  return *read;
}

data::BackgroundReader::Job statementJob(
    std::function<data::BackgroundReader::Step(StatementRunner& runner)> job) {
  return [job = std::move(job)](Result<data::DataContext*> context) {
    if (!context) {
      FailingRunner failing(context.error());
      return job(failing);
    }
    // The runner lives only until `job` returns, so the step that comes back must not keep a
    // reference to it.
    SqlFileStatementRunner runner(**context);
    return job(runner);
  };
}

}  // namespace orvek::statements
