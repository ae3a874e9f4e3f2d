/*
 * Keeps one process-wide table of window factories, in which adding a procedure again replaces its
 * earlier factory and create builds a window only for a procedure it finds.
 */
#include "shell/ui/window_registry.h"

namespace orvek::shell {

WindowRegistry& WindowRegistry::instance() {
  static WindowRegistry registry;
  return registry;
}

void WindowRegistry::add(const QString& procedure, Factory factory) {
  factories_.insert(procedure, std::move(factory));
}

QWidget* WindowRegistry::create(const WindowRequest& request) const {
  const auto it = factories_.constFind(request.procedure);
  return it == factories_.constEnd() ? nullptr : (*it)(request);
}

}  // namespace orvek::shell
