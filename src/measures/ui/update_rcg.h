#pragma once

#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

class QPlainTextEdit;
class QTabWidget;

namespace orvek::measures {

// The form "RCG": one entry of an annex of the general foreign-trade rules,
// with its legend and, when it names one, its criterion document ("Documentos/
// Anexos RCG", a Word file). No search, open or save buttons.
class UpdateRCG : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sRCG2 row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdateRCG(const MeasureFormContext& context, int request, data::SysId sysId);

  QTabWidget* tabs() const { return tabs_; }
  QPlainTextEdit* legend() const { return legend_; }
  PanelDocumento* criterion() const { return criterion_; }

 private:
  QTabWidget* tabs_ = nullptr;
  QPlainTextEdit* legend_ = nullptr;
  PanelDocumento* criterion_ = nullptr;
};

}  // namespace orvek::measures
