#include "shell/ui/window_catalogue.h"

#include "data/data_context.h"
#include "shell/ui/window_placement.h"
#include "shell/ui/window_registry.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/ui/browse_fracciones_mexicanas_new_window.h"
#include "tariff/ui/tariff_window_context.h"

namespace orvek::shell {

namespace {

tariff::TariffWindowContext tariffContext(const WindowRequest& request,
                                          tariff::FraccionSeleccionada& selected,
                                          WindowPositions* positions) {
  tariff::TariffWindowContext c;
  if (request.context) {
    c.db = request.context->database();
    c.schema = request.context->schema();
  }
  c.selected = &selected;
  c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
    keepWindowPlacement(window, procedure, positions);
  };
  return c;
}

// The window keeps the data context (and so its connection) alive.
QWidget* keepContext(QWidget* window, const WindowRequest& request) {
  QObject::connect(window, &QObject::destroyed, [context = request.context] { Q_UNUSED(context); });
  return window;
}

}  // namespace

void registerProgramWindows(tariff::FraccionSeleccionada& selected, WindowPositions* positions) {
  WindowRegistry& registry = WindowRegistry::instance();
  registry.add(QStringLiteral("BrowseFraccionesMexicanasNew"),
               [&selected, positions](const WindowRequest& request) -> QWidget* {
                 // A second start brings the open browse forward instead.
                 if (tariff::BrowseFraccionesMexicanasNewWindow::instance()) {
                   return tariff::BrowseFraccionesMexicanasNewWindow::open(
                       tariffContext(request, selected, positions));
                 }
                 if (!request.context) return nullptr;
                 return keepContext(new tariff::BrowseFraccionesMexicanasNewWindow(
                                        tariffContext(request, selected, positions)),
                                    request);
               });
}

}  // namespace orvek::shell
