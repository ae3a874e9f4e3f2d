/*
 * Decides from a row's level and line code what its refresh rebuilds, and supplies the captions,
 * tab sets and count table of the two browses. The countMeasures flag of refreshPlan tells whether
 * the entries of measureCounts are to run; its disable list names the tabs switched off without a
 * count. The older browse's sets are the current ones without Tab::Noms. Tab values double as
 * sheet positions, so the enum has to run from 0 to kTabCount - 1 without gaps.
 */
#include "tariff/tariff_tabs.h"

namespace orvek::tariff {

// The two captions that differ in the older browse are settled before the switch, which serves
// both browses for the rest. A value outside the enum gives an empty caption.
QString tabTitle(Tab tab, BrowseVariant variant) {
  if (variant == BrowseVariant::Older) {
    if (tab == Tab::NotasNacionales) return QStringLiteral("NOTAS EXP.");
    if (tab == Tab::ReqPrevio) return QStringLiteral("REQ. PREVIO");
  }
  switch (tab) {
    case Tab::Fracciones:
      return QStringLiteral("FRACCIONES");
    case Tab::NotasNacionales:
      return QStringLiteral("NOTAS NACIONALES");
    case Tab::Prosec:
      return QStringLiteral("PROSEC");
    case Tab::Tlc:
      return QStringLiteral("TLC");
    case Tab::Aladi:
      return QStringLiteral("ALADI");
    case Tab::Regulaciones:
      return QStringLiteral("REGULACIONES");
    case Tab::Cupos:
      return QStringLiteral("CUPOS");
    case Tab::PreciosEst:
      return QStringLiteral("PRECIOS EST.");
    case Tab::FracAnterior:
      return QStringLiteral("FRAC. ANTERIOR");
    case Tab::ReqPrevio:
      return QStringLiteral("REQ.  PREVIO");
    case Tab::Rcg:
      return QStringLiteral("RCG");
    case Tab::Cuotas:
      return QStringLiteral("CUOTAS");
    case Tab::Immex:
      return QStringLiteral("IMMEX");
    case Tab::ReglasOrigen:
      return QStringLiteral("REGLAS ORIGEN");
    case Tab::EmpComercial:
      return QStringLiteral("EMP. COMERCIAL");
    case Tab::Noms:
      return QStringLiteral("NOMS");
  }
  return {};
}

std::vector<Tab> allTabs() {
  std::vector<Tab> tabs;
  for (int i = 0; i < kTabCount; ++i) tabs.push_back(static_cast<Tab>(i));
  return tabs;
}

std::vector<Tab> tabsOf(BrowseVariant variant) {
  std::vector<Tab> tabs = allTabs();
  // Noms is the last enumerator, so taking it out leaves positions 0 to 14 unchanged; dropping a
  // middle tab would shift those after it.
  if (variant == BrowseVariant::Older) std::erase(tabs, Tab::Noms);
  return tabs;
}

RefreshPlan refreshPlan(int nivel, const QString& code, BrowseVariant variant) {
  RefreshPlan plan;
  // Level 0 leaves just Fracciones out of the disable list, and the early return keeps the three
  // flags false.
  if (nivel == 0) {
    for (Tab t : tabsOf(variant)) {
      if (t != Tab::Fracciones) plan.disable.push_back(t);
    }
    return plan;
  }
  plan.details = true;
  // The length alone is tested, so trailing blanks must be gone by now: "0101" padded to eight
  // characters would pass.
  plan.generalInformation = code.size() == 8;
  // NotasNacionales and Prosec are not in this list, so the plan decides nothing about those two
  // tabs at levels 1 and 2.
  if (nivel == 1 || nivel == 2) {
    plan.disable = {Tab::Tlc,        Tab::Aladi,        Tab::Regulaciones, Tab::Cupos,
                    Tab::PreciosEst, Tab::FracAnterior, Tab::ReqPrevio,    Tab::Rcg,
                    Tab::Cuotas,     Tab::Immex,        Tab::ReglasOrigen, Tab::EmpComercial};
    if (variant == BrowseVariant::Current) plan.disable.push_back(Tab::Noms);
  } else {
    plan.countMeasures = true;
  }
  return plan;
}

bool notesCountApplies(const QString& code) { return code.size() > 3 && code.size() < 9; }

// Built on the first call and shared afterwards, so the reference stays valid. Noms runs right
// after Regulaciones although its tab is last: find an entry by its tab, not by index.
// FracAnterior compares FRACCIONACTUAL, the others FRACCION.
const std::vector<MeasureCount>& measureCounts() {
  static const std::vector<MeasureCount> counts = {
      {Tab::Prosec, QStringLiteral("sProsec"), QStringLiteral("FRACCION"), false,
       QStringLiteral("Error al Contar Prosec: ")},
      {Tab::Tlc, QStringLiteral("sTLCS"), QStringLiteral("FRACCION"), false,
       QStringLiteral("Error al Contar TLCS: ")},
      {Tab::Aladi, QStringLiteral("sAladi2"), QStringLiteral("FRACCION"), false,
       QStringLiteral("Error al Contar aladi: ")},
      {Tab::Regulaciones, QStringLiteral("sRegulaciones"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar Regulaciones: ")},
      {Tab::Noms, QStringLiteral("sNoms"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar NOMS: ")},
      {Tab::Cupos, QStringLiteral("sCupos"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar Cupos: ")},
      {Tab::PreciosEst, QStringLiteral("sPreciosEstimados2"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar Precios Estimados: ")},
      {Tab::FracAnterior, QStringLiteral("sFraccionesAnteriores"), QStringLiteral("FRACCIONACTUAL"), false,
       QStringLiteral("Error al Contar Fracciones Anteriores: ")},
      {Tab::ReqPrevio, QStringLiteral("sRequisitoPrevio"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar Requisito Previo: ")},
      {Tab::Rcg, QStringLiteral("sRCG2"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar RCG: ")},
      {Tab::Cuotas, QStringLiteral("sCuotas2"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar Cuotas: ")},
      {Tab::Immex, QStringLiteral("sREIT"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar REIT: ")},
      {Tab::ReglasOrigen, QStringLiteral("sReglasOrigen"), QStringLiteral("FRACCION"), false,
       QStringLiteral("Error al Contar Reglas Origen: ")},
      {Tab::EmpComercial, QStringLiteral("sComercializadora"), QStringLiteral("FRACCION"), true,
       QStringLiteral("Error al Contar Empresa Comercial: ")},
  };
  return counts;
}

// Returns a copy, so the shared table keeps its 14 entries when the older browse's result drops to
// 13.
std::vector<MeasureCount> measureCounts(BrowseVariant variant) {
  std::vector<MeasureCount> counts = measureCounts();
  if (variant == BrowseVariant::Older)
    std::erase_if(counts, [](const MeasureCount& c) { return c.tab == Tab::Noms; });
  return counts;
}

}  // namespace orvek::tariff
