/*
 * Chooses which package pass a window gets: the real one, or whatever an installed factory makes.
 * One process-wide factory slot holds the choice, and the scoped object swaps it and puts it back.
 */
#include "admin/ui/update_package_pass.h"

namespace orvek::admin {

namespace {

// The real pass behind the window's interface.
class RealPackagePass : public UpdatePackagePass {
 public:
  RealPackagePass(data::DataContext& context, const PackagePassSettings& settings, UpdateErrorQueue& errors,
                  PackagePassCallbacks callbacks)
      : pass_(context, settings, errors, std::move(callbacks)) {}
  void ActualizarPaquetes() override { pass_.run(); }
  bool running() const override { return pass_.running(); }
  bool programHandedOver() const override { return pass_.programHandedOver(); }

 private:
  // Qualified because the inherited method of the same name hides the class inside this scope.
  admin::ActualizarPaquetes pass_;
};

UpdatePackagePassFactory& currentFactory() {
  // Starts empty, which selects the real pass.
  static UpdatePackagePassFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<UpdatePackagePass> makeUpdatePackagePass(data::DataContext& context,
                                                         const PackagePassSettings& settings,
                                                         UpdateErrorQueue& errors,
                                                         PackagePassCallbacks callbacks) {
  // The callbacks are moved in one branch or the other, never both.
  if (currentFactory()) return currentFactory()(context, settings, errors, std::move(callbacks));
  return std::make_unique<RealPackagePass>(context, settings, errors, std::move(callbacks));
}

// The old factory is copied before the slot is overwritten; nested scopes must therefore end in
// reverse order.
ScopedUpdatePackagePassFactory::ScopedUpdatePackagePassFactory(UpdatePackagePassFactory factory)
    : previous_(currentFactory()) {
  currentFactory() = std::move(factory);
}

ScopedUpdatePackagePassFactory::~ScopedUpdatePackagePassFactory() { currentFactory() = std::move(previous_); }

}  // namespace orvek::admin
