#pragma once

#include <memory>

#include <QString>

#include "platform/result.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/fracciones_model.h"
#include "tariff/line_details.h"

namespace orvek::tariff {

// What the browse shows, as a value that can be kept and given back: the
// current row (by its SYSID and code) and the NICO display flag.
struct TariffBrowseState {
  int sysId = 0;
  QString fraccion;
  bool nicoShown = true;

  bool operator==(const TariffBrowseState&) const = default;
};

// The state and steps of the Mexican tariff browse without its window: the
// main list, the current row, the NICO display flag and the refresh that
// rebuilds the row's details. Belongs to the thread of its runner.
class BrowseFraccionesMexicanasNew {
 public:
  BrowseFraccionesMexicanasNew(StatementRunner& runner, SqlForms forms, FraccionSeleccionada& selected);

  // Reads the main list; on failure the list stays empty.
  Status loadList();
  // Takes the main list read elsewhere (rows of mainListStatement); the
  // first row becomes current without a refresh.
  void setList(TextRows rows);
  FraccionesModel& model() { return model_; }
  const FraccionesModel& model() const { return model_; }

  int currentRow() const { return current_; }
  LineRow currentLine() const { return model_.lineRow(current_); }
  const LineDetails& details() const { return details_; }
  LineDetailsLoader& loader() { return loader_; }

  // Makes `row` current and runs the refresh: the details are rebuilt and the
  // hand-over holds the row's code afterwards. An out-of-range row is ignored.
  const LineDetails& setCurrentRow(int row);
  // The refresh of the current row.
  const LineDetails& refresh();
  // RepositionOnSelectedLine: when the hand-over holds a code, makes the first
  // row with that code current (or the nearest following row), empties the
  // hand-over and refreshes. Returns false when the hand-over was empty.
  bool repositionOnSelectedLine();
  // Positions on a code without emptying the hand-over (after the correlation).
  void positionOn(const QString& code);
  // The row the locator positions on for a typed text.
  int locate(const QString& text) const { return model_.locate(text); }

  bool nicoShown() const { return nicoShown_; }
  void setNicoShown(bool shown) { nicoShown_ = shown; }

  FraccionSeleccionada& selected() { return selected_; }

  TariffBrowseState state() const;
  // Makes the kept row current again (the row with that SYSID, else the
  // first row at or after its code) and refreshes it.
  void restore(const TariffBrowseState& state);

 private:
  StatementRunner& runner_;
  SqlForms forms_;
  FraccionSeleccionada& selected_;
  FraccionesModel model_;
  LineDetailsLoader loader_;
  LineDetails details_;
  int current_ = -1;
  bool nicoShown_ = true;
};

}  // namespace orvek::tariff
