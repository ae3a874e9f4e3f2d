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

// Caption of a tab as the sheet shows it.
QString tabTitle(Tab tab);
// Every tab, left to right.
std::vector<Tab> allTabs();

// What the refresh does for a row, decided from its level and its code
// (trailing blanks removed).
struct RefreshPlan {
  bool details = false;             // legend and head line (every level but 0)
  bool generalInformation = false;  // general information and pictures (8-digit codes)
  bool countMeasures = false;       // counts and statement lists
  std::vector<Tab> disable;         // tabs switched off without a count
};
RefreshPlan refreshPlan(int nivel, const QString& code);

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

}  // namespace orvek::tariff
