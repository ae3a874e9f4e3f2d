#pragma once

#include <vector>

#include <QString>
#include <QVariant>

#include "data/record.h"
#include "data/table_def.h"
#include "platform/result.h"

namespace orvek::data {

class DataContext;

// The referential actions of the relations, applied row by row over the
// context's connection (the caller holds the transaction). Works on copies of
// rows, never on the tables' record buffers. Thread of the context.
class RelationsEngine {
 public:
  explicit RelationsEngine(DataContext& context) : context_(context) {}

  // The fields that identify one row: the primary key's components, else the
  // first unique key's, else every field.
  static std::vector<const FieldDef*> identityFields(const TableDef& table);

  // Applies the update actions of every relation in which `table` is the parent
  // and whose link fields differ between `before` and `after`. A refusing
  // restrict answers kind Restricted naming the child's label as `subject`.
  Status applyUpdate(const TableDef& table, const Record& before, const Record& after, int depth = 0);
  // Applies the delete actions for the row `row` of `table` (Restricted as above).
  Status applyDelete(const TableDef& table, const Record& row, int depth = 0);

  // Rows of `table` whose `fields` equal `values` (values in the fields' form),
  // compared as keys are: letter case ignored (keyEqualsWhere).
  Result<std::vector<Record>> rowsWhere(const TableDef& table, const std::vector<const FieldDef*>& fields,
                                        const std::vector<QVariant>& values);
  Result<bool> existsWhere(const TableDef& table, const std::vector<const FieldDef*>& fields,
                           const std::vector<QVariant>& values);
  // Writes `after` over the row identified by `before`.
  Status updateRow(const TableDef& table, const Record& before, const Record& after);
  Status deleteRow(const TableDef& table, const Record& row);

 private:
  DataContext& context_;
};

}  // namespace orvek::data
