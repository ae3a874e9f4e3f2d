#pragma once

#include <functional>

#include <QString>

#include "tariff/update_dispatch.h"

class QWidget;

namespace orvek::tariff {
class FraccionSeleccionada;
}
namespace orvek::admin {
class MailDraft;
struct UpdateQueues;
}  // namespace orvek::admin

namespace orvek::shell {

class WindowPositions;

// Registers the factory of every window the program has so far with the
// window registry. `selected` is the program's selected-line hand-over, owned
// by the frame and shared by every window that hands a line over. The windows
// that keep their position use `positions` (may be null: none is kept).
//
// `mail` is what the mail window and the address book need of the frame: the
// program's mail draft ("Para:", "Titulo:", "Adjunto:" between openings; null:
// not kept) and the working folder whose "Orvek.ini" holds the mail settings
// (empty: the program folder).
struct MailSetup {
  admin::MailDraft* draft = nullptr;
  QString workingFolder;
};
void registerProgramWindows(tariff::FraccionSeleccionada& selected, WindowPositions* positions,
                            const MailSetup& mail = {});

// What the update window needs of the frame, set by the frame once it runs and
// cleared when it goes: the start-up check's QA, QAD and version-seen flag
// (null: no frame, the window is not opened), this run's access number, the
// working folder and the frame's copy of the last update (told at the
// window's closing).
struct UpdateWindowSetup {
  admin::UpdateQueues* queues = nullptr;
  int accessNumber = 0;
  QString workingFolder;
  std::function<void(int fechaUltimaAct, int consecutivoAct)> updated;
};
UpdateWindowSetup& updateWindowSetup();

// The measure forms and viewers that a tariff browse opens: update procedures
// 1 (UpdateFracciones) to 10 (UpdateRegulaciones, the older browse's), the regulation and NOM
// forms of its selections and the ALADI and treaty-ground viewers, each
// modal over the browse on the browse's data context. The viewers' titles
// name the line in `selected`. `keepPlacement` keeps window positions (empty:
// none kept); `showMessage` shows the forms' messages (empty: message boxes).
tariff::UpdateDispatch measureFormDispatch(
    tariff::FraccionSeleccionada& selected,
    std::function<void(QWidget* window, const QString& procedure)> keepPlacement,
    std::function<void(QWidget* parent, const QString& text)> showMessage = {});

}  // namespace orvek::shell
