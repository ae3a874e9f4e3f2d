#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "data/statement.h"
#include "platform/result.h"

namespace orvek::statements {

// Rows of a result, each as text columns in select-list order (NULL reads as
// an empty text; trailing blanks are removed).
using TextRows = std::vector<QStringList>;

// Runs a statement and returns its rows; a rejected statement gives an Error
// whose detail is the driver's text.
class StatementRunner {
 public:
  virtual ~StatementRunner() = default;
  virtual Result<TextRows> run(const data::Statement& statement) = 0;
  // True while the runner's connection cannot reach its server: a statement
  // failed for that, and the next ones would fail the same way.
  virtual bool connectionLost() const { return false; }
};

// The first column of the first row read as a whole number; 0 when there is
// no row or the text is not a number.
long long firstNumber(const TextRows& rows);

}  // namespace orvek::statements
