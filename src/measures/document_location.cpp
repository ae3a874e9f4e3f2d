#include "measures/document_location.h"

#include <QDir>
#include <QFileInfo>

namespace orvek::measures {
namespace {

const QString kDocumentsFolder = QStringLiteral("Documentos");

QString trimTrailingBlanks(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  s.truncate(n);
  return s;
}

bool hasDrive(const QString& s) { return s.size() >= 2 && s.at(1) == QLatin1Char(':') && s.at(0).isLetter(); }

// Splits a relative name into components; empty and "." components are dropped.
QStringList components(QString name) {
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  parts.removeAll(QStringLiteral("."));
  return parts;
}

bool isRelativeName(const QString& name) {
  return !name.startsWith(QLatin1Char('/')) && !name.startsWith(QLatin1Char('\\')) && !hasDrive(name);
}

// The entry of `folder` named `name`, exactly or else without regard to case; `name` when none matches.
QString matchEntry(const QString& folder, const QString& name) {
  if (QFileInfo::exists(folder + QLatin1Char('/') + name)) return name;
  const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& e : entries) {
    if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
  }
  return name;
}

QString resolve(QString base, const QStringList& parts) {
  for (const QString& p : parts) base += QLatin1Char('/') + matchEntry(base, p);
  return base;
}

Error refused(const QString& reason) { return Error{reason, {}}; }

}  // namespace

DocumentKind documentKind(const QString& path) {
  QString name = trimTrailingBlanks(path);
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return DocumentKind::Other;
  const QString ext = name.mid(dot + 1).toLower();
  if (ext == QLatin1String("rtf")) return DocumentKind::Rtf;
  if (ext == QLatin1String("txt")) return DocumentKind::Txt;
  if (ext == QLatin1String("doc")) return DocumentKind::Doc;
  if (ext == QLatin1String("pdf")) return DocumentKind::Pdf;
  if (ext == QLatin1String("htm")) return DocumentKind::Htm;
  return DocumentKind::Other;
}

bool isDocumentKind(DocumentKind kind) { return kind != DocumentKind::Other; }

QString documentAreaFolder(const QString& programFolder, const QString& area) {
  QString root = QDir::cleanPath(programFolder);
  root = resolve(root, {kDocumentsFolder});
  return resolve(root, components(area));
}

Result<QString> confinedDocumentPath(const QString& programFolder, const QString& area, const QString& fileName) {
  const QString name = trimTrailingBlanks(fileName);
  if (name.trimmed().isEmpty()) return refused(QStringLiteral("no se indicó ningún archivo"));
  if (!isRelativeName(name) || !isRelativeName(area)) {
    return refused(QStringLiteral("el nombre del archivo no puede ser una ruta absoluta"));
  }
  const QStringList areaParts = components(area);
  const QStringList nameParts = components(name);
  for (const QStringList* parts : {&areaParts, &nameParts}) {
    for (const QString& p : *parts) {
      if (p == QLatin1String("..")) return refused(QStringLiteral("el nombre del archivo sale de la carpeta de documentos"));
    }
  }
  if (nameParts.isEmpty()) return refused(QStringLiteral("no se indicó ningún archivo"));
  if (!isDocumentKind(documentKind(nameParts.last()))) {
    return refused(QStringLiteral("el tipo de archivo no es un documento (rtf, txt, doc, pdf o htm)"));
  }
  const QString areaFolder = documentAreaFolder(programFolder, area);
  const QString path = resolve(areaFolder, nameParts);
  if (path.size() > kMaxDocumentPath) return refused(QStringLiteral("la ruta del archivo es demasiado larga"));

  // A symbolic link inside the area may still point elsewhere: compare the real locations.
  const QFileInfo info(path);
  if (info.exists()) {
    const QString realArea = QFileInfo(areaFolder).canonicalFilePath();
    const QString realFile = info.canonicalFilePath();
    if (realArea.isEmpty() || !realFile.startsWith(realArea + QLatin1Char('/'))) {
      return refused(QStringLiteral("el archivo está fuera de la carpeta de documentos"));
    }
    if (!isDocumentKind(documentKind(realFile))) {
      return refused(QStringLiteral("el tipo de archivo no es un documento (rtf, txt, doc, pdf o htm)"));
    }
  }
  return path;
}

}  // namespace orvek::measures
