#pragma once

#include <vector>

#include <QString>
#include <QStringView>

#include "data/decimal.h"

// Rules of the quotation tables that the quotation windows share.
namespace orvek::data::rules {

// The currency a quotation takes from its company's defaults: SCOT:MONEDA, or
// "Dolares" when that is blank.
QString defaultCurrency(QStringView monedaOfCompany);

// A quotation stored before quotations had lines: it has no lines, and its
// header carries a non-blank FRACCION, a non-blank TLC and a VALORMERCANCIA
// other than 0. Such a quotation gets line 1 made from those fields.
bool isSingleItemQuotation(int lineCount, QStringView fraccion, QStringView tlc,
                           const Decimal& valorMercancia);

// The follow-up steps (SCS:ORDEN of the catalogue, in catalogue order) that a
// quotation lacks and that refreshing its checklist adds; none is ever removed.
std::vector<int> missingFollowUpSteps(const std::vector<int>& catalogueOrders,
                                      const std::vector<int>& quotationOrders);

// One follow-up row of a quotation.
struct FollowUpStep {
  int orden = 0;
  QString concepto;
  int listo = 0;
};
// The text the quotation report prints: CONCEPTO of the done step (LISTO 1)
// with the highest ORDEN; empty when no step is done.
QString lastDoneStep(const std::vector<FollowUpStep>& steps);

}  // namespace orvek::data::rules
