#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QWidget;

namespace orvek::shell {

// Where a window is opened from: the frame (or a window) that asks for it, and
// whether it gets a context of its own (started) or shares its caller's (called).
struct WindowRequest {
  QString procedure;  // procedure name of the window, e.g. "BrowseFraccionesMexicanasNew"
  bool started = true;
  void* callerContext = nullptr;  // the caller's data context for called windows; null for started ones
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
