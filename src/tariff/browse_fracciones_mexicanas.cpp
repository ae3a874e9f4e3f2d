/*
 * Holds the list, the highlighted row and the debounce that spaces out refreshes. selectRow
 * restarts the debounce, beginRefresh hands out the line to read, and setDetails stores the result
 * together with its line. The shared hand-over links these steps: refreshDue compares the
 * highlighted code with it, so emptying it makes a row with a code due again.
 */
#include "tariff/browse_fracciones_mexicanas.h"

#include "tariff/tariff_texts.h"

namespace orvek::tariff {

bool RefreshDebounce::tick() {
  // After a row change the counter is 1, so the ticks give 2 (false) and 3 (true, back to 0).
  if (++counter_ < 3) return false;
  counter_ = 0;
  return true;
}

BrowseFraccionesMexicanas::BrowseFraccionesMexicanas(FraccionSeleccionada& selected) : selected_(selected) {}

void BrowseFraccionesMexicanas::setList(statements::TextRows rows) {
  model_.setRows(std::move(rows));
  current_ = model_.size() > 0 ? 0 : -1;
}

LineRow BrowseFraccionesMexicanas::currentLine() const {
  LineRow line = model_.lineRow(current_);
  line.nico.clear();
  line.variant = BrowseVariant::Older;
  return line;
}

bool BrowseFraccionesMexicanas::selectRow(int row) {
  if (row < 0 || row >= model_.size()) return false;
  current_ = row;
  debounce_.changed();
  return true;
}

bool BrowseFraccionesMexicanas::refreshDue() const {
  return current_ >= 0 && currentLine().fraccion != rtrim(selected_.value());
}

std::optional<LineRow> BrowseFraccionesMexicanas::beginRefresh() {
  if (!refreshDue()) return std::nullopt;
  const LineRow line = currentLine();
  // Written before the details are read, so that a later refreshDue on this row finds its code
  // already there.
  selected_.set(line.fraccion);
  return line;
}

std::optional<int> BrowseFraccionesMexicanas::takeHandedOverRow() {
  if (selected_.isEmpty()) return std::nullopt;
  return model_.locate(rtrim(selected_.take()));
}

void BrowseFraccionesMexicanas::takeHandOverOfSecondStart() {
  if (selected_.isEmpty()) return;
  const int row = model_.locate(rtrim(selected_.take()));
  // An empty list gives -1, and the hand-over then stays empty.
  if (row >= 0) selected_.set(model_.lineRow(row).fraccion);
}

void BrowseFraccionesMexicanas::setDetails(const LineRow& line, LineDetails details) {
  shownLine_ = line;
  details_ = std::move(details);
}

}  // namespace orvek::tariff
