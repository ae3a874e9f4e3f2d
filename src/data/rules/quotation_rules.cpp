/*
 * Decides defaults and checklist contents for quotations from values the caller has already read;
 * nothing is loaded or stored here. Blank tests go through isBlank, so an empty text and one
 * padded with spaces count alike.
 */
#include "data/rules/quotation_rules.h"

#include <algorithm>

namespace orvek::data::rules {

namespace {
bool isBlank(QStringView s) {
  // all_of is true for an empty range; a tab or other white space does not count as blank.
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' '; });
}
}  // namespace

QString defaultCurrency(QStringView monedaOfCompany) {
  if (isBlank(monedaOfCompany)) return QStringLiteral("Dolares");
  qsizetype n = monedaOfCompany.size();
  while (n > 0 && monedaOfCompany[n - 1] == u' ') --n;
  return monedaOfCompany.left(n).toString();
}

bool isSingleItemQuotation(int lineCount, QStringView fraccion, QStringView tlc,
                           const Decimal& valorMercancia) {
  return lineCount == 0 && !isBlank(fraccion) && !isBlank(tlc) && !valorMercancia.isZero();
}

std::vector<int> missingFollowUpSteps(const std::vector<int>& catalogueOrders,
                                      const std::vector<int>& quotationOrders) {
  // Searching out as well drops repeated catalogue entries: catalogue 1, 2, 2, 3 against a
  // quotation holding 1 gives 2, 3.
  std::vector<int> out;
  for (int o : catalogueOrders)
    if (std::find(quotationOrders.begin(), quotationOrders.end(), o) == quotationOrders.end() &&
        std::find(out.begin(), out.end(), o) == out.end())
      out.push_back(o);
  return out;
}

QString lastDoneStep(const std::vector<FollowUpStep>& steps) {
  // Points into steps, which stays unchanged meanwhile. On equal orden the first done step wins.
  const FollowUpStep* best = nullptr;
  for (const FollowUpStep& s : steps)
    if (s.listo == 1 && (!best || s.orden > best->orden)) best = &s;
  return best ? best->concepto : QString();
}

}  // namespace orvek::data::rules
