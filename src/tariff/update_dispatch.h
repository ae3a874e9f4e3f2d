#pragma once

#include <functional>
#include <map>

#include <QString>

#include "tariff/window_codes.h"

class QWidget;

namespace orvek::tariff {

// The numbered update procedures of a tariff browse (1 UpdateFracciones,
// 2 UpdateCupos, ... 9 UpdateEmpComercial) and the viewers its lists open.
// A procedure gets the request code and the SYSID of the row (for number 1,
// the SYSID of the sFracciones row) and returns the response. An unset entry
// opens nothing.
struct UpdateDispatch {
  using Procedure = std::function<int(int request, int sysId)>;
  using Viewer = std::function<void(int sysId)>;

  std::map<int, Procedure> procedures;
  Viewer regulationForm;  // UpdateRegulaciones
  Viewer nomForm;         // UpdateNoms
  Viewer groundViewer;    // VentMostrarFundamento
  Viewer aladiViewer;     // VentMostrarAladi
  // VentMostrarCapSecNotaExp, called modally over `parent` with the kind of
  // document ("Capitulo", "Nota") and the browse's dotted code for its title;
  // the line itself is in the selected-line hand-over.
  std::function<void(QWidget* parent, const QString& word, const QString& fraccionPunto)> documentViewer;

  bool has(int number) const { return procedures.count(number) != 0 && procedures.at(number); }
  // True when nothing at all can be opened (no procedure and no viewer).
  bool empty() const;
  // Runs procedure `number`: ResponseCancelled without opening anything when
  // the browse itself was opened to view, or when the number has no procedure.
  int run(int number, int request, int browseRequest, int sysId) const;
};

}  // namespace orvek::tariff
