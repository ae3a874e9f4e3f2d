#pragma once

#include <cstddef>

#include "kits/statements/statement_runner.h"

namespace orvek::test {

// Counts the statements run through it, passing each to the runner it wraps.
class CountingRunner : public statements::StatementRunner {
 public:
  explicit CountingRunner(statements::StatementRunner& inner) : inner_(inner) {}
  Result<statements::TextRows> run(const data::Statement& statement) override {
    ++count;
    return inner_.run(statement);
  }
  bool connectionLost() const override { return inner_.connectionLost(); }
  size_t count = 0;

 private:
  statements::StatementRunner& inner_;
};

}  // namespace orvek::test
