/*
 * Shows one sRCG2 record with a legend tab and a criterion tab. annexEntryView derives the legend
 * text and the criterion file name from the row, and that file name decides whether the second tab
 * is visible and whether a document is loaded.
 */
#include "measures/ui/update_rcg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"
#include "measures/measure_views.h"
#include "measures/ui/panel_documento.h"

namespace orvek::measures {

int UpdateRCG::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  UpdateRCG form(context, request, sysId);
  return form.showModal();
}

UpdateRCG::UpdateRCG(const MeasureFormContext& context, int request, data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdateRCG")) {
  setWindowTitle(measureFormTitle(request, kTitleRcg));
  const QString label = QStringLiteral("sRCG2");
  // A missing row is replaced by an empty record of the same table, so the code below needs no
  // separate case; the table must be in the dictionary.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };
  const AnnexEntryView view = annexEntryView(data(), row);

  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("Fracción:"), lineField(QStringLiteral("FRACCION"), text("FRACCION")));
  addRow(fields, QStringLiteral("Anexo:"), lineField(QStringLiteral("ANEXO"), text("ANEXO")));
  addRow(fields, QStringLiteral("DOF:"), lineField(QStringLiteral("DOF"), text("DOF")));

  legend_ = textField(QStringLiteral("leyenda"), view.legend);
  criterion_ = panel(QStringLiteral("criterio"), false, false);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(legend_, QStringLiteral("Información Anexo RCG"));
  const int criterionTab = tabs_->addTab(criterion_, QStringLiteral("Criterio"));
  // The tab is always added and only hidden when there is no file name, so criterion_ is a valid
  // panel either way.
  tabs_->setTabVisible(criterionTab, !view.criterionFile.isEmpty());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("ANEXOS DE REGLAS DE CARACTER GENERAL")));
  layout->addLayout(fields);
  layout->addWidget(tabs_, 1);
  layout->addWidget(new QLabel(kCopyHintShort, this));
  layout->addLayout(buttonRow());
  resize(820, 640);
  finishSetup();

  // Same condition as for the tab above; the two must stay in step, or a visible tab would have no
  // document.
  if (!view.criterionFile.isEmpty())
    showDocument(criterion_, QStringLiteral("Anexos RCG"), view.criterionFile);
}

}  // namespace orvek::measures
