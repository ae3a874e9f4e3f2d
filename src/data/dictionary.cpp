/*
 * Fills one Dictionary by passing it in turn through eleven declare functions, one per table
 * group, then hands out a const reference to that single static instance.
 */
#include "data/dictionary.h"

#include "data/schema/table_groups.h"

namespace orvek::data {

namespace {

Dictionary build() {
  Dictionary d;
  declareTariffTables(d);
  declareUsTariffTables(d);
  declareWorkTables(d);
  declareTreatyTables(d);
  declareMeasureTables(d);
  declareEstimatedPriceTables(d);
  declareGeographyTables(d);
  declareDocumentTables(d);
  declareQuotationTables(d);
  declareCatalogueTables(d);
  declareAdminTables(d);
  return d;
}

}  // namespace

const Dictionary& orvekDictionary() {
  static const Dictionary dictionary = build();
  return dictionary;
}

}  // namespace orvek::data
