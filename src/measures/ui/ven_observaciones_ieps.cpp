/*
 * Opens an independent, read-only window with the observation text of one IEPS entry. start
 * constructs the widget, passes it to startWindow and then calls load, which reads the text once
 * and puts it in the editor. Nothing from the caller's context is kept in a member.
 */
#include "measures/ui/ven_observaciones_ieps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "measures/measure_reads.h"
#include "measures/ui/started_window.h"

namespace orvek::measures {

VenObservacionesIEPS* VenObservacionesIEPS::start(const MeasureFormContext& context,
                                                  const QString& fraccionPunto, int consecutivo) {
  // Created without a parent, so no other widget owns it.
  auto* w = new VenObservacionesIEPS(fraccionPunto, consecutivo);
  startWindow(w, context, QStringLiteral("VenObservacionesIEPS"));
  w->load(context);
  return w;
}

VenObservacionesIEPS::VenObservacionesIEPS(QString fraccionPunto, int consecutivo)
    : QWidget(nullptr), fraccionPunto_(std::move(fraccionPunto)), consecutivo_(consecutivo) {
  setWindowTitle(QStringLiteral("IEPS"));
  // Uses the member, since the constructor's parameter has already been moved into it.
  fraccion_ = new QLineEdit(fraccionPunto_, this);
  fraccion_->setObjectName(QStringLiteral("FRACCION"));
  fraccion_->setReadOnly(true);
  fraccion_->setToolTip(QStringLiteral("FRACCION PARA OBSERVACIONES IEPS"));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("OBSERVACIONES"));
  text_->setReadOnly(true);
  auto* close = new QPushButton(QStringLiteral("Salir"), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Fraccion:"), this));
  top->addWidget(fraccion_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(text_, 1);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(520, 420);
}

void VenObservacionesIEPS::load(const MeasureFormContext& context) {
  // A context of this window's own: the caller's record buffers stay untouched.
  data::DataContext own(data::orvekDictionary(), context.data->database(), context.data->schema());
  own.setTrace(context.data->sharedTrace());
  const Result<QString> observation = iepsObservation(own, fraccionPunto_, consecutivo_);
  // A failed read is reported and leaves the text empty; start still returns the window.
  if (!observation) {
    context.message(this, QStringLiteral("FUNDAMENTOQUERY ") + observation.error().detail);
    return;
  }
  // Works on a copy of the result and turns "A\r\nB" into "A\nB", so each stored line end is one
  // break in the editor.
  text_->setPlainText(QString(*observation).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}  // namespace orvek::measures
