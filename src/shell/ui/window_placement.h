#pragma once

#include <QString>

class QWidget;

namespace orvek::shell {

class WindowPositions;

// Places a top-level window at the position and size saved under its
// procedure name (kept on the visible desktop) and saves them when it closes
// or hides. Nothing happens without a store. GUI thread.
void keepWindowPlacement(QWidget* window, const QString& procedure, WindowPositions* positions);

}  // namespace orvek::shell
