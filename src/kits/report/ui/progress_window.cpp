/*
 * Runs a report from inside a modal dialog's event loop. A timer hands the run one cycle at a
 * time, while the button, the keys and the close box pass their requests on to it. The run calls
 * back to redraw the window and to let waiting input in, so a handler here can be entered while a
 * cycle is still on the stack. After passing something to the run, a handler calls
 * closeWhenEnded(), which ends the modal loop once the run has stopped.
 */
#include "kits/report/ui/progress_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvek::report {

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Progress..."));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  thermometer_ = new QProgressBar(this);
  thermometer_->setRange(0, 100);
  thermometer_->setTextVisible(false);
  second_ = new QLabel(this);
  user_ = new QLabel(this);
  percent_ = new QLabel(this);
  percent_->setAlignment(Qt::AlignCenter);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  // Keeps QDialog's auto-default handling from treating Enter as a press of Cancel.
  cancel_->setAutoDefault(false);
  layout->addWidget(thermometer_);
  layout->addWidget(second_);
  layout->addWidget(user_);
  layout->addWidget(percent_);
  layout->addWidget(cancel_, 0, Qt::AlignCenter);
  // Interval 0 fires again as soon as pending events are handled, so cycles follow each other
  // while input still gets through.
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &ProgressWindow::onTimer);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (!run_) return;
    run_->cancelPressed(false);
    closeWhenEnded();
  });
}

void ProgressWindow::drive(ReportRun& run) {
  run_ = &run;
  progressChanged(run.progress());
  if (!run.running()) return;
  // Deferred so that it executes inside exec(): closing the dialog before its loop has begun would
  // not end that loop.
  QTimer::singleShot(0, this, [this] {
    run_->windowOpened();
    if (run_->running()) timer_.start();
    closeWhenEnded();
  });
  exec();
  timer_.stop();
  hide();
  run_ = nullptr;
}

void ProgressWindow::onTimer() {
  // processPendingInput() can deliver another timeout during run_->timer(); returning here keeps
  // cycles from nesting.
  if (!run_ || inTimer_) return;
  inTimer_ = true;
  run_->timer();
  inTimer_ = false;
  closeWhenEnded();
}

void ProgressWindow::closeWhenEnded() {
  // Inside a timer event the end is taken when the cycle returns.
  if (!run_ || inTimer_ || run_->running()) return;
  timer_.stop();
  if (isVisible()) accept();
}

void ProgressWindow::progressChanged(const ProgressState& state) {
  setWindowTitle(state.caption);
  thermometer_->setValue(state.percent);
  user_->setText(state.userText);
  percent_->setText(state.percentText);
  cancel_->setVisible(state.cancelShown);
  // Paints at once, because a queued update would wait until the cycle returns to the event loop.
  if (isVisible()) repaint();
}

void ProgressWindow::processPendingInput() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void ProgressWindow::keyPressEvent(QKeyEvent* event) {
  if (!run_) return QDialog::keyPressEvent(event);
  run_->keyPressed(event->key());
  event->accept();
  closeWhenEnded();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  // The window closes when its run ends; the close box asks as Cancel does.
  if (run_ && run_->running()) {
    event->ignore();
    run_->cancelPressed(false);
    closeWhenEnded();
    return;
  }
  QDialog::closeEvent(event);
}

void ProgressWindow::reject() {
  // Esc reaches keyPressEvent; a reject from elsewhere counts as Cancel.
  if (run_ && run_->running()) {
    run_->cancelPressed(false);
    closeWhenEnded();
    return;
  }
  QDialog::reject();
}

}  // namespace orvek::report
