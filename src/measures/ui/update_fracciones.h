#pragma once

#include <optional>

#include "data/record.h"
#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QTableView;

namespace orvek::measures {

// The form "Form sFracciones": one tariff line with its rates, IVA, ISAN and
// mixed-duty data, the list of its IEPS entries and the history of its import
// rate. A double click on an IEPS entry starts VenObservacionesIEPS for it;
// "Consultar Ley IEPS" starts VentLeyesIEPS; both outlive the form.
class UpdateFracciones : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sFracciones row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdateFracciones(const MeasureFormContext& context, int request, data::SysId sysId);

  QTabWidget* tabs() const { return tabs_; }
  QTableView* iepsList() const { return ieps_; }
  QTableView* historyList() const { return history_; }
  QLabel* iepsTitle() const { return iepsTitle_; }
  QPushButton* lawButton() const { return law_; }
  // Starts VenObservacionesIEPS for the IEPS entry in `row` of the list.
  void openObservation(int row);
  void openLaw();

 protected:
  int responseOnClose() const override;

 private:
  QWidget* buildLineTab(const data::Record& line);
  QWidget* buildHistoryTab();
  void fillIeps(const data::Record& line);
  void fillHistory(const QString& fraccion);

  QString fraccionPunto_;
  QTabWidget* tabs_ = nullptr;
  QTableView* ieps_ = nullptr;
  QTableView* history_ = nullptr;
  QLabel* iepsTitle_ = nullptr;
  QPushButton* law_ = nullptr;
};

}  // namespace orvek::measures
