/*
 * Fills a modal form from one sRequisitoPrevio row and lets a tab bar choose which of its numbered
 * documents the shared panel shows. The constructor copies the document numbers out of the row
 * into numbers_, because the row is gone once it returns. showTabDocument later turns a tab
 * position into a number and that number into a file. The tab bar for documents is separate from
 * the tab widget that holds the general texts and the history.
 */
#include "measures/ui/update_requisito_previo.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"
#include "measures/ui/panel_documento.h"

namespace orvek::measures {

int UpdateRequisitoPrevio::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  UpdateRequisitoPrevio form(context, request, sysId);
  return form.showModal();
}

UpdateRequisitoPrevio::UpdateRequisitoPrevio(const MeasureFormContext& context, int request,
                                             data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdateRequisitoPrevio")) {
  setKeepsPlacement(false);
  setWindowTitle(measureFormTitle(request, kTitleRequisitoPrevio));
  const QString label = QStringLiteral("sRequisitoPrevio");
  // The fallback is built whether or not the row is found, so the dictionary must contain
  // sRequisitoPrevio.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };

  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("Fraccion:"), lineField(QStringLiteral("FRACCION"), text("FRACCION")));
  addRow(fields, QStringLiteral("DOF:"), lineField(QStringLiteral("DOF"), text("DOF")));
  addRow(fields, QStringLiteral("Vigencia:"), lineField(QStringLiteral("VIGENCIA"), text("VIGENCIA")));
  addRow(fields, QStringLiteral("Permiso:"), lineField(QStringLiteral("PERMISO"), text("PERMISO")));

  auto* general = new QWidget(this);
  auto* generalFields = new QFormLayout(general);
  addRow(generalFields, QStringLiteral("Descripción:"),
         textField(QStringLiteral("DESCRIPCION"), text("DESCRIPCION")));
  addRow(generalFields, QStringLiteral("Observación:"),
         textField(QStringLiteral("OBSERVACION"), text("OBSERVACION")));
  addRow(generalFields, QStringLiteral("Nota:"), textField(QStringLiteral("NOTA"), text("NOTA")));
  auto* history = new QWidget(this);
  auto* historyFields = new QFormLayout(history);
  addRow(historyFields, QStringLiteral("Histórico:"),
         textField(QStringLiteral("HISTORICO"), text("HISTORICO")));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(general, QStringLiteral("General"));
  const int historyTab = tabs_->addTab(history, QStringLiteral("Histórico"));
  // The page is added and then hidden when the row has no history, so its index stays valid and
  // the HISTORICO field exists in either case.
  tabs_->setTabVisible(historyTab, !text("HISTORICO").isEmpty());

  documentTabs_ = new QTabBar(this);
  documentTabs_->setObjectName(QStringLiteral("documentos"));
  // Column names and titles are paired by index, and the same index is used for the tab and for
  // numbers_. Tab 2, for example, is "Formato" and takes its number from NUMEROFORMATO into
  // numbers_[2]. Reordering one array alone would show the wrong document under a title.
  const char* const numberFields[] = {"NUMEROACUERDO", "NUMEROCRITERIO", "NUMEROFORMATO",
                                      "NUMEROINSTRUCCIONES"};
  const char* const titles[] = {"Acuerdo", "Criterio", "Formato", "Instrucciones"};
  for (int i = 0; i < 4; ++i) {
    documentTabs_->addTab(QString::fromLatin1(titles[i]));
    numbers_[static_cast<size_t>(i)] = static_cast<int>(row.toInt(QString::fromLatin1(numberFields[i])));
  }
  document_ = panel(QStringLiteral("documento"), true, true, QStringLiteral("Búsqueda Rápida."));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("REQUISITO PREVIO")));
  layout->addLayout(fields);
  layout->addWidget(tabs_);
  layout->addWidget(documentTabs_);
  layout->addWidget(document_, 1);
  layout->addLayout(buttonRow());
  resize(860, 760);
  finishSetup();

  // Disabling the current tab can move the selection, so this runs before the first document is
  // shown and before the signal is connected. Otherwise each move would load a document that the
  // next one replaces.
  for (int i = 0; i < 4; ++i)
    documentTabs_->setTabEnabled(i, priorPermitDocumentExists(data(), numbers_[static_cast<size_t>(i)]));
  showTabDocument(documentTabs_->currentIndex());
  connect(documentTabs_, &QTabBar::currentChanged, this, &UpdateRequisitoPrevio::showTabDocument);
}

void UpdateRequisitoPrevio::showTabDocument(int tab) {
  // std::array does not check its index, and currentChanged can carry -1; a tab outside 0 to 3 is
  // therefore treated as document number 0.
  const int number = tab >= 0 && tab < 4 ? numbers_[static_cast<size_t>(tab)] : 0;
  // The file is looked up again at each tab change; only the number is kept.
  showDocument(document_, QStringLiteral("Requisitos Previos"), priorPermitDocumentFile(data(), number));
}

}  // namespace orvek::measures
