/*
 * Fills a modal form from one stored row, of sRegulaciones or sNoms depending on the kind, and
 * shows the document of the selected tab in a single shared panel. The constructor reads the row
 * once and derives both the fields and tabs_ from it. After that showTabDocument does the work,
 * called first by the constructor and then by the tab bar's currentChanged signal. It looks up
 * tabs_ by tab position, so the bar and tabs_ must keep the same order.
 */
#include "measures/ui/update_regulaciones.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/document_panel_texts.h"
#include "measures/measure_form_texts.h"
#include "measures/ui/panel_documento_hooks.h"

namespace orvek::measures {

namespace {

// Index of "Regla", which the constructor adds after the four tabs described by tabs_; only
// indexes below it may be used on tabs_.tabs.
constexpr int kRuleTab = 4;

// Backslashes become slashes first, so either separator counts: "A\B/x.pdf" gives "x.pdf". Without
// a separator lastIndexOf returns -1, and mid(0) keeps the whole name.
QString lastComponent(QString path) {
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

int UpdateRegulaciones::run(const MeasureFormContext& context, Kind kind, int request, data::SysId sysId) {
  UpdateRegulaciones form(context, kind, request, sysId);
  return form.showModal();
}

UpdateRegulaciones::UpdateRegulaciones(const MeasureFormContext& context, Kind kind, int request,
                                       data::SysId sysId)
    : MeasureForm(context, request,
                  kind == Kind::Nom ? QStringLiteral("UpdateNoms") : QStringLiteral("UpdateRegulaciones")) {
  setWindowTitle(measureFormTitle(request, kTitleRegulaciones));
  const QString label = kind == Kind::Nom ? QStringLiteral("sNoms") : QStringLiteral("sRegulaciones");
  // value_or evaluates its argument even when the row is found, so the dictionary must know the
  // label in either case. Without a row the form opens on a fresh record of that table.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };

  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("Condicion:"), textField(QStringLiteral("CONDICION"), text("CONDICION")));
  addRow(fields, QStringLiteral("DOF:"),
         lineField(QStringLiteral("DOF"), text("DOF"), QStringLiteral("Diario Oficial de la federacion")));
  fields->addRow(lineField(QStringLiteral("COMPLEMENTO"), text("COMPLEMENTO").left(255)));
  addRow(fields, QStringLiteral("Fraccion:"), lineField(QStringLiteral("FRACCION"), text("FRACCION")));
  addRow(fields, QStringLiteral("Criterio:"), lineField(QStringLiteral("CRITERIO"), text("CRITERIO")));
  addRow(fields, QStringLiteral("Fundamento:"), textField(QStringLiteral("FUNDAMENTO"), text("FUNDAMENTO")));
  QLineEdit* agreement =
      lineField(QStringLiteral("ACUERDO"), text("ACUERDO"), QStringLiteral("Descripcion del Acuerdo"));
  addRow(fields, QStringLiteral("Acuerdo:"), agreement);
  addRow(fields, QStringLiteral("Permiso:"),
         lineField(QStringLiteral("PERMISO"), text("PERMISO"), QStringLiteral("Identificador/Permiso")));

  tabs_ = regulationTabs(data(), row);
  documentTabs_ = new QTabBar(this);
  documentTabs_->setObjectName(QStringLiteral("documentos"));
  for (const RegulationTab& t : tabs_.tabs) documentTabs_->addTab(t.title);
  documentTabs_->addTab(QStringLiteral("Regla"));
  document_ = panel(QStringLiteral("documento"), true, true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("REGULACIONES Y RESTRICCIONES NO ARANCELARIAS")));
  layout->addLayout(fields);
  layout->addWidget(documentTabs_);
  layout->addWidget(document_, 1);
  layout->addLayout(buttonRow());
  resize(900, 760);
  finishSetup();

  // Disabling the current tab can make QTabBar select another: with a document only at tab 2, the
  // selection moves from 0 to 1 to 2. The signal is connected later, so these moves load nothing
  // and the explicit call below shows the final tab.
  for (int i = 0; i < 4; ++i)
    documentTabs_->setTabEnabled(i, tabs_.tabs[static_cast<size_t>(i)].document.has_value());
  if (!tabs_.none()) showTabDocument(documentTabs_->currentIndex());
  connect(documentTabs_, &QTabBar::currentChanged, this, &UpdateRegulaciones::showTabDocument);
  agreement->setFocus();
}

void UpdateRegulaciones::showTabDocument(int tab) {
  if (tab < 0 || tab >= kRuleTab || !tabs_.tabs[static_cast<size_t>(tab)].document) {
    document_->clearDocument();
    return;
  }
  const QString file = regulationDocumentFile(*tabs_.tabs[static_cast<size_t>(tab)].document);
  const ShowOutcome shown = showDocument(document_, QStringLiteral("Regulaciones"), file);
  if (file.isEmpty() || shown) return;
  const QString text = panel_texts::cannotShow(lastComponent(file), shown.reason);
  // The text is captured by value because the timer may run this after showTabDocument has
  // returned.
  const auto report = [this, text] {
    panelDocumentoHooks().message(this, panel_texts::kMessageTitle, text, PanelDocumentoHooks::Icon::Warning);
  };
  // While the form opens, the message waits until it is on screen.
  if (isVisible()) {
    report();
  } else {
    // Passing this as the context object makes Qt drop the pending call if the form is destroyed
    // first.
    QTimer::singleShot(0, this, report);
  }
}

}  // namespace orvek::measures
