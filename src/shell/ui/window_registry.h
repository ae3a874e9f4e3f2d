#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QString>

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::shell {

// A window to open: its procedure name and its data context, which is a new
// one for a started window and the caller's for a called one (forms and
// pickers see the caller's record buffers).
struct WindowRequest {
  QString procedure;  // e.g. "BrowseFraccionesMexicanasNew"
  bool started = true;
  std::shared_ptr<data::DataContext> context;
};

// Maps procedure names to the factories of their windows. A window whose
// procedure has no factory is not offered: its menu item stays disabled.
// Belongs to the GUI thread.
class WindowRegistry {
 public:
  using Factory = std::function<QWidget*(const WindowRequest&)>;

  static WindowRegistry& instance();

  void add(const QString& procedure, Factory factory);
  bool has(const QString& procedure) const { return factories_.contains(procedure); }
  // A new window for the request, or nullptr when the procedure is unknown.
  QWidget* create(const WindowRequest& request) const;

 private:
  QHash<QString, Factory> factories_;
};

}  // namespace orvek::shell
