#include "shell/ui/window_catalogue.h"

#include "data/data_context.h"
#include "quotation/sat_catalogues.h"
#include "quotation/ui/sat_catalogue_window.h"
#include "quotation/ui/vent_conversiones.h"
#include "shell/ui/user_message.h"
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

quotation::QuotationWindowContext quotationContext(const WindowRequest& request, WindowPositions* positions) {
  quotation::QuotationWindowContext c;
  c.data = request.context;
  c.showMessage = [](QWidget* parent, const QString& title, const QString& text) {
    showUserMessage(parent, title, text, title.isEmpty() ? QMessageBox::NoIcon : QMessageBox::Warning);
  };
  c.keepPlacement = [positions](QWidget* window, const QString& procedure) {
    keepWindowPlacement(window, procedure, positions);
  };
  return c;
}

// The unit converter: started from the menu on a context of its own, called
// by the frame's F12 on the frame's.
void registerUnitConverter(WindowRegistry& registry, WindowPositions* positions) {
  registry.add(QStringLiteral("VentConversiones"), [positions](const WindowRequest& request) -> QWidget* {
    if (!request.context) return nullptr;
    return new quotation::VentConversiones(quotationContext(request, positions));
  });
}

// The SAT catalogues, called from the launcher's "CFDI 3.3" popup on the
// caller's context. The product catalogue calls VentProductosItems on its own
// context, placed under that procedure name.
void registerSatCatalogues(WindowRegistry& registry, WindowPositions* positions) {
  for (const auto which :
       {quotation::SatCatalogue::ProductosServicios, quotation::SatCatalogue::MaterialesPeligrosos,
        quotation::SatCatalogue::Embalajes}) {
    registry.add(quotation::satCatalogue(which).procedure,
                 [which, positions](const WindowRequest& request) -> QWidget* {
                   if (!request.context) return nullptr;
                   return new quotation::SatCatalogueWindow(which, quotationContext(request, positions));
                 });
  }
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
  registerUnitConverter(registry, positions);
  registerSatCatalogues(registry, positions);
}

}  // namespace orvek::shell
