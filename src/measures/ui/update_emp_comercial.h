#pragma once

#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

class QTabWidget;

namespace orvek::measures {

// The form "Empresa Comercial": the trading-company and border-region rates
// of a line ("Ex." for none) and two fixed documents of "Documentos/Empresa
// Comercial"; the quick search searches the document tab shown (on the
// "General" tab, the procedures).
class UpdateEmpComercial : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sComercializadora row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdateEmpComercial(const MeasureFormContext& context, int request, data::SysId sysId);

  QTabWidget* tabs() const { return tabs_; }
  PanelDocumento* decree() const { return decree_; }
  PanelDocumento* procedures() const { return procedures_; }
  QPushButton* searchButton() const { return search_; }
  // The panel the quick search acts on.
  PanelDocumento* searchTarget() const;

 private:
  QTabWidget* tabs_ = nullptr;
  PanelDocumento* decree_ = nullptr;
  PanelDocumento* procedures_ = nullptr;
  QPushButton* search_ = nullptr;
};

}  // namespace orvek::measures
