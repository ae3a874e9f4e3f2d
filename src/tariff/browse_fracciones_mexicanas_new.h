#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "data/sys_id.h"
#include "platform/result.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/fracciones_model.h"
#include "tariff/line_details.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

// What the browse shows, as a value that can be kept and given back: the
// current row (by its SYSID and code) and the NICO display flag.
struct TariffBrowseState {
  data::SysId sysId = 0;
  QString fraccion;
  bool nicoShown = true;

  bool operator==(const TariffBrowseState&) const = default;
};

// The state and steps of the Mexican tariff browse without its window: the
// main list, the current row, the NICO display flag and the refresh that
// rebuilds the row's details. Belongs to the thread of its runner.
class BrowseFraccionesMexicanasNew {
 public:
  BrowseFraccionesMexicanasNew(statements::StatementRunner& runner, data::SqlForms forms,
                               FraccionSeleccionada& selected);

  // Reads the main list (again). A failed read leaves the list and the current
  // row as they were and returns the message for the user: "Error al listar
  // fracciones: " and the driver's words.
  Status loadList();
  // Takes the main list read elsewhere (rows of mainListStatement); the
  // first row becomes current without a refresh.
  void setList(statements::TextRows rows);
  FraccionesModel& model() { return model_; }
  const FraccionesModel& model() const { return model_; }

  int currentRow() const { return current_; }
  LineRow currentLine() const { return model_.lineRow(current_); }
  const LineDetails& details() const { return details_; }
  LineDetailsLoader& loader() { return loader_; }

  // Makes `row` current and hands its code over, without reading its details
  // (a window reads them in the background and gives them with setDetails).
  // False for an out-of-range row, which is ignored.
  bool selectRow(int row);
  // Makes `row` current and runs the refresh: the details are rebuilt and the
  // hand-over holds the row's code afterwards. An out-of-range row is ignored.
  const LineDetails& setCurrentRow(int row);
  // The refresh of the current row.
  const LineDetails& refresh();
  // The details of the current row, read elsewhere.
  void setDetails(LineDetails details) { details_ = std::move(details); }
  // RepositionOnSelectedLine's first step: when the hand-over holds a code,
  // empties it and returns the first row with that code (or the nearest
  // following row; -1 for an empty list); nothing when the hand-over was empty.
  std::optional<int> takeHandedOverRow();
  // RepositionOnSelectedLine: takeHandedOverRow, then the row becomes current
  // and is refreshed. Returns false when the hand-over was empty.
  bool repositionOnSelectedLine();
  // The row a code positions on without emptying the hand-over (after the correlation).
  int rowOf(const QString& code) const { return model_.locate(rtrim(code)); }
  // Positions on a code without emptying the hand-over, and refreshes.
  void positionOn(const QString& code);
  // The row with that SYSID, or -1.
  int rowOfSysId(data::SysId sysId) const;
  // Takes a row of the main list read again (after a form changed it): the
  // row with that SYSID is replaced, or removed when `fresh` is empty. Returns
  // false when the row's code changed, so that its place in key order may
  // have moved and the whole list must be read again; the list is then left
  // as it was.
  bool takeRereadRow(data::SysId sysId, const std::optional<QStringList>& fresh);
  // A second start while this browse is open: the new window would stand on
  // the handed-over line and close again, leaving in the hand-over the code of
  // the row it stood on; this browse keeps its own row.
  void takeHandOverOfSecondStart();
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
  statements::StatementRunner& runner_;
  data::SqlForms forms_;
  FraccionSeleccionada& selected_;
  FraccionesModel model_;
  LineDetailsLoader loader_;
  LineDetails details_;
  int current_ = -1;
  bool nicoShown_ = true;
};

}  // namespace orvek::tariff
