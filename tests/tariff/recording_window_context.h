#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include "tariff/fraccion_seleccionada.h"
#include "tariff/ui/tariff_window_context.h"

namespace orvek::tariff::fixture {

// A fresh window context on `db` for the tariff window tests: the hand-over is
// `selected` and the windows' messages are appended to `messages` (both are
// cleared here); every other hook is left empty. The two must outlive the
// windows opened on the context. GUI thread.
inline TariffWindowContext recordingWindowContext(const QSqlDatabase& db, FraccionSeleccionada& selected,
                                                  QStringList& messages) {
  selected.clear();
  messages.clear();
  TariffWindowContext context;
  context.db = db;
  context.selected = &selected;
  context.showMessage = [&messages](QWidget*, const QString& m) { messages << m; };
  return context;
}

}  // namespace orvek::tariff::fixture
