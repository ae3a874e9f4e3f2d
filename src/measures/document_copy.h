#pragma once

#include <QString>

#include "platform/result.h"

namespace orvek::measures {

// Copies the document file `source` to `target`, replacing `target` when it exists, and succeeds
// only when the written file holds exactly the bytes of the source (it is read back and compared).
// The source is never changed. A target that is the source itself succeeds without writing.
// Errors carry the reason in Spanish, without the file names. Runs on the caller's thread.
Status copyDocument(const QString& source, const QString& target);

}  // namespace orvek::measures
