#pragma once

#include <QString>

#include "platform/result.h"

namespace orvek::data {
class DataContext;
}

namespace orvek::admin {

inline constexpr const char* kNoUpdateRightText =
    "Esta computadora no tiene derecho a actualizar el sistema.";

// Whether this computer may run an update: its row of sComputadoras (name
// compared without regard to case or trailing blanks) has DERECHOACT 1, or the
// table has no row at all (the first computer of an installation registers
// itself). Fails with the driver's text when the table cannot be read. Runs on
// the context's thread.
Result<bool> hasUpdateRight(data::DataContext& context, const QString& hostName);

}  // namespace orvek::admin
