#pragma once

#include <memory>

#include <QString>

#include "measures/document_location.h"
#include "measures/legal_document.h"
#include "platform/result.h"

namespace orvek::measures {

// Text of a plain-text file: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped),
// otherwise Windows-1252, the code page of the documents written on Windows.
QString decodeTextFile(const QByteArray& bytes);

// Reads a legal-document file into a LegalDocument for display: RTF through RtfReader, TXT as
// plain text in a fixed-pitch font, HTM as HTML, DOC through the outside converter "antiword"
// (run as a separate process with an argument list). PDF and other kinds are not shown here: a
// PDF goes to the desktop's opener.
//
// Errors carry the reason in Spanish, without the file name (the caller names the file).
// Runs on the caller's thread; a DOC conversion blocks it for at most the time-out.
class DocumentLoader {
 public:
  struct Options {
    QString antiword = QStringLiteral("antiword");  // program name looked up on PATH, or a full path
    int antiwordTimeoutMs = 30000;
  };

  DocumentLoader() = default;
  explicit DocumentLoader(Options options) : options_(std::move(options)) {}

  Result<std::unique_ptr<LegalDocument>> load(const QString& path) const;

  // The text antiword gives for a DOC file, as UTF-8 with one line per paragraph.
  Result<QString> wordText(const QString& path) const;

 private:
  Options options_;
};

}  // namespace orvek::measures
