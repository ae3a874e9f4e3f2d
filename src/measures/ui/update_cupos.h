#pragma once

#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

class QTabWidget;

namespace orvek::measures {

// The form "Cupos": one import or export quota with its country and the
// agreement document of its number ("Documentos/Cupos").
class UpdateCupos : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sCupos row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdateCupos(const MeasureFormContext& context, int request, data::SysId sysId);

  QTabWidget* tabs() const { return tabs_; }
  PanelDocumento* document() const { return document_; }

 private:
  QTabWidget* tabs_ = nullptr;
  PanelDocumento* document_ = nullptr;
};

}  // namespace orvek::measures
