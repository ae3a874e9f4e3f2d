#include "data/transaction.h"

namespace orvek::data {

Transaction::Transaction(DataContext& context) : context_(context), begun_(context.begin()) {
  active_ = begun_.ok();
}

Transaction::~Transaction() {
  // Nothing to tell anyone from a destructor: a failed rollback leaves the
  // server to end the transaction with the connection.
  if (active_) (void)context_.rollback();
}

Status Transaction::commit() {
  if (!active_) return Error{QStringLiteral("No hay transacción activa"), {}};
  active_ = false;
  return context_.commit();
}

Status Transaction::rollback() {
  if (!active_) return {};
  active_ = false;
  return context_.rollback();
}

}  // namespace orvek::data
