#pragma once

#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

class QTabWidget;

namespace orvek::measures {

// The form "Form sCuotas2": one countervailing duty, in dollars (with its
// currency) or in percent, and its resolution ("Documentos/Cuotas
// Compensatorias", a tab enabled only when the duty names one).
class UpdateCuotas : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sCuotas2 row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdateCuotas(const MeasureFormContext& context, int request, data::SysId sysId);

  QTabWidget* tabs() const { return tabs_; }
  PanelDocumento* resolution() const { return resolution_; }

 private:
  QTabWidget* tabs_ = nullptr;
  PanelDocumento* resolution_ = nullptr;
};

}  // namespace orvek::measures
