#pragma once

#include "data/sys_id.h"
#include "measures/measure_views.h"
#include "measures/ui/measure_form.h"

class QTabBar;

namespace orvek::measures {

// The form "Form sRegulaciones" over one non-tariff regulation (UpdateRegulaciones)
// or one NOM requirement (UpdateNoms, the same fields): the regulation and the
// documents of its tabs ("Acuerdo", "FORMATO" or "NOM", "Instrucciones",
// "Criterio", "Regla"), which share one panel. A tab whose document has no
// sDocRegulaciones row is disabled; "Regla" names no document and shows an
// empty panel. A document is read below "Documentos/Regulaciones", in the
// folder of its authority; both names come from data and stay confined there.
// A named document that cannot be shown is reported (file and reason, titled
// "ORVEK"); a tab without a file shows an empty panel and says nothing.
class UpdateRegulaciones : public MeasureForm {
  Q_OBJECT

 public:
  enum class Kind { Regulacion, Nom };

  // Shows the sRegulaciones (or sNoms) row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, Kind kind, int request, data::SysId sysId);

  UpdateRegulaciones(const MeasureFormContext& context, Kind kind, int request, data::SysId sysId);

  QTabBar* documentTabs() const { return documentTabs_; }
  PanelDocumento* document() const { return document_; }
  // Shows the document of tab `tab` (0 to 4).
  void showTabDocument(int tab);

 private:
  RegulationTabs tabs_;
  QTabBar* documentTabs_ = nullptr;
  PanelDocumento* document_ = nullptr;
};

}  // namespace orvek::measures
