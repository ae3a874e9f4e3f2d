#pragma once

#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

namespace orvek::measures {

// The window "Aladi": one ALADI preference of the selected line, the
// ad-valorem rate that results from it and the agreement's document
// ("Documentos/Aladi"). It opens where its layout places it.
class VentMostrarAladi : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sAladi2 row `sysId`; `selectedLine` is the line the browse
  // keeps as its current one (the title names it). Returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId,
                 const QString& selectedLine);

  VentMostrarAladi(const MeasureFormContext& context, int request, data::SysId sysId,
                   const QString& selectedLine);

  PanelDocumento* document() const { return document_; }

 protected:
  int responseOnClose() const override;
  int responseOnCancel() const override;

 private:
  PanelDocumento* document_ = nullptr;
};

}  // namespace orvek::measures
