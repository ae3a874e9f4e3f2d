#pragma once

#include <memory>

#include <QWidget>

#include "quotation/sat_catalogues.h"
#include "quotation/sat_rows_model.h"
#include "quotation/ui/quotation_window_context.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvek::quotation {

// VentProductosServicios, VentMaterialesPeligrosos and VentEmbalajes: a
// read-only list of one SAT catalogue with a "Buscar:" search on its
// description. The product and service catalogue lists the division rows of
// the kind chosen in "Tipo:" and opens a division's items (VentProductosItems,
// on the same data context) on double click or Enter. GUI thread.
class SatCatalogueWindow : public QWidget {
  Q_OBJECT

 public:
  SatCatalogueWindow(SatCatalogue catalogue, QuotationWindowContext context, QWidget* parent = nullptr);
  ~SatCatalogueWindow() override;

  const SatCatalogueDef& definition() const { return def_; }
  QTableView* list() const { return list_; }
  SatRowsModel* model() const { return model_; }
  QLineEdit* searchEntry() const { return search_; }
  QComboBox* kindChoice() const { return kind_; }  // null outside the product catalogue
  QPushButton* closeButton() const { return close_; }

  // Lists the rows of the search text (and kind), as accepting "Buscar:" does.
  void search();

 private:
  // Lists `view`; a refused restriction is shown with its condition and the
  // list shows the whole table instead.
  void display(const SatView& view);
  void chooseKind();
  void sortBy(int column);
  void openItems();

  const SatCatalogueDef& def_;
  QuotationWindowContext context_;
  std::shared_ptr<statements::StatementRunner> runner_;
  SatRowsModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QLineEdit* search_ = nullptr;
  QComboBox* kind_ = nullptr;
  QPushButton* close_ = nullptr;
  QString searched_;
};

}  // namespace orvek::quotation
