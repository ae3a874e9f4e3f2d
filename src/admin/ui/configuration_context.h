#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "admin/configuration_rules.h"

class QWidget;

namespace orvek::data {
class DataContext;
}
namespace orvek::platform {
class FieldHistoryRecord;
}

namespace orvek::admin {

// What the configuration form, the computer form and the update-counter
// window are opened with: the data context (the form's own; the computer form
// and VentSA share it), the working folder with its INI files, the web host of
// the vendor's pages, and the replaceable pieces of the desktop (dialogs,
// opener, this computer's identity). GUI thread.
struct ConfigurationContext {
  std::shared_ptr<data::DataContext> data;
  QString workingFolder;  // holds "Orvek.ini" and "VivuZaz.ini"
  QString keyFilePath;    // the secret store's key file; empty = its default
  QString webHost;        // "https://www.orvek.com.mx": the vendor's pages below it

  // A message box with one button; default: a box without icon.
  std::function<void(QWidget* parent, const QString& title, const QString& text)> showMessage;
  // A Yes/No question, true for Yes; default: a box with "&Sí" and "&No".
  std::function<bool(QWidget* parent, const QString& title, const QString& text)> ask;
  std::function<void(QWidget* window, const QString& procedure)> keepPlacement;
  // A folder dialog titled `title` starting at `start`; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& start)> pickFolder;
  // An open-file dialog; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& start, const QString& filter)>
      pickFile;
  // Hands a file or address to the desktop (OpenWithShell by default).
  std::function<void(QWidget* parent, const QString& target)> openWithShell;
  // This computer's name and address (GetLocalHostName, GetHostIPAddress by default).
  std::function<QString()> hostName;
  std::function<QString(const QString& host)> hostAddress;
  FileSystemTypeOf fileSystemType;  // default: storageFileSystemType
  // Ctrl+H of the configuration and computer forms, kept between openings.
  std::shared_ptr<platform::FieldHistoryRecord> history;
  std::shared_ptr<platform::FieldHistoryRecord> computerHistory;
  // Runs VentSA over `parent` (default: the window, modal); tests replace it.
  std::function<void(QWidget* parent)> runCounters;

  QString iniPath() const;  // "Orvek.ini" of the working folder
  void message(QWidget* parent, const QString& title, const QString& text) const;
  bool question(QWidget* parent, const QString& title, const QString& text) const;
  void placeWindow(QWidget* window, const QString& procedure) const {
    if (keepPlacement) keepPlacement(window, procedure);
  }
  QString chooseFolder(QWidget* parent, const QString& title, const QString& start) const;
  QString chooseFile(QWidget* parent, const QString& title, const QString& start,
                     const QString& filter) const;
  void open(QWidget* parent, const QString& target) const;
  QString localHostName() const;
  QString addressOf(const QString& host) const;
  bool isNetworkFolder(const QString& path) const;
};

}  // namespace orvek::admin
