#pragma once

#include <QString>
#include <QStringList>

#include "platform/result.h"

namespace orvek::admin {

// Unpacks an update package (zip) below a target folder, safely.
//
// The whole archive is checked before anything is written: entry names use "\"
// or "/" as separators; an absolute name ("/x", "\x"), a drive letter ("C:x"),
// a ".." step (or any name of only dots and blanks), NUL, a symbolic link or a
// device entry refuses the archive, and nothing is written. Each file is
// written under a temporary name beside its place and renamed over it once
// complete. Folders of an entry match existing folders without regard to
// letter case (created when missing). Any thread.
class PackageExtractor {
 public:
  struct Outcome {
    QStringList written;  // absolute paths of the files written, in archive order
  };
  // On failure: message "Error al descomprimir: " with the reason as detail, and
  // `refusedEntry` (when not null) set to the entry at fault, if any.
  static Result<Outcome> extract(const QString& zipPath, const QString& targetFolder,
                                 QString* refusedEntry = nullptr);
};

}  // namespace orvek::admin
