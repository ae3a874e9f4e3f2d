#pragma once

#include "tariff/statement_runner.h"

namespace orvek::data {
class DataContext;
class SqlFile;
}  // namespace orvek::data

namespace orvek::tariff {

// Runs statements through a pass-through table of a data context (gSQLFile
// by default): each result row is read from its text columns C1, C2, ...
// Belongs to the thread of its context.
class SqlFileStatementRunner : public StatementRunner {
 public:
  explicit SqlFileStatementRunner(data::DataContext& context,
                                  const QString& label = QStringLiteral("gSQLFile"));
  Result<TextRows> run(const Statement& statement) override;

 private:
  data::SqlFile& file_;
};

}  // namespace orvek::tariff
