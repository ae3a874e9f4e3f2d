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

Status SqlFileStatementRunner::start(const data::Statement& statement) {
  if (!file_.isOpen() && !file_.open()) return Error{QString(), data::runtimeErrorText(data::ErrFileNotOpen)};
  file_.clear();
  if (!file_.exec(statement.text, statement.binds)) return Error{QString(), file_.errorText()};
  return {};
}

bool SqlFileStatementRunner::takeRow(int columns, QStringList& row) {
  if (!file_.takeRow(columns, row)) return false;
  for (QString& text : row) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    if (n < text.size()) text.truncate(n);
  }
  return true;
}

bool SqlFileStatementRunner::connectionLost() const { return file_.context().connectionLost(); }

Result<TextRows> SqlFileStatementRunner::run(const data::Statement& statement) {
  if (auto started = start(statement); !started) return started.error();
  TextRows rows;
  const int columns = statement.columnCount();
  for (QStringList row; takeRow(columns, row);) rows.push_back(std::move(row));
  return rows;
}

Result<std::size_t> SqlFileStatementRunner::runInBatches(const data::Statement& statement, std::size_t batch,
                                                         const std::function<bool(TextRows rows)>& take) {
  if (auto started = start(statement); !started) return started.error();
  const int columns = statement.columnCount();
  std::size_t count = 0;
  TextRows rows;
  for (QStringList row; takeRow(columns, row);) {
    rows.push_back(std::move(row));
    ++count;
    if (rows.size() >= std::max<std::size_t>(batch, 1)) {
      if (!take(std::exchange(rows, {}))) return count;
    }
  }
  if (!rows.empty()) take(std::move(rows));
  return count;
}

data::BackgroundReader::Job statementJob(
    std::function<data::BackgroundReader::Step(StatementRunner& runner)> job) {
  return [job = std::move(job)](Result<data::DataContext*> context) {
    if (!context) {
      FailingRunner failing(context.error());
      return job(failing);
    }
    SqlFileStatementRunner runner(**context);
    return job(runner);
  };
}

}  // namespace orvek::statements
