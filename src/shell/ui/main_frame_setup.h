#pragma once

#include <functional>

class QWidget;

namespace orvek::shell {

struct StartupSession;

// Main: builds the application frame on the proven connection, runs the
// frame's start-up steps (work folders, configuration row, caption, INI
// mirrors, access log, update work tables, LAN auto-close service, launcher)
// and returns it ready to show; nullptr when the program must end at once (the
// access row could not be written). GUI thread.
QWidget* createMainFrame(StartupSession& session);

// The start-up update check that runs when the frame opens with no update
// files pending; the self-update installs it. Empty: nothing runs.
std::function<void()>& startupUpdateCheckHook();
void startupUpdateCheck();

}  // namespace orvek::shell
