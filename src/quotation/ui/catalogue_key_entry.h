#pragma once

#include "quotation/quotation_catalogues.h"
#include "quotation/ui/quotation_window_context.h"

class QLineEdit;
class QWidget;

namespace orvek::quotation {

// An entry holding the key of a quotation catalogue (a broker fee, a
// quotation note) in a form: a key the catalogue lacks opens the catalogue's
// picker when the entry is left, and its "..." button opens the picker at
// once. The picker is CatalogueBrowse on the form's context; the chosen row
// is left in the catalogue table's buffer. GUI thread; `entry` and `window`
// must outlive it.
class CatalogueKeyEntry {
 public:
  CatalogueKeyEntry(const QuotationWindowContext& context, Catalogue which, QLineEdit* entry,
                    QWidget* window);

  enum class Left {
    Blank,    // nothing typed
    Unread,   // the catalogue could not be opened: nothing is asked
    Known,    // the typed key is in the catalogue
    Chosen,   // the picker chose a key, now in the entry
    Refused,  // the picker was left without a choice: the entry has the focus
  };
  // The entry was left: the typed key is looked up, and the picker asked for
  // one when it is not there.
  Left left() const;
  // "...": the picker, positioned on the typed key. True when a key was
  // chosen (it is in the entry).
  bool lookup() const;

 private:
  bool pick() const;

  const QuotationWindowContext& context_;
  const CatalogueDef& def_;
  QLineEdit* entry_;
  QWidget* window_;
};

}  // namespace orvek::quotation
