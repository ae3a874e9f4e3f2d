#pragma once

#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

namespace orvek::measures {

// The window "Fundamento": the legal basis of one free-trade-treaty
// preference of the selected line. No document.
class VentMostrarFundamento : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sFundamentosTLC row `sysId`; `selectedLine` is the line the
  // browse keeps as its current one (the title names it). Returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId,
                 const QString& selectedLine);

  VentMostrarFundamento(const MeasureFormContext& context, int request, data::SysId sysId,
                        const QString& selectedLine);

 protected:
  int responseOnClose() const override;
  int responseOnCancel() const override;
};

}  // namespace orvek::measures
