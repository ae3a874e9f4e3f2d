#include "quotation/ui/catalogue_key_entry.h"

#include <QLineEdit>

#include "data/data_context.h"
#include "data/table.h"
#include "kits/forms/window_codes.h"
#include "quotation/ui/catalogue_browse.h"

namespace orvek::quotation {

CatalogueKeyEntry::CatalogueKeyEntry(const QuotationWindowContext& context, Catalogue which, QLineEdit* entry,
                                     QWidget* window)
    : context_(context), def_(catalogue(which)), entry_(entry), window_(window) {}

CatalogueKeyEntry::Left CatalogueKeyEntry::left() const {
  const QString key = entry_->text().trimmed();
  if (key.isEmpty()) return Left::Blank;
  data::Table& table = context_.data->table(def_.table);
  if (!table.open()) return Left::Unread;
  table.clear();
  table.setValue(def_.keyField, key);
  const bool found = table.tryFetch(def_.keyLabel).ok();
  table.close();
  if (found) return Left::Known;
  if (pick()) return Left::Chosen;
  entry_->setFocus();
  return Left::Refused;
}

bool CatalogueKeyEntry::lookup() const {
  data::Table& table = context_.data->table(def_.table);
  table.clear();
  table.setValue(def_.keyField, entry_->text().trimmed());
  return pick();
}

bool CatalogueKeyEntry::pick() const {
  if (CatalogueBrowse::run(context_, def_.which, forms::RequestSelect, window_) != forms::ResponseCompleted)
    return false;
  entry_->setText(context_.data->table(def_.table).clipped(def_.keyField));
  return true;
}

}  // namespace orvek::quotation
