#include "kits/forms/delete_request.h"

#include "data/table.h"
#include "kits/forms/window_codes.h"

namespace orvek::forms {

int deleteRequested(data::Table& table, bool ask) {
  if (!table.open()) return ResponseCancelled;
  const bool deleted = table.relationsDelete(ask).ok();
  table.close();
  return deleted ? ResponseCompleted : ResponseCancelled;
}

}  // namespace orvek::forms
