#pragma once

#include <QString>

#include "platform/result.h"

namespace orvek::measures {

// Kinds of legal-document files, by the extension of the file name (compared without regard to case).
enum class DocumentKind { Rtf, Txt, Doc, Pdf, Htm, Other };

// The kind named by the characters after the last dot of the file name (not of its folders).
DocumentKind documentKind(const QString& path);

// True for the extensions the program shows or hands to the desktop: rtf, txt, doc, pdf, htm.
bool isDocumentKind(DocumentKind kind);

// Longest document path the panel accepts, in characters; a longer one is refused, never cut.
constexpr int kMaxDocumentPath = 4096;

// Builds the path of a legal document: <program folder>/Documentos/<area>/<file>.
//
// `area` is the program's own area folder below "Documentos" ("Leyes", "Regulaciones/SE"); `fileName`
// comes from a table row that data updates write, so it is untrusted. Either may use '\' or '/'.
// Refused (Error with the reason in Spanish; Error::text() is the whole reason): an empty name, an
// absolute name or one with a drive, a ".." component (the program-wide rule for paths from data),
// a name whose extension is not a document extension, a path longer than kMaxDocumentPath, a
// missing file, and a file that leaves the area folder or is not a document through a symbolic link.
// Folders and the file are matched without regard to letter case when the exact name is missing
// (documents come from Windows installations). Trailing blanks of `fileName` are removed, nothing else.
Result<QString> confinedDocumentPath(const QString& programFolder, const QString& area,
                                     const QString& fileName);

// Where a document named by data is, with the same rules as confinedDocumentPath, telling a missing
// file apart from a refused name.
struct DocumentLocation {
  enum class State {
    Found,    // `path` is the confined existing file
    Missing,  // the name is acceptable but no such file (or folder) exists; `path` is where it would be
    Refused,  // the name is refused (see confinedDocumentPath); `path` is empty
  };
  State state = State::Refused;
  QString path;
  QString reason;  // Missing and Refused: why, in Spanish
};
DocumentLocation locateDocument(const QString& programFolder, const QString& area, const QString& fileName);

}  // namespace orvek::measures
