#pragma once

#include "data/record.h"
#include "data/table.h"

namespace orvek::data {

// Opens a table of a window context for a scope that reads it on the side:
// on leaving, closes it again (when it opened) and puts the record buffer back
// as it was, so the window that owns the table finds it as it left it. Same
// thread as the table's DataContext.
class BorrowedTable {
 public:
  explicit BorrowedTable(Table& table) : table_(table), kept_(table.record()), open_(table.open()) {}
  ~BorrowedTable() {
    if (open_) table_.close();
    table_.record() = kept_;
  }
  BorrowedTable(const BorrowedTable&) = delete;
  BorrowedTable& operator=(const BorrowedTable&) = delete;
  // False when the table could not be opened (the data layer has shown why).
  bool ok() const { return open_; }

 private:
  Table& table_;
  Record kept_;
  bool open_;
};

}  // namespace orvek::data
