#pragma once

#include <vector>

#include <QString>

// The tabs of the Mexican tariff browse's sheet and the rules that decide,
// for the current row's level and code, what its refresh rebuilds.
namespace orvek::tariff {

enum class Tab {
  Fracciones,
  NotasNacionales,
  Prosec,
  Tlc,
  Aladi,
  Regulaciones,
  Cupos,
  PreciosEst,
  FracAnterior,
  ReqPrevio,
  Rcg,
  Cuotas,
  Immex,
  ReglasOrigen,
  EmpComercial,
  Noms,
};
inline constexpr int kTabCount = 16;

// The two Mexican tariff browses: the current one works on the line and its
// NICO and has the NOMs tab and the TIPAT list; the older one works on the
// 8-digit line alone (no NICO condition anywhere), has neither, lists its
// regulations as a list of their own and its treaty grounds in treaty order.
enum class BrowseVariant { Current, Older };

// Caption of a tab as the sheet of the browse shows it.
QString tabTitle(Tab tab, BrowseVariant variant = BrowseVariant::Current);
// Every tab, left to right.
std::vector<Tab> allTabs();
// The tabs of a browse's sheet, left to right (tab i is Tab(i) in both).
std::vector<Tab> tabsOf(BrowseVariant variant);

// What the refresh does for a row, decided from its level and its code
// (trailing blanks removed).
struct RefreshPlan {
  bool details = false;             // legend and head line (every level but 0)
  bool generalInformation = false;  // general information and pictures (8-digit codes)
  bool countMeasures = false;       // counts and statement lists
  std::vector<Tab> disable;         // tabs switched off without a count
};
RefreshPlan refreshPlan(int nivel, const QString& code, BrowseVariant variant = BrowseVariant::Current);

// Whether the legend's national-notes step runs a count for the code (4 to 8
// characters); otherwise the tab is disabled without a statement.
bool notesCountApplies(const QString& code);

// One count of `CountMeasures`: the tab it decides, the table and the column
// compared with the line code, whether the row's NICO is compared as well, and
// the prefix of the message when the statement fails.
struct MeasureCount {
  Tab tab;
  QString table;
  QString lineColumn;
  bool byNico;
  QString errorPrefix;
};
// The counts in the order they run.
const std::vector<MeasureCount>& measureCounts();
// The counts a browse runs (the older one has no NOMs tab).
std::vector<MeasureCount> measureCounts(BrowseVariant variant);

}  // namespace orvek::tariff
