#include "measures/document_location.h"

#include <QFileInfo>

#include "platform/program_paths.h"

namespace orvek::measures {
namespace {

const QString kDocumentsFolder = QStringLiteral("Documentos");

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

Result<QString> confinedDocumentPath(const QString& programFolder, const QString& area,
                                     const QString& fileName) {
  const QString name = trimTrailingBlanks(fileName);
  if (name.trimmed().isEmpty()) return Error{QStringLiteral("no se indicó ningún archivo"), {}};
  // The program-wide rule for paths from data: relative, no "..", refused rather than repaired.
  const Result<QString> cleanArea = platform::cleanDataPath(area);
  if (!cleanArea) return cleanArea.error();
  const Result<QString> cleanName = platform::cleanDataPath(name);
  if (!cleanName) return cleanName.error();
  if (!isDocumentKind(documentKind(*cleanName))) return Error{kNotADocument, {}};

  const Result<QString> areaFolder =
      platform::resolveExisting(programFolder, kDocumentsFolder + QLatin1Char('/') + *cleanArea);
  if (!areaFolder) return areaFolder.error();
  Result<QString> path = platform::resolveConfined(*areaFolder, *cleanName, kMaxDocumentPath);
  if (!path) return path.error();
  // A link inside the area may name a document but lead to a program: the real file decides.
  if (!isDocumentKind(documentKind(QFileInfo(*path).canonicalFilePath()))) return Error{kNotADocument, {}};
  if (!QFileInfo(*path).isFile()) return Error{QStringLiteral("no es un archivo"), {}};
  return path;
}

}  // namespace orvek::measures
