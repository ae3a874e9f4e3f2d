/*
 * Reads one row by key through a table's own record buffer and then puts that buffer back, either
 * directly on a given context or as a background job that runs the same read.
 */
#include "data/row_fetch.h"

#include <memory>
#include <utility>

#include "data/data_context.h"
#include "data/table.h"

namespace orvek::data {

Result<Record> fetchRow(DataContext& context, const QString& table, const QString& keyLabel,
                        const Record& key) {
  Table& t = context.table(table);
  const Record kept = t.record();
  // A table that cannot be opened was reported by the open.
  if (!t.open()) return Error{{}, {}, ErrorKind::NotOpen, {}, table};
  t.record() = key;
  const Status found = t.tryFetch(keyLabel);
  // The row is copied out of the buffer before the buffer gets its earlier content back.
  Result<Record> row = found ? Result<Record>(t.record()) : Result<Record>(found.error());
  t.close();
  t.record() = kept;
  return row;
}

BackgroundReader::Job fetchRowJob(const QString& table, const QString& keyLabel, const Record& key,
                                  std::function<void(const Result<Record>& row)> then) {
  return
      [table, keyLabel, key, then = std::move(then)](Result<DataContext*> context) -> BackgroundReader::Step {
        // Shared ownership keeps the answer alive after this job returns; a failed context becomes
        // the row's error, so `then` receives it like a failed read.
        auto row = std::make_shared<Result<Record>>(context ? fetchRow(**context, table, keyLabel, key)
                                                            : Result<Record>(context.error()));
        return [row, then] { then(*row); };
      };
}

}  // namespace orvek::data
