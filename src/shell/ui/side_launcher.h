#pragma once

#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace orvek::shell {

// VentMenuVertical: the column of large buttons beside the frame's windows. It
// refuses every close except the one that follows its "SALIR" button, which
// asks the frame to close the program. Belongs to the GUI thread.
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
    std::function<int(const QStringList& choices)> popup;  // 1-based choice, 0 = none
  };

  explicit SideLauncher(Hooks hooks, QWidget* parent = nullptr);

  // The update date and package number shown under "FECHA DE ACTUALIZACION".
  void setLastUpdate(int dayNumber, int consecutive);
  QPushButton* button(const QString& text) const;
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
