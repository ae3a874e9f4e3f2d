#pragma once

#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace orvek::shell {

// VentMenuVertical: the column of large buttons beside the frame's windows. It
// refuses every close except the one that follows its "SALIR" button, which
// asks the frame to close the program. A button or catalogue entry whose window
// is not in the window registry is disabled, as the frame's menu items are.
// Belongs to the GUI thread.
class SideLauncher : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<void(const QString& procedure, bool started)> openWindow;
    std::function<void()> closeProgram;                 // posts the frame's close
    std::function<bool()> tariffBrowseOpen;             // "is a Mexican tariff browse open"
    std::function<QString()> remoteAssistanceProgram;   // configured path; empty = none
    std::function<bool(const QString&)> startDetached;  // runs a program without waiting
    std::function<void(const QString& title, const QString& text)> inform;
    // Shows the popup; `enabled` says which choices can be taken. 1-based choice, 0 = none.
    std::function<int(const QStringList& choices, const QList<bool>& enabled)> popup;
  };

  explicit SideLauncher(Hooks hooks, QWidget* parent = nullptr);

  // The update date and package number shown under "FECHA DE ACTUALIZACION".
  void setLastUpdate(int dayNumber, int consecutive);
  QPushButton* button(const QString& text) const;
  // Enables the buttons whose windows are registered (done at construction;
  // again after windows were registered later).
  void updateAvailability();
  // Whether the catalogue popup's choices can be taken, in their order.
  static QList<bool> catalogueChoicesAvailable();
  QString updateText() const;
  bool exitRequested() const { return exit_; }
  // The program is ending: the launcher may close.
  void allowClose() { exit_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void press(int control);

  Hooks hooks_;
  bool exit_ = false;
  QLabel* consecutive_ = nullptr;
  QLabel* date_ = nullptr;
  QList<QPushButton*> buttons_;
};

}  // namespace orvek::shell
