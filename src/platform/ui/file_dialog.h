#pragma once

#include <QString>

class QFileDialog;
class QObject;
class QWidget;

namespace orvek::platform {

// What a file dialog asks for.
enum class FileDialogMode {
  Open,    // an existing file
  Save,    // a file to write, existing or not
  Folder,  // an existing folder
};

struct FileQuestion {
  QString title;
  // As QFileDialog takes it ("Texto (*.txt);;*.csv (*.csv)"); empty: every file.
  QString filter;
  // The file or folder the dialog opens on; empty: the working folder.
  QString start;
  FileDialogMode mode = FileDialogMode::Open;
  // Save: asks before an existing file is chosen (false when the caller asks itself).
  bool confirmOverwrite = true;
};

// Every file dialog of the program: Qt's own (never the desktop's) dialog,
// modal over `parent`, that lists names without reading any file (see
// NameOnlyIconProvider) and never opens on the database folder: a start inside
// it opens on the working folder (with the proposed file name). A choice in the
// database folder is refused with a message and the dialog asked again, so that
// no caller reads or writes the database files. The chosen path, "" when
// cancelled; `selectedFilter`, when given, gets the filter in
// use. The program's current folder is the same afterwards, whatever folder the
// user went to. GUI thread only.
QString askFile(QWidget* parent, const FileQuestion& question, QString* selectedFilter = nullptr);

// askFile for a file to open, or with `save` a file to save to.
QString askFileName(QWidget* parent, const QString& title, const QString& filter, const QString& start,
                    bool save);

// The dialog's start with the rule above: empty or inside the database folder of
// the working folder (the current folder) gives the working folder, keeping a
// proposed file name.
QString fileDialogStart(const QString& start);

// Makes every file list below `root` (a QFileDialog's, the file-name completer of
// Qt's print dialog) list names only. Call it before the window is shown.
void listNamesOnly(QObject* root);

// For the dialogs Qt opens by itself (the print dialog's "..."): no desktop
// dialogs in this application, and every window that holds a file list gets
// names-only listing when it is shown, before it lists. After the application
// object exists (a later call does nothing more); GUI thread.
void guardFileListings();

}  // namespace orvek::platform
