#pragma once

#include <functional>

#include <QString>

#include "data/background_reader.h"
#include "data/record.h"
#include "platform/result.h"

namespace orvek::data {

// Reads the row of `table` whose key `keyLabel` has the values held in `key`
// (a record of that table) on `context`, opening the table for the read; the
// table's record buffer is left as it was. NotFound when the row is gone.
Result<Record> fetchRow(DataContext& context, const QString& table, const QString& keyLabel,
                        const Record& key);

// A reader job that reads the row as fetchRow does, on the reader's context,
// and hands the answer to `then` on the reader's thread of origin.
BackgroundReader::Job fetchRowJob(const QString& table, const QString& keyLabel, const Record& key,
                                  std::function<void(const Result<Record>& row)> then);

}  // namespace orvek::data
