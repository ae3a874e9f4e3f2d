#pragma once

#include <vector>

#include "data/record.h"
#include "data/rules/estimated_price_rules.h"
#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

class QListWidget;
class QTabWidget;
class QTableView;

namespace orvek::measures {

// The form "Precios Estimados": one estimated reference price with its
// earlier prices, its resolution and rule documents ("Documentos/Precios
// Estimados", one panel each) and, for a line with vehicle brands, the price
// table by brand, model and model-year age ("Anexo 2"). "&Abrir Archivo",
// "&Guardar", Ctrl+A and Ctrl+G act on the rule document; "&Abrir Archivo"
// then ends the form as "&Aceptar" does elsewhere.
class UpdatePreciosEstimados : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sPreciosEstimados2 row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdatePreciosEstimados(const MeasureFormContext& context, int request, data::SysId sysId);

  QTabWidget* tabs() const { return tabs_; }
  QTableView* historyList() const { return history_; }
  PanelDocumento* resolution() const { return resolution_; }
  PanelDocumento* rule() const { return rule_; }
  QListWidget* brands() const { return brands_; }
  QTableView* cars() const { return cars_; }
  QTableView* trucks() const { return trucks_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* saveButton() const { return save_; }
  // Fills the model lists for the brand in `row` of the brand list.
  void chooseBrand(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildPriceTab(const data::Record& row);
  QWidget* buildAnnexTab();
  void fillAnnex();
  void showModels();
  QTableView* modelList(const QString& name);
  void fillModels(QTableView* list, const std::vector<data::rules::VehicleModel>& models);

  QString fraccion_;
  QStringList brandNames_;
  std::vector<data::rules::VehicleModel> models_;
  QTabWidget* tabs_ = nullptr;
  QTableView* history_ = nullptr;
  PanelDocumento* resolution_ = nullptr;
  PanelDocumento* rule_ = nullptr;
  QListWidget* brands_ = nullptr;
  QTableView* cars_ = nullptr;
  QTableView* trucks_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* save_ = nullptr;
  int annexTab_ = -1;
};

}  // namespace orvek::measures
