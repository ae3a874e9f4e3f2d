#pragma once

#include <functional>
#include <memory>

#include "admin/actualizar_paquetes.h"

namespace orvek::admin {

// The package pass (ActualizarPaquetes) as the update window calls it: "&Actualizar", the
// opening with files left to interpret, and the FTP folder change run it. The window owns the
// pass it makes; GUI thread only.
class UpdatePackagePass {
 public:
  virtual ~UpdatePackagePass() = default;
  // Runs the pass over sArchivosDescargados; the callbacks report until `finished` or `stopped`.
  virtual void ActualizarPaquetes() = 0;
  virtual bool running() const = 0;
  // True once a program package has been kept: no data file of the run is interpreted.
  virtual bool programHandedOver() const = 0;
};

// Makes the pass for a window: its data context, the source and key, its QE and callbacks. The
// context and the queue must outlive the pass.
using UpdatePackagePassFactory = std::function<std::unique_ptr<UpdatePackagePass>(
    data::DataContext& context, const PackagePassSettings& settings, UpdateErrorQueue& errors,
    PackagePassCallbacks callbacks)>;

// The pass the update window uses: the real one unless a ScopedUpdatePackagePassFactory lives.
std::unique_ptr<UpdatePackagePass> makeUpdatePackagePass(data::DataContext& context,
                                                         const PackagePassSettings& settings,
                                                         UpdateErrorQueue& errors,
                                                         PackagePassCallbacks callbacks);

// Replaces the pass the window makes while it lives (tests: a stand-in pass); puts the previous
// factory back when it goes.
class ScopedUpdatePackagePassFactory {
 public:
  explicit ScopedUpdatePackagePassFactory(UpdatePackagePassFactory factory);
  ~ScopedUpdatePackagePassFactory();
  ScopedUpdatePackagePassFactory(const ScopedUpdatePackagePassFactory&) = delete;
  ScopedUpdatePackagePassFactory& operator=(const ScopedUpdatePackagePassFactory&) = delete;

 private:
  UpdatePackagePassFactory previous_;
};

}  // namespace orvek::admin
