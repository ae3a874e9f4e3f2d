#pragma once

#include <optional>
#include <vector>

#include <QDialog>
#include <QList>

#include "kits/forms/ui/key_entry.h"
#include "output/ui/worksheet_window_context.h"
#include "output/worksheet_export.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace orvek::platform {
class FieldHistory;
}

namespace orvek::output {

// "Hoja de Trabajo": the header of a work sheet (date, company, the ten kinds
// of legends) and its lines. A new sheet is numbered and stored when its first
// line is added (the user agrees to save the header); from then on lines are
// stored at once, and "&Aceptar" stores the header (a sheet needs one line at
// least). Called modally by the catalogue on its data context; GUI thread.
class UpdatesHojasTrabajo : public QDialog {
  Q_OBJECT

 public:
  enum Request { Insert = 1, Change = 2 };
  static constexpr int kCompleted = 1;
  static constexpr int kCancelled = 2;
  static constexpr const char* kProcedure = "UpdatesHojasTrabajo";
  // The line list's columns.
  enum LineColumn { Linea, Fraccion, Observaciones, Folio, ClaveEmpresa };

  // Change: `folio` names the stored sheet.
  UpdatesHojasTrabajo(const WorksheetWindowContext& context, Request request, const QString& folio = {},
                      QWidget* parent = nullptr);
  ~UpdatesHojasTrabajo() override;

  // "&Aceptar": true when the header was stored and the form closed.
  bool save();
  // The line list's "&Nuevo", "&Editar" and "&Borrar"; true when a line was stored or deleted.
  bool addLine();
  bool editLine();
  bool deleteLine();
  // The company lookup button: the picker on the entry's key.
  void pickCompany();

  int response() const { return response_; }
  Request request() const { return request_; }
  // The folio of the stored sheet (empty while it is not stored).
  const QString& folio() const { return folio_; }
  // The header as the form shows it.
  WorksheetHeader header() const;

  QTabWidget* tabs() const { return tabs_; }
  QLabel* folioLabel() const { return folioLabel_; }
  QLineEdit* folioEdit() const { return folioEdit_; }
  QLineEdit* fechaEdit() const { return fecha_; }
  QLineEdit* empresaEdit() const { return empresa_; }
  QPushButton* empresaButton() const { return empresaButton_; }
  QLabel* companyName() const { return companyName_; }
  // The ten tick boxes in the order they stand on the form.
  const QList<QCheckBox*>& flagBoxes() const { return boxes_; }
  QTableWidget* lines() const { return lines_; }
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* newLineButton() const { return newLine_; }
  QPushButton* editLineButton() const { return editLine_; }
  QPushButton* deleteLineButton() const { return deleteLine_; }

 private:
  void build();
  void empresaLeft();
  void showCompanyName();
  void reloadLines(int keepLinea = 0);
  // Reads the highlighted line into the sHTDetalles buffer.
  bool readCurrentLine();
  // Steps 1 to 4 of adding a line: the company checked, the header stored
  // (asked) or moved to the company. False: no line form.
  bool readyForLine();

  const WorksheetWindowContext& context_;
  Request request_;
  int response_ = kCancelled;
  QString folio_;
  int fecha_day_ = 0;
  platform::FieldHistory* history_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QLabel* heading_ = nullptr;
  QLabel* folioLabel_ = nullptr;
  QLineEdit* folioEdit_ = nullptr;
  QLineEdit* fecha_ = nullptr;
  QLineEdit* empresa_ = nullptr;
  QPushButton* empresaButton_ = nullptr;
  QLabel* companyName_ = nullptr;
  QList<QCheckBox*> boxes_;
  std::vector<QCheckBox*> byFlag_;  // the boxes in flag (stored) order
  QTableWidget* lines_ = nullptr;
  std::vector<WorksheetLine> lineRows_;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* newLine_ = nullptr;
  QPushButton* editLine_ = nullptr;
  QPushButton* deleteLine_ = nullptr;
  std::optional<forms::KeyEntry> companyKey_;
};

}  // namespace orvek::output
