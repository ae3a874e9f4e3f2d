#include "data/table_object.h"

#include "data/data_context.h"

namespace orvek::data {

TableObject::TableObject(DataContext& context, const TableDef& def)
    : context_(&context), def_(&def), record_(def) {}

bool TableObject::open() { return context_->openRelated(*this); }

void TableObject::close() { context_->closeRelated(*this); }

bool TableObject::requireOpen() const {
  if (openCount_ > 0) return true;
  context_->report(MsgUsedBeforeOpen, MessageArgs{messageName(), {}, {}, {}});
  return false;
}

}  // namespace orvek::data
