#pragma once

#include <QMutex>
#include <QString>

namespace orvek::tariff {

// The tariff line handed between windows (GLO:FRACCIONSELECCIONADA): the
// tariff browses write their current row's code, pickers and searches write
// the chosen code before they close, and a browse's reposition step takes it.
// One object per program, owned by the frame and passed to every window that
// hands a line over; it may be used from any thread.
class FraccionSeleccionada {
 public:
  static constexpr int kMaxLength = 10;

  QString value() const;
  bool isEmpty() const;
  // Stores the code, cut to 10 characters.
  void set(const QString& code);
  void clear();
  // The code held, leaving the object empty.
  QString take();

 private:
  mutable QMutex mutex_;
  QString code_;
};

}  // namespace orvek::tariff
