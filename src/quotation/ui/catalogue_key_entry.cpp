/*
 * Ties a catalogue to the general key entry of the forms kit: the catalogue's definition supplies
 * table, key field and label, and a callback opens CatalogueBrowse as the picker.
 */
#include "quotation/ui/catalogue_key_entry.h"

#include "kits/forms/window_codes.h"
#include "quotation/ui/catalogue_browse.h"

namespace orvek::quotation {

std::unique_ptr<forms::KeySource> catalogueKeys(const QuotationWindowContext& context, Catalogue which) {
  const CatalogueDef& def = catalogue(which);
  // The callback refers to the caller's context instead of copying it, so the picker sees the
  // context as it is when it opens.
  return std::make_unique<forms::TableKeySource>(
      *context.data, def.table, def.keyField, def.keyLabel,
      [&context, which](QWidget* window) {
        return CatalogueBrowse::run(context, which, forms::RequestSelect, window);
      },
      forms::KeySource::Holds::Unread);
}

forms::KeyEntry catalogueKeyEntry(const QuotationWindowContext& context, Catalogue which, QLineEdit* entry,
                                  QWidget* window) {
  return forms::KeyEntry(catalogueKeys(context, which), entry, window, forms::KeyEntry::Blanks::Around);
}

}  // namespace orvek::quotation
