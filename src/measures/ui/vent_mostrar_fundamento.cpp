/*
 * Lays out one sFundamentosTLC row as a read-and-close form. The constructor fetches the row once
 * and copies its values into the fields, so later changes to the row do not reach an open window.
 * run() drives construction and the modal loop, and the two response overrides decide what the
 * caller gets back.
 */
#include "measures/ui/vent_mostrar_fundamento.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/forms/window_codes.h"
#include "measures/measure_form_texts.h"
#include "measures/measure_reads.h"

namespace orvek::measures {

int VentMostrarFundamento::run(const MeasureFormContext& context, int request, data::SysId sysId,
                               const QString& selectedLine) {
  // The window lives on the stack, so it and its fields are gone once showModal() returns; only
  // the response survives.
  VentMostrarFundamento window(context, request, sysId, selectedLine);
  return window.showModal();
}

VentMostrarFundamento::VentMostrarFundamento(const MeasureFormContext& context, int request,
                                             data::SysId sysId, const QString& selectedLine)
    : MeasureForm(context, request, QStringLiteral("VentMostrarFundamento")) {
  setWindowTitle(groundTitle(selectedLine));
  const QString label = QStringLiteral("sFundamentosTLC");
  // A missing row gives an empty record of the same table, and the window opens with blank fields
  // instead of failing. The argument of value_or is evaluated even when the row is found, so the
  // dictionary must know this label in either case.
  const data::Record row =
      fetchByPrimaryKey(data(), label, sysId).value_or(data::Record(*data().dictionary().table(label)));
  const auto text = [&row](const char* field) { return row.clipped(QString::fromLatin1(field)); };

  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("País:"),
         lineField(QStringLiteral("PAIS"), text("PAIS"), QStringLiteral("Clave para Saaai M3")));
  addRow(fields, QStringLiteral("Tasa:"),
         lineField(QStringLiteral("TASATXT"), text("TASATXT"), QStringLiteral("Tasa para mostrar")));
  addRow(fields, QStringLiteral("Fundamento:"),
         textField(QStringLiteral("FUNDAMENTO1"), text("FUNDAMENTO1")));
  addRow(fields, QStringLiteral("Fundamento:"),
         textField(QStringLiteral("FUNDAMENTO2"), text("FUNDAMENTO2")));
  addRow(fields, QStringLiteral("Periodo:"), lineField(QStringLiteral("PERIODO"), text("PERIODO")));
  addRow(fields, QStringLiteral("Modalidad:"), textField(QStringLiteral("MODALIDAD"), text("MODALIDAD")));
  addRow(fields, QStringLiteral("DOF:"), lineField(QStringLiteral("DOF"), text("DOF")));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addWidget(new QLabel(kCopyHintShort, this));
  layout->addLayout(buttonRow(QStringLiteral("SALIR"), QString(), false));
  resize(760, 600);
  finishSetup();
}

int VentMostrarFundamento::responseOnClose() const { return responseOnCancel(); }

int VentMostrarFundamento::responseOnCancel() const {
  // Leaving a select request counts as cancelled, because nothing can be picked here; for another
  // request, looking and leaving is the completed job.
  return request() == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted;
}

}  // namespace orvek::measures
