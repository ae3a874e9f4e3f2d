#pragma once

#include "kits/forms/ui/key_entry.h"
#include "quotation/quotation_catalogues.h"
#include "quotation/ui/quotation_window_context.h"

class QLineEdit;
class QWidget;

namespace orvek::quotation {

// The keys of a quotation catalogue (a broker fee, a quotation note, a
// country) on the form's context: a catalogue that cannot be opened asks
// nothing; the picker is CatalogueBrowse on that context, which leaves the
// chosen row in the catalogue table's buffer. `context` must outlive it.
std::unique_ptr<forms::KeySource> catalogueKeys(const QuotationWindowContext& context, Catalogue which);

// An entry holding the key of catalogue `which`, blanks around it ignored.
// GUI thread; `context`, `entry` and `window` must outlive it.
forms::KeyEntry catalogueKeyEntry(const QuotationWindowContext& context, Catalogue which, QLineEdit* entry,
                                  QWidget* window);

}  // namespace orvek::quotation
