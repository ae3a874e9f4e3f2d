#pragma once

#include <QDialog>
#include <QTimer>

#include "kits/report/report_run.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvek::report {

// The progress window of a report run ("Progress..."): thermometer, an empty second
// line, the user line, the percentage text and "Cancel". Its timer drives the run:
// each timer event hands the run one cycle of driving rows. Esc presses Cancel;
// the letter Q while the body builds abandons the run. GUI thread only.
class ProgressWindow : public QDialog, public ProgressDisplay {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  // Shows the window modally and drives the run until it ends (the run has been
  // started); the window is hidden on return.
  void drive(ReportRun& run);

  void progressChanged(const ProgressState& state) override;
  void processPendingInput() override;

  QPushButton* cancelButton() const { return cancel_; }
  QProgressBar* thermometer() const { return thermometer_; }
  QLabel* percentLabel() const { return percent_; }
  QLabel* userLabel() const { return user_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void onTimer();
  void closeWhenEnded();

  QProgressBar* thermometer_;
  QLabel* second_;
  QLabel* user_;
  QLabel* percent_;
  QPushButton* cancel_;
  QTimer timer_;
  ReportRun* run_ = nullptr;
  bool inTimer_ = false;
};

}  // namespace orvek::report
