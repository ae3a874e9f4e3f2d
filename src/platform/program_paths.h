#pragma once

#include <QString>
#include <QStringView>

#include "platform/result.h"

namespace orvek::platform {

// Paths below the program folder, written the Windows way in data and code
// ("Documentos\Leyes\ley.rtf"), found on a file system whose names are case
// sensitive.
//
// One rule for every path that comes from data (a table column, an update
// record, an INI value): it must be relative, and none of its components may be
// ".." (nor any other name made only of dots and blanks, such as "..." or
// " .. ", which Windows reads as "." or ".."). Absolute paths ("/x", "\x", "\\server\share", "C:\x", "C:x")
// and parent steps are refused, never repaired. Backslashes count as separators and become
// "/"; empty and "." components are dropped; trailing blanks of the whole path
// (padding of fixed-width columns) are removed. A path holding NUL is refused.
//
// Lookup: each component is taken as written when such an entry exists,
// otherwise the entry of that folder whose name equals it without regard to
// letter case (the first in name order when several do). All results are
// absolute paths with "/" separators. A path that ends in the database folder
// of the working folder (the current folder) or below it is refused: only
// SQLite opens the database files.

// Longest resolved path accepted (bytes of the local file name, like PATH_MAX).
inline constexpr qsizetype kMaxPathLength = 4096;

// The program folder: the environment variable ORVEK_PROGRAM_DIR when set, else
// the folder of the running executable (when an application object exists),
// else the current folder. Absolute, without a trailing "/".
QString programFolder();

// The folder of the SQLite database files, "BaseDatos" below the working folder
// (absolute, "/" separators). The files live apart so that nothing listing the
// working folder (a file dialog, a package pass) opens them behind SQLite's back:
// closing any descriptor of a file drops the process's POSIX locks on it.
inline constexpr char kDatabaseFolderName[] = "BaseDatos";
QString databaseFolder(const QString& workingFolder);

// The relative path from data in clean form ("Documentos/Leyes/ley.rtf"), or an
// error when the rule above refuses it (also when nothing is left of it).
Result<QString> cleanDataPath(QStringView relativePath);

// The existing file or folder that the relative path from data names below the
// base folder, matched without regard to letter case. Fails when the path is
// refused, when a component does not exist, or when a middle component is not a
// folder.
Result<QString> resolveExisting(const QString& baseFolder, QStringView relativePath);

// As resolveExisting, and the result, with every symbolic link followed, must
// lie strictly inside the area folder (a link that leads out is refused), and
// be at most maxLength characters long (refused, never cut). The document panels
// use it to join an area folder and a file name from data.
Result<QString> resolveConfined(const QString& areaFolder, QStringView relativePath,
                                qsizetype maxLength = kMaxPathLength);

// A path for writing a file that may not exist yet: the folders of the relative
// path from data are found as in resolveExisting (they must exist); the last
// component is matched to an existing entry without regard to case, or kept as
// written when there is none.
Result<QString> resolveForWriting(const QString& baseFolder, QStringView relativePath);

// The existing entry that a trusted path names (absolute, or relative to the
// current folder; ".." allowed), with backslashes taken as separators and each
// component matched without regard to letter case. For paths the program builds
// itself or the user picks, never for paths from data. Empty text when nothing
// matches.
QString findExistingPath(const QString& path);

}  // namespace orvek::platform
