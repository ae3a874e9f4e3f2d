#pragma once

#include <vector>

#include "data/sys_id.h"
#include "measures/measure_reads.h"
#include "measures/ui/measure_form.h"

class QTabWidget;
class QTableView;

namespace orvek::measures {

// The form "Reglas de Origen": the rules of origin of a tariff line (a list by
// range; choosing one shows its notes and rule), the line's chapter and
// section, and the row's document ("Documentos/Reglas Origen").
class UpdateReglasOrigen : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sReglasOrigen row `sysId` with the rules of its line and
  // returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdateReglasOrigen(const MeasureFormContext& context, int request, data::SysId sysId);

  QTabWidget* tabs() const { return tabs_; }
  QTableView* rulesList() const { return rules_; }
  PanelDocumento* document() const { return document_; }
  // Shows the rule in `row` of the list in the fields.
  void chooseRule(int row);

 private:
  std::vector<OriginRule> lineRules_;
  QTabWidget* tabs_ = nullptr;
  QTableView* rules_ = nullptr;
  PanelDocumento* document_ = nullptr;
};

}  // namespace orvek::measures
