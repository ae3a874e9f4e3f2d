#pragma once

#include <QWidget>

#include "measures/law_documents.h"
#include "measures/ui/viewer_context.h"

class QPushButton;

namespace orvek::measures {

class PanelDocumento;

// The viewer of one fixed document: VentIndice ("INDICE", the national notes),
// VentReglasdeEconomia ("Reglas de Economía") and VentIMMEX ("Decreto IMMEX"). A
// started window; writes nothing. GUI thread only.
class FixedDocumentViewer : public QWidget {
  Q_OBJECT

 public:
  FixedDocumentViewer(ViewerContext context, FixedDocument document, QWidget* parent = nullptr);

  PanelDocumento* panel() const { return panel_; }
  QPushButton* exitButton() const { return exit_; }

 private:
  ViewerContext context_;
  PanelDocumento* panel_ = nullptr;
  QPushButton* exit_ = nullptr;
};

}  // namespace orvek::measures
