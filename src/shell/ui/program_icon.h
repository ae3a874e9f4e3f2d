#pragma once

#include <QIcon>

namespace orvek::shell {

// The program's own icon, shown by every window, the task bar and the tray:
// a dark blue tile with a white "O", drawn at the usual sizes. GUI thread.
QIcon programIcon();

// Sets up what every window of the program shares, before the first one opens:
// the program's name "ORVEK" (the caption the window system shows for a box
// left without title), the program's icon and the Spanish (Mexico) locale with the Spanish texts of
// Qt's own dialogs and of the standard buttons. Safe to call again.
void installProgramLook();

}  // namespace orvek::shell
