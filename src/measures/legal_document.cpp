#include "measures/legal_document.h"

namespace orvek::measures {

QVariant LegalDocument::loadResource(int /*type*/, const QUrl& /*name*/) { return {}; }

}  // namespace orvek::measures
