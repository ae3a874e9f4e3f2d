/*
 * Gives the forms their dialogs, desktop opener, host identity and network-folder test. Each call
 * uses the std::function put in the context when there is one, and otherwise the Qt or platform
 * default, so a test can replace one piece alone.
 */
#include "admin/ui/configuration_context.h"

#include <QDir>
#include <QMessageBox>

#include "admin/settings_mirror.h"
#include "platform/computer_identity.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/shell_open.h"

namespace orvek::admin {

QString ConfigurationContext::iniPath() const {
  // An empty working folder gives a path relative to the process's current directory.
  return QDir(workingFolder).filePath(QString::fromLatin1(kOrvekIni));
}

void ConfigurationContext::message(QWidget* parent, const QString& title, const QString& text) const {
  if (showMessage) {
    showMessage(parent, title, text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

bool ConfigurationContext::question(QWidget* parent, const QString& title, const QString& text) const {
  if (ask) return ask(parent, title, text);
  // NoButton keeps Qt's standard buttons out, leaving the two added here. As the single NoRole
  // button, "&No" is also what Escape or closing the box presses, so both give false.
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(QString::fromUtf8("&Sí"), QMessageBox::YesRole);
  box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  box.exec();
  return box.clickedButton() == reinterpret_cast<QAbstractButton*>(yes);
}

QString ConfigurationContext::chooseFolder(QWidget* parent, const QString& title,
                                           const QString& start) const {
  if (pickFolder) return pickFolder(parent, title, start);
  return platform::askFile(parent, {title, QString(), start, platform::FileDialogMode::Folder});
}

QString ConfigurationContext::chooseFile(QWidget* parent, const QString& title, const QString& start,
                                         const QString& filter) const {
  if (pickFile) return pickFile(parent, title, start, filter);
  // The default takes the filter before the start path, the reverse of pickFile.
  return platform::askFileName(parent, title, filter, start, false);
}

void ConfigurationContext::open(QWidget* parent, const QString& target) const {
  if (openWithShell)
    openWithShell(parent, target);
  else
    platform::OpenWithShell(parent, target);
}

QString ConfigurationContext::localHostName() const {
  return hostName ? hostName() : platform::GetLocalHostName();
}

QString ConfigurationContext::addressOf(const QString& host) const {
  return hostAddress ? hostAddress(host) : platform::GetHostIPAddress(host);
}

bool ConfigurationContext::isNetworkFolder(const QString& path) const {
  // The qualifier is needed: inside the class the plain name finds this one-argument member, not
  // the free function.
  return admin::isNetworkFolder(path,
                                fileSystemType ? fileSystemType : FileSystemTypeOf(storageFileSystemType));
}

}  // namespace orvek::admin
