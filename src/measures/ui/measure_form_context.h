#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace orvek::data {
class DataContext;
}

namespace orvek::measures {

// What a measure form or viewer is called with besides its request and row:
// the caller's data context, which the form shares (it reads its rows there),
// the caller's window, over which the form is modal, where window positions
// are kept, and where its messages go. `data` and `parent` outlive the call.
// GUI thread.
struct MeasureFormContext {
  data::DataContext* data = nullptr;
  QWidget* parent = nullptr;
  // Restores a window's position under its procedure name and saves it when
  // it closes; empty: windows open where they are placed.
  std::function<void(QWidget* window, const QString& procedure)> keepPlacement;
  // Shows a message box without title; empty: a QMessageBox.
  std::function<void(QWidget* parent, const QString& text)> showMessage;

  void placeWindow(QWidget* window, const QString& procedure) const {
    if (keepPlacement) keepPlacement(window, procedure);
  }
  void message(QWidget* owner, const QString& text) const;
};

}  // namespace orvek::measures
