/*
 * Fills a modal form from one sREIT row and shows the document that the row names. All the work
 * happens in the constructor: it reads the row, builds the fields from it, lays them out, calls
 * finishSetup and then loads the document. The row is a local of the constructor, so the widgets
 * are the form's only view of it afterwards.
 */
#include "measures/ui/update_reit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"
#include "measures/ui/panel_documento.h"

namespace orvek::measures {

int UpdateReit::run(const MeasureFormContext& context, int request, data::SysId sysId) {
  // The form lives on the stack: showModal yields the response first, then the form and its child
  // widgets are destroyed.
  UpdateReit form(context, request, sysId);
  return form.showModal();
}

UpdateReit::UpdateReit(const MeasureFormContext& context, int request, data::SysId sysId)
    : MeasureForm(context, request, QStringLiteral("UpdateReit")) {
  setWindowTitle(measureFormTitle(request, kTitleReit));
  const QString label = QStringLiteral("sREIT");
  // The fallback record is built even when the row exists, because value_or evaluates its argument
  // first; the dictionary must therefore contain sREIT. A missing row leaves the form on that
  // fresh record.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  // Holds row by reference, so it is usable only while the constructor runs and must not be stored
  // in a slot.
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };

  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("Fracción:"), lineField(QStringLiteral("FRACCION"), text("FRACCION")));
  addRow(fields, QStringLiteral("Anexo:"),
         lineField(QStringLiteral("ARTICULO"), text("ARTICULO"),
                   QStringLiteral("Articulo, Seccion, Anexo, Fraccion, Etc.")));
  addRow(fields, QStringLiteral("DOF:"), lineField(QStringLiteral("DOF"), text("DOF")));
  addRow(fields, QStringLiteral("Permiso:"), lineField(QStringLiteral("PERMISO"), text("PERMISO")));
  addRow(fields, QStringLiteral("Artículo:"), textField(QStringLiteral("FUNDAMENTO"), text("FUNDAMENTO")));
  addRow(fields, QStringLiteral("Decreto:"), textField(QStringLiteral("ACUERDO"), text("ACUERDO")));
  // Each pair is a column name and its tooltip. The captions below are matched by index, so both
  // arrays must keep the same order and length: entry 1 joins TEMPORALIDADSERVICIO to
  // "Temporalidad SERVICIO:".
  const std::pair<const char*, const char*> terms[] = {
      {"TEMPORALIDAD", "Temporalidad de la mercancia en meses"},
      {"TEMPORALIDADSERVICIO", "Temporalidad programa servicio"},
      {"TEMPORALIDADCERTIFICADA", "Temporalidad  Certificada"}};
  const char* const captions[] = {
      "Temporalidad IMMEX:", "Temporalidad SERVICIO:", "Temporalidad CERTIFICADA:"};
  for (int i = 0; i < 3; ++i) {
    auto* term = new QHBoxLayout;
    term->addWidget(lineField(QString::fromLatin1(terms[i].first), text(terms[i].first),
                              QString::fromUtf8(terms[i].second)));
    term->addWidget(new QLabel(QStringLiteral("Meses"), this));
    term->addStretch();
    fields->addRow(QString::fromLatin1(captions[i]), term);
  }

  document_ = panel(QStringLiteral("documento"), true, false, QStringLiteral("Búsqueda Rápida."));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(QStringLiteral("IMMEX")));
  layout->addLayout(fields);
  layout->addWidget(document_, 1);
  layout->addWidget(new QLabel(kCopyHintImmex, this));
  layout->addLayout(buttonRow(QStringLiteral("SALIR"), QStringLiteral("Cancelar")));
  resize(820, 760);
  finishSetup();

  // The file name comes straight from the DOCUMENTO column, and the outcome of showDocument is not
  // used here.
  showDocument(document_, QStringLiteral("IMMEX"), text("DOCUMENTO"));
}

}  // namespace orvek::measures
