/*
 * Decides where a document named by a data row lies and whether it may be used. locateDocument
 * cleans the area and the name, checks the extension, looks for the file, and then resolves it
 * again confined to its area folder. The order matters: a name is called missing only after it has
 * passed the rules for names. confinedDocumentPath runs the same steps and reduces the three
 * states to a path or an error.
 */
#include "measures/document_location.h"

#include <QFileInfo>

#include "platform/program_paths.h"

namespace orvek::measures {
namespace {

const QString kDocumentsFolder = QStringLiteral("Documentos");

// Removes blanks only, not tabs or other white space: "Aviso.rtf  " becomes "Aviso.rtf".
QString trimTrailingBlanks(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  s.truncate(n);
  return s;
}

const QString kNotADocument =
    QStringLiteral("el tipo de archivo no es un documento (rtf, txt, doc, pdf o htm)");

}  // namespace

DocumentKind documentKind(const QString& path) {
  QString name = trimTrailingBlanks(path);
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Folders are dropped before the dot is sought, so "Reglas.txt/Aviso" has no extension and gives
  // Other, not Txt.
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

DocumentLocation locateDocument(const QString& programFolder, const QString& area, const QString& fileName) {
  using State = DocumentLocation::State;
  const auto refused = [](const QString& reason) { return DocumentLocation{State::Refused, {}, reason}; };
  const QString name = trimTrailingBlanks(fileName);
  // trimmed also catches a name made of tabs or line breaks, which the blank removal above leaves
  // in place.
  if (name.trimmed().isEmpty()) return refused(QStringLiteral("no se indicó ningún archivo"));
  // The program-wide rule for paths from data: relative, no "..", refused rather than repaired.
  const Result<QString> cleanArea = platform::cleanDataPath(area);
  if (!cleanArea) return refused(cleanArea.error().text());
  const Result<QString> cleanName = platform::cleanDataPath(name);
  if (!cleanName) return refused(cleanName.error().text());
  if (!isDocumentKind(documentKind(*cleanName))) return refused(kNotADocument);

  // Once the name is clean, the only way for the walk below the program folder to fail is a
  // folder or file that does not exist.
  const QString relative = kDocumentsFolder + QLatin1Char('/') + *cleanArea + QLatin1Char('/') + *cleanName;
  if (!platform::resolveExisting(programFolder, relative)) {
    Result<QString> where = platform::resolveForWriting(programFolder, relative);
    // If no path for writing can be resolved, the plain joined path is used, so a missing document
    // still has a place to report.
    QString path = where ? *where : programFolder + QLatin1Char('/') + relative;
    // The length limit is applied here as well, because this branch returns before resolveConfined
    // gets the limit.
    if (path.size() > kMaxDocumentPath)
      return refused(QStringLiteral("la ruta del archivo es demasiado larga"));
    return DocumentLocation{State::Missing, path, QStringLiteral("el archivo no existe")};
  }

  // The area folder is resolved on its own so that the file is confined to it, and not merely to
  // the program folder.
  const Result<QString> areaFolder =
      platform::resolveExisting(programFolder, kDocumentsFolder + QLatin1Char('/') + *cleanArea);
  if (!areaFolder) return refused(areaFolder.error().text());
  Result<QString> path = platform::resolveConfined(*areaFolder, *cleanName, kMaxDocumentPath);
  if (!path) return refused(path.error().text());
  // A link inside the area may name a document but lead to a program: the real file decides.
  if (!isDocumentKind(documentKind(QFileInfo(*path).canonicalFilePath()))) return refused(kNotADocument);
  // A folder can also be called "Aviso.rtf" and pass the extension tests, so the type on disk is
  // checked last.
  if (!QFileInfo(*path).isFile()) return refused(QStringLiteral("no es un archivo"));
  return DocumentLocation{State::Found, *path, {}};
}

Result<QString> confinedDocumentPath(const QString& programFolder, const QString& area,
                                     const QString& fileName) {
  const DocumentLocation where = locateDocument(programFolder, area, fileName);
  // Missing and Refused both become errors here; a caller that must tell them apart needs
  // locateDocument.
  if (where.state != DocumentLocation::State::Found) return Error{where.reason, {}};
  return where.path;
}

}  // namespace orvek::measures
