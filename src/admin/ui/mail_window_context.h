#pragma once

#include <functional>
#include <memory>

#include <QString>

class QWidget;

namespace orvek::data {
class DataContext;
}
namespace orvek::platform {
class FieldHistoryRecord;
}

namespace orvek::admin {

class MailDraft;

// What the mail window and the address book are opened with: the data context
// (a new one for the started address book, the caller's for the mail window),
// the program's mail draft, the INI file, where messages go and how windows
// keep their place. GUI thread.
struct MailWindowContext {
  std::shared_ptr<data::DataContext> data;
  MailDraft* draft = nullptr;  // null: the window keeps its entries to itself
  QString iniPath;             // "Orvek.ini" of the program folder
  QString keyFilePath;         // the secret store's key file; empty = its default
  // Certificates (PEM) the sender trusts instead of the system store; empty in
  // the program.
  QString caFile;
  // A message box with one button; default: a box without icon.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> showMessage;
  // A Yes/No question, true for Yes; default: a box with "&Sí" and "&No".
  std::function<bool(QWidget* parent, const QString& title, const QString& text)> ask;
  std::function<void(QWidget* window, const QString& procedure)> keepPlacement;
  // Ctrl+H of the address-book form (kept by the address book for every opening).
  std::shared_ptr<platform::FieldHistoryRecord> contactHistory;

  void message(QWidget* parent, const QString& title, const QString& text) const;
  bool question(QWidget* parent, const QString& title, const QString& text) const;
  void placeWindow(QWidget* window, const QString& procedure) const {
    if (keepPlacement) keepPlacement(window, procedure);
  }
};

}  // namespace orvek::admin
