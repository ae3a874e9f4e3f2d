/*
 * Builds the read-only form of one countervailing duty from its sCuotas2 row. The constructor
 * reads the row once, fills the General tab from it, and adds a second tab with the resolution
 * document when the row names one. The same resolution name decides both whether that tab is
 * enabled and whether a document is loaded, so the two agree.
 */
#include "measures/ui/update_cuotas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"
#include "measures/ui/panel_documento.h"

namespace orvek::measures {

// The form lives on the stack for the modal run, so nothing of it but the response outlives the
// call.
int UpdateCuotas::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  UpdateCuotas form(context, request, sysId);
  return form.showModal();
}

UpdateCuotas::UpdateCuotas(const MeasureFormContext& context, int request, data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdateCuotas")) {
  setWindowTitle(measureFormTitle(request, kTitleCuotas));
  const QString label = QStringLiteral("sCuotas2");
  // When no row has this key, a blank record of the same table stands in and the form still opens.
  // The argument of value_or is evaluated even when the row is found, so the dictionary must know
  // the label in either case.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  // Captures the row by reference; it is used only inside this constructor, while the row is
  // alive.
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };

  auto* general = new QWidget(this);
  auto* fields = new QFormLayout(general);
  addRow(fields, QStringLiteral("Fracción:"), lineField(QStringLiteral("FRACCION"), text("FRACCION")));
  addRow(fields, QStringLiteral("DOF:"), lineField(QStringLiteral("DOF"), text("DOF")));
  addRow(fields, QStringLiteral("DOF 2:"),
         lineField(QStringLiteral("DOF2"), text("DOF2"),
                   QStringLiteral("Diario Oficial para inicio de la cuota")));
  addRow(fields, QStringLiteral("Producto:"), lineField(QStringLiteral("PRODUCTO"), text("PRODUCTO")));
  auto* country = new QHBoxLayout;
  country->addWidget(lineField(QStringLiteral("PAIS"), text("PAIS")));
  // The country name is not a column of the row: it is looked up from the PAIS code shown beside
  // it.
  country->addWidget(lineField(QStringLiteral("DESC_E"), countryName(data(), text("PAIS"))), 1);
  fields->addRow(QStringLiteral("País:"), country);
  addRow(fields, QStringLiteral("Empresa:"),
         lineField(QStringLiteral("EMPRESA"), text("EMPRESA"), QStringLiteral("Empresa de la Cuota")));
  addRow(fields, QStringLiteral("Dolares:"),
         lineField(QStringLiteral("DOLARES"), text("DOLARES"),
                   QStringLiteral("Importe en dolares de la cuota")));
  addRow(
      fields, QStringLiteral("Porcentaje:"),
      lineField(QStringLiteral("PORCENTAJE"), text("PORCENTAJE"), QStringLiteral("Porcentaje de la Cuota")));
  // The currency only for a duty in dollars.
  auto* currency = new QWidget(general);
  currency->setObjectName(QStringLiteral("moneda"));
  auto* currencyRow = new QHBoxLayout(currency);
  currencyRow->setContentsMargins(0, 0, 0, 0);
  currencyRow->addWidget(
      lineField(QStringLiteral("CLAVEMONEDA"), text("CLAVEMONEDA"), QStringLiteral("Clave de la Moneda.")));
  currencyRow->addWidget(lineField(QStringLiteral("DESCRIPCIONDOLARES"), text("DESCRIPCIONDOLARES"),
                                   QStringLiteral("Descripcion del costo en dolares")),
                         1);
  auto* currencyLabel = new QLabel(QStringLiteral("Moneda:"), general);
  fields->addRow(currencyLabel, currency);
  // Decided on the decimal value, not on the text: 0 hides the currency, 12.50 shows it. Label and
  // field are separate widgets, so both are switched, or a lone "Moneda:" would remain.
  const bool inDollars = !row.decimal(QStringLiteral("DOLARES")).isZero();
  currencyLabel->setVisible(inDollars);
  currency->setVisible(inDollars);
  addRow(fields, QStringLiteral("Estado:"), lineField(QStringLiteral("ESTATUS"), text("ESTATUS")));
  addRow(fields, QStringLiteral("Incoterm:"), lineField(QStringLiteral("INCOTERM"), text("INCOTERM")));
  addRow(fields, QStringLiteral("Notas:"), textField(QStringLiteral("NOTAS"), text("NOTAS")));

  resolution_ = panel(QStringLiteral("resolucion"), true, false);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(general, QStringLiteral("General"));
  // The index is kept so that the tab can be disabled without relying on a fixed position.
  const int resolutionTab = tabs_->addTab(resolution_, QStringLiteral("Resolución"));
  const QString resolucion = text("RESOLUCION");
  tabs_->setTabEnabled(resolutionTab, !resolucion.isEmpty());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("CUOTA COMPENSATORIA")));
  layout->addWidget(tabs_, 1);
  layout->addWidget(new QLabel(kCopyHintCuotas, this));
  layout->addLayout(buttonRow());
  resize(820, 700);
  finishSetup();

  // The column holds the name without extension: "ABC" loads "ABC.rtf". Without this test an empty
  // column would ask for a file called ".rtf".
  if (!resolucion.isEmpty())
    showDocument(resolution_, QStringLiteral("Cuotas Compensatorias"), resolucion + QStringLiteral(".rtf"));
}

}  // namespace orvek::measures
