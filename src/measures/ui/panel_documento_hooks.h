#pragma once

#include <functional>
#include <optional>

#include <QString>

class QWidget;

namespace orvek::measures {

// The interactions of the document panels that leave the window: message boxes, the save
// dialog and the desktop opener. Replaceable so that tests and headless runs can script and
// record them. Used on the GUI thread only.
struct PanelDocumentoHooks {
  enum class Icon { None, Information, Warning };

  // Shows a message box with one OK button, modal to the owner.
  std::function<void(QWidget* owner, const QString& title, const QString& text, Icon icon)> message;
  // Asks for the file to save to; nullopt when the user cancels. Must leave the working folder as it is.
  std::function<std::optional<QString>(QWidget* owner, const QString& title, const QString& proposed,
                                       const QString& filter)>
      saveFileName;
  // Hands a confined document path to the desktop's opener (which reports its own failures).
  std::function<void(QWidget* owner, const QString& path)> open;
};

// The program's own interactions: a QMessageBox, platform::askFileName and OpenWithShell.
PanelDocumentoHooks defaultPanelDocumentoHooks();

// The hooks in use: the defaults until replaced.
const PanelDocumentoHooks& panelDocumentoHooks();

// Replaces the hooks while it lives (empty members keep the current ones) and puts the
// previous ones back when it goes.
class ScopedPanelDocumentoHooks {
 public:
  explicit ScopedPanelDocumentoHooks(PanelDocumentoHooks hooks);
  ~ScopedPanelDocumentoHooks();
  ScopedPanelDocumentoHooks(const ScopedPanelDocumentoHooks&) = delete;
  ScopedPanelDocumentoHooks& operator=(const ScopedPanelDocumentoHooks&) = delete;

 private:
  PanelDocumentoHooks previous_;
};

}  // namespace orvek::measures
