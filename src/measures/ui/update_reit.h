#pragma once

#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

namespace orvek::measures {

// The form "IMMEX": one IMMEX temporary-import requirement with its terms in
// months and its document ("Documentos/IMMEX").
class UpdateReit : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sREIT row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdateReit(const MeasureFormContext& context, int request, data::SysId sysId);

  PanelDocumento* document() const { return document_; }

 private:
  PanelDocumento* document_ = nullptr;
};

}  // namespace orvek::measures
