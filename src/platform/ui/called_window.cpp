#include "platform/ui/called_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace orvek::platform {

namespace {

// The modal frame of a called window. Closing the dialog (its title bar, Esc)
// is a request to the window; the dialog ends when the window is gone.
class CalledWindowDialog : public QDialog {
 public:
  CalledWindowDialog(QWidget* window, QWidget* parent) : QDialog(parent), window_(window) {
    setWindowTitle(window->windowTitle());
    setWindowIcon(window->windowIcon());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    window->setParent(this, Qt::Widget);
    window->setAttribute(Qt::WA_DeleteOnClose);
    layout->addWidget(window);
    window->show();
    resize(window->size().expandedTo(window->sizeHint()));
    connect(window, &QObject::destroyed, this, [this] { done(QDialog::Accepted); });
  }

  ~CalledWindowDialog() override {
    if (!window_) return;
    disconnect(window_, nullptr, this, nullptr);
    delete window_.data();
  }

  void reject() override {
    if (window_) {
      window_->close();
      return;
    }
    QDialog::reject();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (window_) {
      event->ignore();
      window_->close();
      return;
    }
    QDialog::closeEvent(event);
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

void runCalledWindow(QWidget* window, QWidget* parent, const std::function<void(QWidget* dialog)>& place) {
  if (!window) return;
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    QPointer<QDialog> guard(dialog);
    if (!dialog->parentWidget() && parent) dialog->setParent(parent, dialog->windowFlags() | Qt::Dialog);
    if (place) place(dialog);
    dialog->exec();
    delete guard.data();
    return;
  }
  CalledWindowDialog dialog(window, parent);
  if (place) place(&dialog);
  dialog.exec();
}

}  // namespace orvek::platform
