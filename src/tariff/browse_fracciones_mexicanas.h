#pragma once

#include <optional>

#include <QString>

#include "tariff/fraccion_seleccionada.h"
#include "tariff/fracciones_model.h"
#include "tariff/line_details.h"

namespace orvek::tariff {

// The older browse's timer refresh as a counter of timer ticks: a change of
// the highlighted row sets it to 1, every tick adds 1, and at 3 it goes back
// to 0 and the refresh test is due. The detail area thus follows the list on
// the second tick after the last change, never while the row changes at
// every tick, and otherwise re-tests every third tick. Pure; the window
// drives it from a timer of 40 ms.
class RefreshDebounce {
 public:
  static constexpr int kTickMilliseconds = 40;

  void changed() { counter_ = 1; }
  // One tick; true when the refresh test is due.
  bool tick();
  int counter() const { return counter_; }

 private:
  int counter_ = 1;
};

// The state and steps of the older Mexican tariff browse without its window:
// the main list (every sFracciones row in key order), the highlighted row and
// the line whose details are shown. The hand-over is this browse's memory of
// the refreshed line: the refresh runs only when the highlighted row's code
// differs from it and writes the code into it. Belongs to the GUI thread.
class BrowseFraccionesMexicanas {
 public:
  explicit BrowseFraccionesMexicanas(FraccionSeleccionada& selected);

  // Takes the main list (rows of mainListStatement); the first row becomes
  // highlighted, nothing is refreshed.
  void setList(statements::TextRows rows);
  FraccionesModel& model() { return model_; }
  const FraccionesModel& model() const { return model_; }

  int currentRow() const { return current_; }
  // The highlighted row as the older browse refreshes it (no NICO).
  LineRow currentLine() const;
  // Highlights `row` and restarts the debounce; false for an out-of-range row.
  bool selectRow(int row);
  RefreshDebounce& debounce() { return debounce_; }

  // The refresh test: whether the highlighted row's code differs from the
  // hand-over.
  bool refreshDue() const;
  // The refresh routine's start: when due, the hand-over takes the
  // highlighted row's code and the row to read the details of is returned.
  std::optional<LineRow> beginRefresh();
  // The reposition routine's first step: when the hand-over holds a code, it
  // is emptied and the first row at or after it is returned (-1 for an empty
  // list); nothing when the hand-over was empty.
  std::optional<int> takeHandedOverRow();
  // A second start while this browse is open: the new window would stand on
  // the handed-over line and close, leaving that row's code in the hand-over.
  void takeHandOverOfSecondStart();
  // The row the locator positions on for a typed text.
  int locate(const QString& text) const { return model_.locate(text); }

  // The details of the last refresh, and its line.
  const LineDetails& details() const { return details_; }
  const std::optional<LineRow>& shownLine() const { return shownLine_; }
  void setDetails(const LineRow& line, LineDetails details);

  FraccionSeleccionada& selected() { return selected_; }

 private:
  FraccionSeleccionada& selected_;
  FraccionesModel model_;
  RefreshDebounce debounce_;
  int current_ = -1;
  std::optional<LineRow> shownLine_;
  LineDetails details_;
};

}  // namespace orvek::tariff
