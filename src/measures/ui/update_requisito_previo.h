#pragma once

#include <array>

#include "data/sys_id.h"
#include "measures/ui/measure_form.h"

class QTabBar;
class QTabWidget;

namespace orvek::measures {

// The form "Form sRequisitoPrevio": one prior-permit requirement with its
// general texts, its history (a tab only when it has one) and four documents
// (agreement, criterion, form, instructions) that share one panel; a document
// tab whose number has no sDocRequisitoPrevio row is disabled. It opens where
// its layout places it.
class UpdateRequisitoPrevio : public MeasureForm {
  Q_OBJECT

 public:
  // Shows the sRequisitoPrevio row `sysId` and returns the response.
  static int run(const MeasureFormContext& context, int request, data::SysId sysId);

  UpdateRequisitoPrevio(const MeasureFormContext& context, int request, data::SysId sysId);

  QTabWidget* tabs() const { return tabs_; }
  QTabBar* documentTabs() const { return documentTabs_; }
  PanelDocumento* document() const { return document_; }

 private:
  void showTabDocument(int tab);

  std::array<int, 4> numbers_{};
  QTabWidget* tabs_ = nullptr;
  QTabBar* documentTabs_ = nullptr;
  PanelDocumento* document_ = nullptr;
};

}  // namespace orvek::measures
