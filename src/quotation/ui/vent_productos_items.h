#pragma once

#include <memory>

#include <QDialog>

#include "quotation/sat_rows_model.h"
#include "quotation/ui/quotation_window_context.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace orvek::quotation {

// "Producto / Servicios": the item rows of one division of the product and
// service catalogue, of one kind ("Producto" or "Servicio"). Typing in
// "Buscar:" moves to the first row at or after the text in the list's order
// (the column chosen with a heading, SYSID at first); it never filters.
// Called modally on the caller's data context. GUI thread.
class VentProductosItems : public QDialog {
  Q_OBJECT

 public:
  // Opens the list of the division's items and returns when it is closed.
  static void run(const QuotationWindowContext& context, const QString& kind, const QString& division,
                  QWidget* parent = nullptr);

  VentProductosItems(QuotationWindowContext context, const QString& kind, const QString& division,
                     QWidget* parent = nullptr);
  ~VentProductosItems() override;

  QTableView* list() const { return list_; }
  SatRowsModel* model() const { return model_; }
  QLineEdit* searchEntry() const { return search_; }
  QPushButton* closeButton() const { return close_; }

  // Makes the first row at or after `text` current.
  void locate(const QString& text);

 private:
  void display(const SatView& view);
  void sortBy(int column);

  QuotationWindowContext context_;
  std::shared_ptr<statements::StatementRunner> runner_;
  SatRowsModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QLineEdit* search_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace orvek::quotation
