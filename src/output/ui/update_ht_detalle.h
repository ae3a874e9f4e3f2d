#pragma once

#include <optional>

#include <QDialog>

#include "kits/forms/ui/key_entry.h"
#include "output/ui/worksheet_window_context.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvek::platform {
class FieldHistory;
}

namespace orvek::output {

// "Detalle Hoja de Trabajo.": one line of a work sheet (sHTDetalles) on the
// record buffer of the catalogue's data context. On insert the line takes the
// sheet's company and, on "&Aceptar", the next LINEA of the sheet and company.
// Called modally by the sheet form on the GUI thread.
class UpdateHTDetalle : public QDialog {
  Q_OBJECT

 public:
  enum Request { Insert = 1, Change = 2, Delete = 3 };
  static constexpr int kCompleted = 1;
  static constexpr int kCancelled = 2;
  static constexpr const char* kProcedure = "UpdateHTDetalle";

  // Insert: a new line of sheet `folio`. Change: the line the caller read into
  // the sHTDetalles buffer (`folio` is its sheet). Delete: asks the data
  // layer's delete confirmation and deletes the buffer's line, showing no
  // window. Returns the response.
  static int run(const WorksheetWindowContext& context, Request request, const QString& folio,
                 QWidget* parent = nullptr);

  UpdateHTDetalle(const WorksheetWindowContext& context, Request request, const QString& folio,
                  QWidget* parent = nullptr);
  ~UpdateHTDetalle() override;

  // "&Aceptar": the line checks, then the line is stored; true when stored and
  // the form closed.
  bool save();
  // "..." of the tariff line: the picker on the entry's line.
  void pickTariffLine();
  int response() const { return response_; }

  QLineEdit* folioEdit() const { return folio_; }
  QLineEdit* lineaEdit() const { return linea_; }
  QLabel* lineaLabel() const { return lineaLabel_; }
  QLineEdit* empresaEdit() const { return empresa_; }
  QLabel* companyName() const { return companyName_; }
  QLineEdit* fraccionEdit() const { return fraccion_; }
  QPushButton* fraccionButton() const { return fraccionButton_; }
  QPlainTextEdit* observacionesEdit() const { return observaciones_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void fraccionLeft();

  const WorksheetWindowContext& context_;
  Request request_;
  int response_ = kCancelled;
  bool open_ = false;
  platform::FieldHistory* history_ = nullptr;
  QLineEdit* folio_ = nullptr;
  QLabel* lineaLabel_ = nullptr;
  QLineEdit* linea_ = nullptr;
  QLineEdit* empresa_ = nullptr;
  QLabel* companyName_ = nullptr;
  QLineEdit* fraccion_ = nullptr;
  QPushButton* fraccionButton_ = nullptr;
  QPlainTextEdit* observaciones_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::optional<forms::KeyEntry> lineKey_;
};

}  // namespace orvek::output
