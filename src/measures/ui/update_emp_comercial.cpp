/*
 * Builds the read-only form of one trading company row, with its rates on a General tab and two
 * documents on tabs of their own. One search button in the button row serves both documents,
 * choosing its panel from the current tab. The documents have fixed names and do not depend on the
 * row, so they are requested even when the key finds nothing.
 */
#include "measures/ui/update_emp_comercial.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/rules/measure_rules.h"
#include "measures/document_panel_texts.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"

namespace orvek::measures {

namespace {

// Area folder shared by both documents.
const QString kArea = QStringLiteral("Empresa Comercial");

}  // namespace

int UpdateEmpComercial::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  UpdateEmpComercial form(context, request, sysId);
  return form.showModal();
}

UpdateEmpComercial::UpdateEmpComercial(const MeasureFormContext& context, int request, data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdateEmpComercial")) {
  setWindowTitle(empComercialTitle(request));
  const QString label = QStringLiteral("sComercializadora");
  // Falls back to a blank record when the key has no row, which leaves the form open rather than
  // failing.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };

  auto* general = new QWidget(this);
  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("Fraccion:"), lineField(QStringLiteral("FRACCION"), text("FRACCION")));
  addRow(fields, QStringLiteral("DOF:"), lineField(QStringLiteral("DOF"), text("DOF")));
  addRow(fields, QStringLiteral("Vigencia:"),
         lineField(QStringLiteral("VIGENCIA"), text("VIGENCIA"), QStringLiteral("Fecha de la vigencia")));
  auto* box = new QGroupBox(QStringLiteral("IMPORTACION REGION Y FRANJA"), general);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Mercancías que se importen a:"), box), 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Franja Fronteriza"), box), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("Región"), box), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Norte:"), box), 2, 0);
  grid->addWidget(new QLabel(QStringLiteral("Fronteriza:"), box), 2, 1);
  // Both rates go through tradingCompanyRateText as decimals, so their wording follows the shared
  // rule and not the raw column text.
  grid->addWidget(lineField(QStringLiteral("TASAFF"),
                            data::rules::tradingCompanyRateText(row.decimal(QStringLiteral("TASAFF")))),
                  3, 0);
  grid->addWidget(lineField(QStringLiteral("TASA"),
                            data::rules::tradingCompanyRateText(row.decimal(QStringLiteral("TASA")))),
                  3, 1);
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addLayout(fields);
  generalLayout->addWidget(box);
  generalLayout->addStretch();

  // Wraps a panel in a page with the copy hint below it. Adding the panel to the page's layout
  // makes the page its parent, and the search button relies on that to find the tab to show.
  const auto documentPage = [this](PanelDocumento* p) {
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    l->addWidget(p, 1);
    l->addWidget(new QLabel(kCopyHint, page));
    return page;
  };
  decree_ = panel(QStringLiteral("documento"), false, false);
  procedures_ = panel(QStringLiteral("procedimientos"), false, false);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(general, QStringLiteral("General"));
  tabs_->addTab(documentPage(decree_), QStringLiteral("Documento"));
  tabs_->addTab(documentPage(procedures_), QStringLiteral("Procedimientos"));
  tabs_->setCurrentIndex(0);

  search_ = new QPushButton(panel_texts::kSearchCaption, this);
  search_->setObjectName(QStringLiteral("busqueda"));
  search_->setToolTip(panel_texts::kSearchTip);
  connect(search_, &QPushButton::clicked, this, [this] {
    PanelDocumento* target = searchTarget();
    // The tabs hold the wrapping pages, not the panels, so the parent is what has to be selected.
    // It comes first so that the search bar opens, and takes the focus, on a visible page.
    tabs_->setCurrentWidget(target->parentWidget());
    target->BusquedaRapida();
  });
  auto* buttons = buttonRow();
  // Position 0 puts the search button ahead of whatever the button row already holds.
  buttons->insertWidget(0, search_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("EMPRESA COMERCIAL")));
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);
  resize(900, 680);
  finishSetup();

  showDocument(decree_, kArea, QStringLiteral("Resumen DECRETO RF y FFN.rtf"));
  showDocument(procedures_, kArea, QStringLiteral("PROCEDIMIENTOS para la evaluación 18 Noviembre 2003.rtf"));
}

// Only index 1 picks the decree. From General (0) the procedures are chosen as well as from their
// own tab (2), so a search started on General moves the user to Procedimientos. The index is tied
// to the order of the addTab calls; a tab inserted before Documento would need a change here.
PanelDocumento* UpdateEmpComercial::searchTarget() const {
  return tabs_->currentIndex() == 1 ? decree_ : procedures_;
}

}  // namespace orvek::measures
