/*
 * Shows one sReglasOrigen record together with the list of origin rules found for its tariff code.
 * The constructor fills the fields from the fetched row, then loads the rules into lineRules_ and
 * the list in the same order. chooseRule later uses the list row as an index into lineRules_ and
 * overwrites the text fields, which it finds by object name. The document tab belongs to the
 * fetched row and does not change with the chosen rule.
 */
#include "measures/ui/update_reglas_origen.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/measure_form_texts.h"

namespace orvek::measures {

int UpdateReglasOrigen::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  UpdateReglasOrigen form(context, request, sysId);
  return form.showModal();
}

UpdateReglasOrigen::UpdateReglasOrigen(const MeasureFormContext& context, int request, data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdateReglasOrigen")) {
  setWindowTitle(reglasOrigenTitle(request));
  const QString label = QStringLiteral("sReglasOrigen");
  // If the row is missing, an empty record takes its place and the fields start from that. The
  // fallback is constructed on each call, so the dictionary has to know the table.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };
  const QString fraccion = text("FRACCION");
  // The chapter is the first two characters of the code read as a number: "0101" gives 1, "8703"
  // gives 87, and an empty code gives 0.
  const ChapterSection chapter = chapterSection(data(), fraccion.left(2).toInt());

  rules_ = list(QStringLiteral("rangos"), {QStringLiteral("Rango")});
  auto* general = new QWidget(this);
  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("Fracción:"), lineField(QStringLiteral("FRACCION"), fraccion));
  addRow(fields, QStringLiteral("Rango: "), lineField(QStringLiteral("RANGO"), text("RANGO")));
  addRow(fields, QStringLiteral("Sys ID:"), lineField(QStringLiteral("SYSID"), text("SYSID")));
  fields->addRow(
      textField(QStringLiteral("NOTASECCION"), text("NOTASECCION"), QStringLiteral("Nota de la Secció")));
  auto* chapterRow = new QHBoxLayout;
  // Shows the two characters themselves and not the number, so chapter "01" keeps its leading
  // zero.
  chapterRow->addWidget(lineField(QStringLiteral("CAPITULO"), fraccion.left(2)));
  chapterRow->addWidget(lineField(QStringLiteral("CAPITULONOMBRE"), chapter.capituloNombre), 1);
  fields->addRow(QStringLiteral("Capítulo:"), chapterRow);
  auto* sectionRow = new QHBoxLayout;
  sectionRow->addWidget(lineField(QStringLiteral("SECCION"), chapter.seccion));
  sectionRow->addWidget(lineField(QStringLiteral("SECCIONNOMBRE"), chapter.seccionNombre), 1);
  fields->addRow(QStringLiteral("Sección:"), sectionRow);
  fields->addRow(
      textField(QStringLiteral("NOTACAPITULO"), text("NOTACAPITULO"), QStringLiteral("Notas de Capitulo")));
  addRow(fields, QStringLiteral("Regla Aplicable:"),
         textField(QStringLiteral("REGLAAPLICABLE"), text("REGLAAPLICABLE")));
  addRow(fields, QStringLiteral("Notas:"), textField(QStringLiteral("NOTAS"), text("NOTAS")));
  auto* generalLayout = new QHBoxLayout(general);
  generalLayout->addWidget(rules_, 1);
  generalLayout->addLayout(fields, 3);

  document_ = panel(QStringLiteral("documento"), true, true);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(general, QStringLiteral("General"));
  tabs_->addTab(document_, QStringLiteral("Documento"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("REGLAS DE ORIGEN")));
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttonRow());
  resize(1000, 720);

  // Choosing a rule: a click, or Enter on the list.
  connect(rules_, &QTableView::clicked, this, [this](const QModelIndex& i) { chooseRule(i.row()); });
  // Where a click also counts as activation both signals arrive, and the second only writes the
  // same texts again.
  connect(rules_, &QTableView::activated, this, [this](const QModelIndex& i) { chooseRule(i.row()); });
  finishSetup({rules_});

  const Result<std::vector<OriginRule>> rules = originRules(data(), fraccion);
  if (!rules) {
    context.message(this, QStringLiteral("Error al listar Reglas: ") + rules.error().detail);
  } else {
    // Stored before the rows are shown, because chooseRule looks up the complete texts here.
    lineRules_ = *rules;
    std::vector<QStringList> shown;
    // Only the list entry is cut to 100 characters; the RANGO field receives the full text from
    // lineRules_.
    for (const OriginRule& r : lineRules_) shown.push_back({r.rango.left(100)});
    setRows(rules_, shown);
    // Selecting by code raises neither clicked nor activated, so the fields keep the texts of the
    // fetched row until the user chooses a rule.
    if (!shown.empty()) rules_->selectRow(0);
  }
  showDocument(document_, QStringLiteral("Reglas Origen"), text("DOCUMENTO"));
}

// Rows outside lineRules_ are ignored, which also covers an empty list after a failed query. Five
// fields are replaced: the range and the four texts below.
void UpdateReglasOrigen::chooseRule(int row) {
  if (row < 0 || row >= static_cast<int>(lineRules_.size())) return;
  const OriginRule& r = lineRules_[static_cast<size_t>(row)];
  // The lookup goes by widget type and object name, and its result is used without a null check.
  // The names here and in the table below must stay equal to those given in the constructor.
  findChild<QLineEdit*>(QStringLiteral("RANGO"))->setText(r.rango);
  const std::pair<const char*, const QString*> texts[] = {{"NOTASECCION", &r.notaSeccion},
                                                          {"NOTACAPITULO", &r.notaCapitulo},
                                                          {"REGLAAPLICABLE", &r.reglaAplicable},
                                                          {"NOTAS", &r.notas}};
  // Line ends are reduced to a single newline, so "a\r\nb" is shown as "a\nb". QString::replace
  // changes its object, hence the copy, which leaves the stored rule as it was read.
  for (const auto& [name, value] : texts)
    findChild<QPlainTextEdit*>(QString::fromLatin1(name))
        ->setPlainText(QString(*value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}  // namespace orvek::measures
