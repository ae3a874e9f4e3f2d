/*
 * Holds one code behind a mutex, cut to kMaxLength when set; a code of blanks only counts as
 * empty.
 */
#include "tariff/fraccion_seleccionada.h"

namespace orvek::tariff {

QString FraccionSeleccionada::value() const {
  QMutexLocker lock(&mutex_);
  return code_;
}

bool FraccionSeleccionada::isEmpty() const {
  QMutexLocker lock(&mutex_);
  return code_.trimmed().isEmpty();
}

void FraccionSeleccionada::set(const QString& code) {
  QMutexLocker lock(&mutex_);
  code_ = code.left(kMaxLength);
}

void FraccionSeleccionada::clear() { set(QString()); }

QString FraccionSeleccionada::take() {
  // Reading and clearing under one lock keeps two callers from taking the same code.
  QMutexLocker lock(&mutex_);
  QString out = code_;
  code_.clear();
  return out;
}

}  // namespace orvek::tariff
