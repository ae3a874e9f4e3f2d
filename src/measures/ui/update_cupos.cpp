/*
 * Builds the read-only form of one quota from its sCupos row. The plain fields stand above two
 * tabs, one for the agreement document and one for the remarks. The document's file name is not
 * taken from the row directly but looked up from the quota number, as the last step, when the
 * layout is complete.
 */
#include "measures/ui/update_cupos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/rules/measure_rules.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"
#include "measures/ui/panel_documento.h"

namespace orvek::measures {

// Blocks until the form closes; the form itself is destroyed on return.
int UpdateCupos::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  UpdateCupos form(context, request, sysId);
  return form.showModal();
}

UpdateCupos::UpdateCupos(const MeasureFormContext& context, int request, data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdateCupos")) {
  setWindowTitle(measureFormTitle(request, kTitleCupos));
  const QString label = QStringLiteral("sCupos");
  // An unknown key gives a blank sCupos record instead of an error, so the rest of the constructor
  // needs no separate path for it.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };

  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("DOF:"),
         lineField(QStringLiteral("DOF"), text("DOF"), QStringLiteral("Diario Oficial de la Federacion")));
  addRow(fields, QStringLiteral("Condición:"), lineField(QStringLiteral("CONDICION"), text("CONDICION")));
  addRow(fields, QStringLiteral("Vigencia:"),
         lineField(QStringLiteral("VIGENCIA"), text("VIGENCIA"), QStringLiteral("Fecha de la vigencia")));
  addRow(fields, QStringLiteral("Permiso:"),
         lineField(QStringLiteral("PERMISO"), text("PERMISO"), QStringLiteral("Identificador/Permiso")));
  auto* country = new QHBoxLayout;
  country->addWidget(lineField(QStringLiteral("PAIS"), text("PAIS"), QStringLiteral("Clave para Saaai M3")));
  // PAIS is shown as stored, but the name lookup uses the code that quotaCountryCode derives from
  // it. Passing the stored code straight to countryName would skip that rule.
  country->addWidget(
      lineField(QStringLiteral("DESC_E"), countryName(data(), data::rules::quotaCountryCode(text("PAIS")))),
      1);
  fields->addRow(QStringLiteral("País:"), country);

  document_ = panel(QStringLiteral("acuerdo"), true, false, QStringLiteral("Búsqueda Rápida."));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(document_, QStringLiteral("Acuerdo"));
  tabs_->addTab(textField(QStringLiteral("OBSERVACIONES"), text("OBSERVACIONES")),
                QStringLiteral("Observaciones"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(tabs_, 1);
  layout->addWidget(new QLabel(kCopyHint, this));
  layout->addLayout(buttonRow());
  resize(820, 640);
  finishSetup();

  // The number is narrowed to int before the lookup, so NUMEROCUPO has to fit in one.
  showDocument(document_, QStringLiteral("Cupos"),
               quotaDocumentFile(data(), static_cast<int>(row.toInt(QStringLiteral("NUMEROCUPO")))));
}

}  // namespace orvek::measures
