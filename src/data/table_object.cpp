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

bool TableObject::openDatabaseTable(QString& error, int& message) {
  auto exists = context_->tableExists(def_->label);
  if (!exists) {
    error = exists.error().detail;
    message = MsgOpenError;
    return false;
  }
  if (*exists) return true;
  if (!def_->createWhenMissing) {
    error = runtimeErrorText(ErrFileNotFound);
    message = MsgOpenError;
    return false;
  }
  const Status made = context_->createTable(*def_);
  if (!made) {
    error = made.error().detail;
    message = MsgCreateError;
    return false;
  }
  return true;
}

}  // namespace orvek::data
