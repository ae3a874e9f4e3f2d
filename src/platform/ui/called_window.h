#pragma once

#include <functional>

class QWidget;

namespace orvek::platform {

// Runs `window` as a called window: modal over `parent`, its caller waiting
// until it closes. A window that is a QDialog is executed as it is; any other
// is shown inside a modal dialog of its size and title. The call returns when
// the window closed itself (its "Salir", or after handing something back) or
// the user closed the dialog, which first asks the window to close (it may
// refuse and stay). The function takes ownership: the window is deleted before
// it returns. `place` (optional) positions the dialog before it is shown.
// GUI thread.
void runCalledWindow(QWidget* window, QWidget* parent,
                     const std::function<void(QWidget* dialog)>& place = {});

}  // namespace orvek::platform
