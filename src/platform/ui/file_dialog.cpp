/*
 * Asks for files and folders in Qt's own dialog while keeping the user out of the database folder.
 * askFile() starts from the path fileDialogStart() allows, repeats the dialog until the choice
 * lies outside that folder or the user cancels, then makes the earlier current folder current
 * again. inDatabaseFolder() decides for both the start and the choice. For windows opened
 * elsewhere, guardFileListings() puts one event filter on the application, which runs
 * listNamesOnly() on each window as it is shown.
 */
#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

#include "platform/program_paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/name_only_icon_provider.h"

namespace orvek::platform {

namespace {

// The added slash keeps siblings apart: "/srv/data2" is not inside "/srv/data". Both paths must be
// clean, without a trailing slash.
bool isInside(const QString& path, const QString& folder) {
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// True when `path` (relative to the working folder) is the database folder or
// lies in it, also through a symbolic link.
bool inDatabaseFolder(const QString& path, const QString& working) {
  const QString folder = QDir::cleanPath(databaseFolder(working));
  const QFileInfo info(QDir(working).absoluteFilePath(path));
  if (isInside(QDir::cleanPath(info.absoluteFilePath()), folder)) return true;
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  // canonicalFilePath() is empty for a path that does not exist, and no link can lead into a
  // missing folder.
  if (canonicalFolder.isEmpty()) return false;
  // A file that does not exist yet: its folder decides.
  const QString canonical =
      info.exists() ? info.canonicalFilePath() : QFileInfo(info.absolutePath()).canonicalFilePath();
  // A new file whose folder does not exist either has an empty canonical path and counts as
  // outside; the comparison of plain paths has already been made above.
  return !canonical.isEmpty() && isInside(canonical, canonicalFolder);
}

// Application-wide: a window about to be shown gets names-only file lists.
class FileListingGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Only top-level windows are handled, as the search for models goes down from there. Returning
  // false lets the Show event go on to the window.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      listNamesOnly(watched);
    return false;
  }
};

}  // namespace

QString fileDialogStart(const QString& start) {
  const QString working = QDir::currentPath();
  if (start.isEmpty()) return working;
  if (!inDatabaseFolder(start, working)) return start;
  const QFileInfo info(QDir(working).absoluteFilePath(start));
  // In these cases there is no file name to keep. The last comparison covers a database folder
  // that does not exist yet, for which isDir() is false. Otherwise "copy.txt" inside the database
  // folder becomes "copy.txt" in the working folder.
  if (info.isDir() || start.endsWith(QLatin1Char('/')) ||
      QDir::cleanPath(info.absoluteFilePath()) == QDir::cleanPath(databaseFolder(working)))
    return working;
  return QDir(working).filePath(info.fileName());
}

void listNamesOnly(QObject* root) {
  if (!root) return;
  NameOnlyIconProvider* provider = NameOnlyIconProvider::instance();
  if (auto* dialog = qobject_cast<QFileDialog*>(root); dialog && dialog->iconProvider() != provider)
    dialog->setIconProvider(provider);
  const auto models = root->findChildren<QFileSystemModel*>();
  for (QFileSystemModel* model : models)
    if (model->iconProvider() != provider) model->setIconProvider(provider);
}

void guardFileListings() {
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  QCoreApplication* app = QCoreApplication::instance();
  const QString name = QStringLiteral("orvek_file_listing_guard");
  // The named child marks the guard as installed. It belongs to the application object, so a new
  // application object would get its own guard.
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* guard = new FileListingGuard(app);
  guard->setObjectName(name);
  app->installEventFilter(guard);
}

QString askFile(QWidget* parent, const FileQuestion& question, QString* selectedFilter) {
  // Every choice is judged against this folder, and it is made current again at the end.
  const QString kept = QDir::currentPath();
  QFileDialog dialog(parent, question.title, fileDialogStart(question.start), question.filter);
  // Qt wants this option set before the dialog's other properties.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  listNamesOnly(&dialog);
  switch (question.mode) {
    case FileDialogMode::Open:
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogMode::Save:
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.confirmOverwrite);
      break;
    case FileDialogMode::Folder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  QString chosen;
  // The database files are SQLite's alone: reading or writing one of them here
  // would drop SQLite's locks, so nothing in their folder is handed back.
  while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QString picked = dialog.selectedFiles().constFirst();
    if (!inDatabaseFolder(picked, kept)) {
      chosen = picked;
      // Written only for an accepted choice; after a cancel the caller's text is unchanged.
      if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
      break;
    }
    showMessageBox(&dialog, QStringLiteral("Sistema"),
                   QStringLiteral("\"%1\" está en la carpeta de la base de datos (%2); elija otro lugar.")
                       .arg(QDir::toNativeSeparators(picked), QString::fromLatin1(kDatabaseFolderName)),
                   QMessageBox::Warning);
    // The same dialog is shown again, so it is moved away from the refused folder first.
    dialog.setDirectory(kept);
  }
  QDir::setCurrent(kept);
  return chosen;
}

QString askFileName(QWidget* parent, const QString& title, const QString& filter, const QString& start,
                    bool save) {
  // confirmOverwrite keeps its default, so saving over an existing file asks first.
  return askFile(parent,
                 FileQuestion{title, filter, start, save ? FileDialogMode::Save : FileDialogMode::Open});
}

}  // namespace orvek::platform
