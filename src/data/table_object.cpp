#include "data/table_object.h"

#include "data/data_context.h"

namespace orvek::data {

TableObject::TableObject(DataContext& context, const TableDef& def)
    : context_(&context), def_(&def), record_(def) {}

bool TableObject::open() { return context_->openRelated(*this); }

void TableObject::close() { context_->closeRelated(*this); }

bool TableObject::requireOpen() const {
  if (openCount_ > 0) return true;
  // A table left closed because the server was lost (its opening informed)
  // informs again instead of ending the program.
  context_->report(MsgUsedBeforeOpen, MessageArgs{messageName(), {}, {}, {}},
                   context_->connectionLost() ? std::optional(MessageLevel::Informs) : std::nullopt);
  return false;
}

bool TableObject::openDatabaseTable(QString& error, int& message) {
  DataContext::TableStep failed = DataContext::TableStep::Check;
  const auto ensured = context_->ensureTable(*def_, &failed);
  if (ensured) return true;
  error = ensured.error().detail;
  message = failed == DataContext::TableStep::Create ? MsgCreateError : MsgOpenError;
  return false;
}

}  // namespace orvek::data
