#pragma once

#include "data/table_def.h"

namespace orvek::data {

// The program's data dictionary: every table with its record, keys, field
// rules and relations. Built once on first use (thread-safe) and read-only
// afterwards, so every thread and window context may share it.
const Dictionary& orvekDictionary();

}  // namespace orvek::data
