#pragma once

#include <QWidget>

#include "measures/ui/measure_form_context.h"

class QLineEdit;
class QPlainTextEdit;

namespace orvek::measures {

// The window "IEPS": the legal ground, condition and rates of one IEPS entry
// of a tariff line. A started window: it keeps its own copies of the dotted
// line and the entry number it is given, reads the entry once while opening
// (on a data context of its own over the caller's connection) and depends on
// nothing that another window may change later. GUI thread.
class VenObservacionesIEPS : public QWidget {
  Q_OBJECT

 public:
  // Opens the window for the entry `consecutivo` of the dotted line.
  static VenObservacionesIEPS* start(const MeasureFormContext& context, const QString& fraccionPunto,
                                     int consecutivo);

  QString fraccionPunto() const { return fraccionPunto_; }
  int consecutivo() const { return consecutivo_; }
  QLineEdit* fraccionField() const { return fraccion_; }
  QPlainTextEdit* text() const { return text_; }

 private:
  VenObservacionesIEPS(QString fraccionPunto, int consecutivo);
  void load(const MeasureFormContext& context);

  QString fraccionPunto_;
  int consecutivo_;
  QLineEdit* fraccion_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace orvek::measures
