#pragma once

#include <optional>

#include <QMutex>
#include <QRect>
#include <QString>

#include "platform/ini_file.h"
#include "platform/result.h"

namespace orvek::shell {

// Where a window was when it last closed: its frame geometry in global pixels
// and whether it was maximised.
struct WindowPlacement {
  QRect geometry;
  bool maximized = false;

  bool operator==(const WindowPlacement&) const = default;
};

// The program's store of window positions: one section per procedure name in
// "orvekSQL.INI" of the working folder, keys XPos, YPos, Width, Height and
// Maximize. One instance for the program, shared by every window; guarded by
// its own lock, so any thread may call it. Every save is written through at
// once, so a crash loses no position.
class WindowPositions {
 public:
  explicit WindowPositions(const QString& iniPath);

  // Reads the file; a missing file is an empty store.
  Status open();
  // The placement saved under the procedure name, or nullopt when none (or an
  // incomplete or empty one) was saved.
  std::optional<WindowPlacement> restore(const QString& procedure) const;
  // Stores the placement under the procedure name and writes the file.
  Status save(const QString& procedure, const WindowPlacement& placement);
  // Writes anything not yet written.
  Status close();

  QString path() const;

 private:
  mutable QMutex mutex_;
  platform::IniFile ini_;
};

}  // namespace orvek::shell
