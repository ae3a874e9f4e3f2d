#pragma once

#include <QWidget>

#include "measures/ui/measure_form_context.h"

namespace orvek::measures {

class PanelDocumento;

// The window "Ley de IEPS": the IEPS law "Documentos/Leyes/Ley del IEPS.rtf"
// in a document panel with "&Guardar" and "&Abrir". A started window, several
// at once. GUI thread.
class VentLeyesIEPS : public QWidget {
  Q_OBJECT

 public:
  static VentLeyesIEPS* start(const MeasureFormContext& context);

  PanelDocumento* panel() const { return panel_; }

 private:
  VentLeyesIEPS();

  PanelDocumento* panel_ = nullptr;
};

}  // namespace orvek::measures
