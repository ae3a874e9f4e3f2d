#pragma once

#include <QFileIconProvider>

namespace orvek::platform {

// Icons and type texts for a file list, taken from the entry's name and kind
// only: no file is opened. Qt's own provider reads a file's first bytes when
// its name does not tell its type, and closing that read drops every POSIX lock
// the process holds on the file (SQLite's locks on its database among them).
// Folders get the folder icon, every other entry the file icon; the type text
// is the one its extension gives. Safe to call from the file list's worker thread.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;

  // The one provider the program hands to its file lists; lives until the end.
  static NameOnlyIconProvider* instance();
};

}  // namespace orvek::platform
