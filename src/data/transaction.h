#pragma once

#include "data/data_context.h"

namespace orvek::data {

// A unit of work on a context: begun at construction (a savepoint when the
// context already has one open), rolled back at destruction unless committed.
class Transaction {
 public:
  explicit Transaction(DataContext& context);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool active() const { return active_; }
  const Status& beginStatus() const { return begun_; }
  Status commit();
  Status rollback();

 private:
  DataContext& context_;
  Status begun_;
  bool active_ = false;
};

}  // namespace orvek::data
