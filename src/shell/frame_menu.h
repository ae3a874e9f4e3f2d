#pragma once

#include <vector>

#include <QString>
#include <QStringList>

namespace orvek::shell {

// What choosing a menu item or launcher button does.
enum class MenuAction {
  None,          // the item exists and does nothing
  Start,         // opens the target window as a window of its own (own data context)
  Call,          // opens the target window in the caller's context, the caller waiting
  ShellOpen,     // hands `target` (a file below the working folder or an address) to the desktop opener
  PrinterSetup,  // the platform's printer set-up dialog
  CloseFrame,    // closes the frame, which ends the program
  Popup,         // opens a popup of further choices
};

struct MenuEntry {
  QStringList menuPath;  // menus from the menu bar down; empty for a top-level item with an action
  QString text;          // caption as shown, with its "&" accelerator marks
  MenuAction action = MenuAction::None;
  QString target;    // procedure name of the window, or the file/address for ShellOpen
  QString shortcut;  // key sequence in portable text ("F5"); empty when none
};

// The frame's menu bar, items in the order they appear.
const std::vector<MenuEntry>& frameMenu();

// Menus of the menu bar in their order, each with its caption.
QStringList frameMenuTitles();

// Keys of the frame that call a window on the frame's own context.
struct FrameKey {
  QString shortcut;
  QString target;
};
const std::vector<FrameKey>& frameKeys();

struct LauncherButton {
  int control = 0;  // position of the control in the launcher
  QString text;
  MenuAction action = MenuAction::None;
  QString target;
};

// The side launcher's buttons in control order.
const std::vector<LauncherButton>& launcherButtons();

// The catalogue popup of the launcher's first button: choice number (1-based) to window.
struct PopupChoice {
  QString text;
  QString target;
};
const std::vector<PopupChoice>& launcherCataloguePopup();

// The path of the version-history page below the maker's web host.
inline constexpr const char* kVersionHistoryPath = "/Soporte/ActualizacionKavel/HistoricoProduccion.HTM";

}  // namespace orvek::shell
