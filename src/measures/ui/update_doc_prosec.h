#pragma once

#include <QDialog>

#include "data/sys_id.h"
#include "measures/ui/viewer_context.h"

class QLabel;
class QPushButton;

namespace orvek::measures {

class PanelDocumento;

// One row of sDocProsec, as the publications list holds it.
struct ProsecPublication {
  data::SysId sysId = 0;
  int fecha = 0;  // day number
  QString nota;
  QString archivo;
};

// "Publicación": the document of one PROSEC publication ("Documentos\Prosec\" +
// ARCHIVO) in a document panel, with its full path below it. Every field is
// read-only: "&Aceptar" completes the request with the row unchanged (on a view
// request it only closes), "Salir" cancels. Called modally on VentProsec's thread.
class UpdateDocProsec : public QDialog {
  Q_OBJECT

 public:
  UpdateDocProsec(ViewerContext context, int request, ProsecPublication publication,
                  QWidget* parent = nullptr);

  // Runs the form modally; returns the response (tariff::ResponseCompleted or ResponseCancelled).
  static int run(const ViewerContext& context, int request, const ProsecPublication& publication,
                 QWidget* parent = nullptr);

  int response() const { return response_; }
  PanelDocumento* panel() const { return panel_; }
  QLabel* fileName() const { return fileName_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* exitButton() const { return exit_; }

 private:
  ViewerContext context_;
  int request_;
  int response_;
  PanelDocumento* panel_ = nullptr;
  QLabel* fileName_ = nullptr;  // LOC:FILENAME
  QPushButton* accept_ = nullptr;
  QPushButton* exit_ = nullptr;
};

}  // namespace orvek::measures
