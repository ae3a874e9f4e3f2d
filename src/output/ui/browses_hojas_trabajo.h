#pragma once

#include <vector>

#include <QWidget>

#include "output/ui/worksheet_window_context.h"
#include "output/worksheet_export.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvek::output {

// "Catalogo de Hojas de Trabajo": every work sheet in folio order with its
// company and date; the sheet form ("&Nuevo", "&Editar"), the deletion of a
// sheet with its lines, the report ("Imprimir") and the CSV export ("   CSV").
// Started from "Herramientas" > "Hojas de Trabajo" on a data context of its
// own, which its forms and pickers share. GUI thread.
class BrowsesHojasTrabajo : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kProcedure = "BrowsesHojasTrabajo";
  enum Column { Folio, ClaveEmpresa, Fecha };

  explicit BrowsesHojasTrabajo(WorksheetWindowContext context, QWidget* parent = nullptr);
  ~BrowsesHojasTrabajo() override;

  // Reads the list again, standing on `folio` when given (else on the row it stood on).
  void refresh(const QString& folio = {});
  bool insertSheet();
  bool editSheet();
  // Asks, then deletes the highlighted sheet and its lines together.
  bool deleteSheet();
  void printSheet();
  // Writes the highlighted sheet as CSV to the file the save dialog gives and
  // opens it; the file written, empty when nothing was written.
  QString exportCsv();

  // The clock of the catalogue and its forms (today's date).
  void setClock(std::function<QDate()> today) { context_.today = std::move(today); }

  // The highlighted sheet (a blank folio when none).
  WorksheetHeader current() const;
  const WorksheetWindowContext& context() const { return context_; }
  QTableWidget* list() const { return list_; }
  QLineEdit* locator() const { return locator_; }
  QPushButton* chooseButton() const { return choose_; }
  QPushButton* newButton() const { return new_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* csvButton() const { return csv_; }
  QPushButton* closeButton() const { return close_; }

 private:
  int locate(const QString& text) const;

  WorksheetWindowContext context_;
  std::vector<WorksheetHeader> sheets_;
  QTableWidget* list_ = nullptr;
  QLineEdit* locator_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* csv_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace orvek::output
