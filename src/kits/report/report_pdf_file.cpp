/*
 * Builds the path of a report's PDF from a record's key, making the folder when needed, and words
 * the message for a PDF that failed.
 */
#include "kits/report/report_pdf_file.h"

#include <QDir>
#include <QFileInfo>

#include "platform/program_paths.h"

namespace orvek::report {

namespace {

const QString kPdfFolder = QStringLiteral("PDFs");

bool allowed(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' ||
         u == u'_' || u == u'-';
}

}  // namespace

QString safeFileName(QStringView key) {
  QString name;
  name.reserve(key.size());
  // One underscore per UTF-16 unit, so the name keeps the key's length: "Ñ 1/2" gives "__1_2".
  for (const QChar c : key) name += allowed(c) ? c : QLatin1Char('_');
  return name;
}

Result<QString> reportPdfPath(const QString& programFolder, QStringView key, const QString& suffix) {
  const QString wanted = QDir(programFolder).filePath(kPdfFolder);
  QString folder = platform::findExistingPath(wanted);
  // An existing folder keeps its own spelling on disk; `wanted` is used as written just when a new
  // one is made.
  if (folder.isEmpty()) {
    if (!QDir().mkpath(wanted))
      return Error{QStringLiteral("No se pudo crear la carpeta %1").arg(QDir::toNativeSeparators(wanted)),
                   {}};
    folder = wanted;
  }
  // The name found may belong to a plain file, which could hold no PDF.
  if (!QFileInfo(folder).isDir())
    return Error{QStringLiteral("%1 no es una carpeta").arg(QDir::toNativeSeparators(folder)), {}};
  // The suffix is added after the cleaning, so its characters are not replaced.
  const QString name = safeFileName(key) + suffix;
  const QString path = QDir(folder).filePath(name);
  // Only the characters kept above reach the name: no separator, and "." or
  // ".." never stand alone because the suffix follows them.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
    return Error{QStringLiteral("El nombre del archivo no es válido: %1").arg(name), {}};
  return path;
}

QString pdfNotWrittenText(const Error& reason) {
  return QStringLiteral("No se pudo generar el archivo PDF: ") + reason.text();
}

}  // namespace orvek::report
