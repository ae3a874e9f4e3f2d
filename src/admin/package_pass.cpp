#include "admin/package_pass.h"

#include "data/data_context.h"

namespace orvek::admin {

struct ActualizarPaquetes::Package {};

ActualizarPaquetes::ActualizarPaquetes(data::DataContext& context, PackagePassSettings settings,
                                       UpdateErrorQueue& errors, PackagePassCallbacks callbacks,
                                       QObject* parent)
    : QObject(parent),
      context_(context),
      settings_(std::move(settings)),
      errors_(errors),
      callbacks_(std::move(callbacks)) {}

ActualizarPaquetes::~ActualizarPaquetes() = default;

void ActualizarPaquetes::run() {
  if (running_) return;
  fail(QStringLiteral("La descarga de paquetes no está disponible en esta versión."));
  stop();
}

void ActualizarPaquetes::fail(const QString& message) {
  errors_.add(message);
  if (callbacks_.errorAdded) callbacks_.errorAdded();
}

void ActualizarPaquetes::stop() {
  running_ = false;
  if (callbacks_.stopped) callbacks_.stopped();
}

void ActualizarPaquetes::next() {}
void ActualizarPaquetes::fetched(const QString&) {}
void ActualizarPaquetes::fetchFailed(const QString&, int, const QString&) {}
void ActualizarPaquetes::onProgress(qint64, qint64) {}
void ActualizarPaquetes::handle(Package&) {}
void ActualizarPaquetes::finish() {}

}  // namespace orvek::admin
