#pragma once

#include <functional>
#include <map>

#include <QString>

#include "data/sys_id.h"
#include "kits/forms/window_codes.h"

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::tariff {

// What a form or viewer that a tariff browse opens is called with: the request
// code, the SYSID of the row (for number 1, of the sFracciones row), the
// browse's data context, which the form shares and reads its row from, and the
// browse's window, over which the form is modal. The browse waits until the
// form returns. `context` and `parent` outlive the call.
struct FormCall {
  int request = forms::RequestNone;
  data::SysId sysId = 0;
  data::DataContext* context = nullptr;
  QWidget* parent = nullptr;
};

// The numbered update procedures of a tariff browse (1 UpdateFracciones,
// 2 UpdateCupos, ... 9 UpdateEmpComercial) and the viewers its lists open.
// A procedure returns the response. An unset entry opens nothing.
struct UpdateDispatch {
  using Procedure = std::function<int(const FormCall& call)>;
  using Viewer = std::function<void(const FormCall& call)>;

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
  int run(int number, const FormCall& call, int browseRequest) const;
};

}  // namespace orvek::tariff
