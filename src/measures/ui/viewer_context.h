#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

class QWidget;

namespace orvek::data {
class DataContext;
}
namespace orvek::report {
class ReportDialogs;
}

namespace orvek::measures {

// What a document viewer, PROSEC or publications-log window is opened with. The
// window keeps the data context alive while it is open: a started window gets a
// context of its own, a called one its caller's. GUI thread only.
struct ViewerContext {
  std::shared_ptr<data::DataContext> data;
  // The program folder below which "Documentos" lies; empty: the installation's.
  QString programFolder;
  // Restores a called window's saved position under its procedure name and saves
  // it when the window closes; empty: the window opens where it is placed.
  std::function<void(QWidget* window, const QString& procedure)> keepPlacement;
  // Shows a message box with one OK button (title may be empty); empty: a QMessageBox.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> showMessage;
  // The tariff-line picker (SelectFraccionesMex with a select request), opened on
  // the typed line: the chosen line's code, or nullopt when the user did not choose.
  std::function<std::optional<QString>(QWidget* parent, const QString& typed)> pickLine;
  // The report's message boxes and previewer; null: the program's windows.
  report::ReportDialogs* reportDialogs = nullptr;

  QString folder() const;
  void placeWindow(QWidget* window, const QString& procedure) const;
  void message(QWidget* parent, const QString& text, const QString& title = {}) const;
};

}  // namespace orvek::measures
