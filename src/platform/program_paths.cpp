/*
 * Turns path text into absolute paths that exist on disk, matching names regardless of case. Paths
 * from data pass three stages: cleanDataPath refuses or normalises the text, walk matches it
 * folder by folder, and outsideDatabaseFolder rejects a result among the database files.
 * resolveConfined adds a length limit and a check of the real location after links are followed.
 * findExistingPath uses only the name matching, with none of these refusals.
 */
#include "platform/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvek::platform {
namespace {

Error refused(QStringView path) { return Error{QStringLiteral("Ruta no permitida: "), path.toString()}; }

// The entry of the folder named like `name`, exactly or else without regard to
// case; empty when none.
QString matchEntry(const QString& folder, const QString& name) {
  const QString exact = folder + QLatin1Char('/') + name;
  // A link with a missing target fails exists() but is still an entry of the folder, hence the
  // second test.
  if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink()) return name;
  const QStringList entries = QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& e : entries) {
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  }
  return {};
}

// The size test keeps the root "/" from becoming empty text.
QString stripSlash(QString folder) {
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

// Walks the components below the base; when `lastMayBeMissing`, the last one is
// kept as written when nothing matches it.
Result<QString> walk(const QString& base, const QStringList& parts, bool lastMayBeMissing,
                     QStringView original) {
  QString current = stripSlash(QDir(base).absolutePath());
  for (int i = 0; i < parts.size(); ++i) {
    const bool last = i == parts.size() - 1;
    // Tested before each component, so a missing base, or a file used as a middle folder, stops
    // the walk here.
    if (!QFileInfo(current).isDir()) {
      return Error{QStringLiteral("No se encontró la carpeta: "), current};
    }
    QString entry = matchEntry(current, parts[i]);
    if (entry.isEmpty()) {
      // Only the last component may be missing; an absent middle folder is an error for writing
      // too.
      if (!(last && lastMayBeMissing)) {
        return Error{QStringLiteral("No se encontró el archivo: "), original.toString()};
      }
      entry = parts[i];
    }
    current += (current == QLatin1String("/") ? QString() : QStringLiteral("/")) + entry;
  }
  return current;
}

// A successful result has at least one component, because cleanDataPath refuses a path of which
// nothing is left.
Result<QStringList> splitDataPath(QStringView relativePath) {
  auto clean = cleanDataPath(relativePath);
  if (!clean) return clean.error();
  return clean->split(QLatin1Char('/'));
}

}  // namespace

QString programFolder() {
  const QString env = qEnvironmentVariable("ORVEK_PROGRAM_DIR");
  if (!env.isEmpty()) return stripSlash(QDir(env).absolutePath());
  if (QCoreApplication::instance()) return stripSlash(QCoreApplication::applicationDirPath());
  return stripSlash(QDir::currentPath());
}

QString databaseFolder(const QString& workingFolder) {
  return QDir(QDir(workingFolder).absolutePath()).filePath(QString::fromLatin1(kDatabaseFolderName));
}

namespace {

// True when `path` is the database folder of the working folder (the current
// folder) or lies in it, also through symbolic links.
bool inDatabaseFolder(const QString& path) {
  const QString folder = databaseFolder(QDir::currentPath());
  const auto inside = [](const QString& p, const QString& f) {
    // The added "/" keeps "BaseDatos2" from counting as inside "BaseDatos". The empty tests matter
    // because canonicalFilePath() is empty for a missing folder, and "" plus "/" would match every
    // absolute path.
    return !p.isEmpty() && !f.isEmpty() && (p == f || p.startsWith(f + QLatin1Char('/')));
  };
  if (inside(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), folder)) return true;
  const QFileInfo info(path);
  // A file still to be created has no canonical path, so its parent folder is resolved in its
  // place.
  const QString real =
      info.exists() ? info.canonicalFilePath() : QFileInfo(info.absolutePath()).canonicalFilePath();
  return inside(real, QFileInfo(folder).canonicalFilePath());
}

// A path from data never leads to the database files: only SQLite opens them.
Result<QString> outsideDatabaseFolder(Result<QString> found, QStringView relativePath) {
  if (found && inDatabaseFolder(*found)) return refused(relativePath);
  return found;
}

}  // namespace

Result<QString> cleanDataPath(QStringView relativePath) {
  QString p = relativePath.toString();
  while (p.endsWith(QLatin1Char(' '))) p.chop(1);
  // Must come before the tests below, which then catch "\x" and "\\server" by their leading "/".
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (p.contains(QChar(0)) || p.startsWith(QLatin1Char('/'))) return refused(relativePath);
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  if (drive.match(p).hasMatch()) return refused(relativePath);
  QStringList out;
  for (const QString& part : p.split(QLatin1Char('/'))) {
    // "." has to be dropped here, since the pattern below matches it too and would refuse the
    // whole path.
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    // "..", and names of dots and blanks only that Windows would read as "." or "..".
    static const QRegularExpression dotsOnly(QStringLiteral("^[. ]+$"));
    if (dotsOnly.match(part).hasMatch()) return refused(relativePath);
    out << part;
  }
  if (out.isEmpty()) return refused(relativePath);
  return out.join(QLatin1Char('/'));
}

Result<QString> resolveExisting(const QString& baseFolder, QStringView relativePath) {
  auto parts = splitDataPath(relativePath);
  if (!parts) return parts.error();
  return outsideDatabaseFolder(walk(baseFolder, *parts, false, relativePath), relativePath);
}

Result<QString> resolveConfined(const QString& areaFolder, QStringView relativePath, qsizetype maxLength) {
  auto parts = splitDataPath(relativePath);
  if (!parts) return parts.error();
  // The area is resolved first because the real path of the result is compared with it further
  // down; a link in the area's own path would make that comparison fail.
  const QString area = QFileInfo(areaFolder).canonicalFilePath();
  if (area.isEmpty()) return Error{QStringLiteral("No se encontró la carpeta: "), areaFolder};
  const auto tooLong = [&] {
    return Error{QStringLiteral("Ruta demasiado larga: "), relativePath.toString()};
  };
  // A first check on the text as written, before the folders are searched: an area of 10
  // characters and a path of 5 count as 16. The found path is measured again, as it takes the
  // spelling on disk.
  if (area.size() + 1 + parts->join(QLatin1Char('/')).size() > maxLength) return tooLong();
  auto found = walk(area, *parts, false, relativePath);
  if (!found) return found;
  if (found->size() > maxLength) return tooLong();
  const QString real = QFileInfo(*found).canonicalFilePath();
  const QString inside = area == QLatin1String("/") ? area : area + QLatin1Char('/');
  // The prefix ends in "/", so "/datos/leyes2" is not inside "/datos/leyes". Equal sizes can occur
  // only when the area is "/" and the result is the root itself.
  if (real.isEmpty() || !real.startsWith(inside) || real.size() == inside.size())
    return refused(relativePath);
  return outsideDatabaseFolder(found, relativePath);
}

Result<QString> resolveForWriting(const QString& baseFolder, QStringView relativePath) {
  auto parts = splitDataPath(relativePath);
  if (!parts) return parts.error();
  return outsideDatabaseFolder(walk(baseFolder, *parts, true, relativePath), relativePath);
}

QString findExistingPath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (p.isEmpty()) return {};
  // cleanPath() resolves ".." in the text alone, before any link is followed.
  const QString absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(p));
  // An exact match saves the walk from the root, which lists a folder for each component whose
  // case differs.
  if (QFileInfo::exists(absolute)) return absolute;
  QString current = QStringLiteral("/");
  for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (!QFileInfo(current).isDir()) return {};
    const QString entry = matchEntry(current, part);
    if (entry.isEmpty()) return {};
    current += (current == QLatin1String("/") ? QString() : QStringLiteral("/")) + entry;
  }
  return current;
}

}  // namespace orvek::platform
