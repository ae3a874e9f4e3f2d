/*
 * Shows one preference record as a modal form, with its texts above and its document below. The
 * constructor gets the texts and the document's file name in a single AladiView, lays out the
 * fields, finishes the form's setup and loads the document last. The static run() wraps this and
 * returns the response to the caller.
 */
#include "measures/ui/vent_mostrar_aladi.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "kits/forms/window_codes.h"
#include "measures/measure_views.h"

namespace orvek::measures {

int VentMostrarAladi::run(const MeasureFormContext& context, int request, data::SysId sysId,
                          const QString& selectedLine) {
  // The form lives on the stack, so it and its document panel are gone once run() returns.
  VentMostrarAladi window(context, request, sysId, selectedLine);
  return window.showModal();
}

VentMostrarAladi::VentMostrarAladi(const MeasureFormContext& context, int request, data::SysId sysId,
                                   const QString& selectedLine)
    : MeasureForm(context, request, QStringLiteral("VentMostrarAladi")) {
  setKeepsPlacement(false);
  const AladiView v = aladiView(data(), sysId, selectedLine);
  setWindowTitle(v.title);

  auto* fields = new QFormLayout;
  addRow(fields, QStringLiteral("Acuerdo:"), lineField(QStringLiteral("ACUERDO"), v.agreementLine));
  addRow(fields, QStringLiteral("DOF:"),
         lineField(QStringLiteral("DOF"), v.dof, QStringLiteral("Diario Oficial de la Federacion")));
  addRow(fields, QStringLiteral("Preferencia Aladi:"),
         lineField(QStringLiteral("TASATXT"), v.tasaTxt, QStringLiteral("Tasa para mostrar")));
  addRow(fields, QStringLiteral("Observaciones:"),
         textField(QStringLiteral("OBSERVACIONES"), v.observaciones));
  addRow(fields, QStringLiteral("Notas:"), textField(QStringLiteral("NOTAS"), v.notas));
  addRow(fields, QStringLiteral("Tasa Advalorem Calculada:"),
         lineField(QStringLiteral("TASACALCULADA"), v.tasaCalculada));
  document_ = panel(QStringLiteral("documento"), true, true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(document_, 1);
  layout->addLayout(buttonRow(QStringLiteral("SALIR"), QString(), false));
  resize(900, 720);
  finishSetup();

  showDocument(document_, QStringLiteral("Aladi"), v.documentFile);
}

// Closing the window counts the same as cancelling it.
int VentMostrarAladi::responseOnClose() const { return responseOnCancel(); }

// Leaving is a cancellation only when the caller asked for a selection, because then nothing was
// selected; for other requests, such as plain viewing, it completes the call.
int VentMostrarAladi::responseOnCancel() const {
  return request() == forms::RequestSelect ? forms::ResponseCancelled : forms::ResponseCompleted;
}

}  // namespace orvek::measures
