#pragma once

#include <QString>

#include "tariff_conversion.h"

namespace orvek::tools {

// A data update that loads a whole table in one bulk record: the update file `name` holds a
// statement emptying the table and a "bulk insert sql" record naming `<table>.dat` (the rows in
// the server's native layout, written by the writer that mirrors the loader's reader) and
// `<table>.fmt` (its format: the table's columns in stored order). The rows are those of the
// insert records of `content` (one per record, cleared fields where a record names none).
struct BulkUpdate {
  QString name;
  QString table;  // table label: sFracciones
  const UpdateFileContent* content = nullptr;
};

// Writes the update file, the data file and the format file into `folder`.
bool writeBulkUpdate(const QString& folder, const BulkUpdate& update, QString* error);

}  // namespace orvek::tools
