#pragma once

#include <QTextDocument>

namespace orvek::measures {

// A read-only legal document. It never loads anything a document refers to (images, style sheets,
// local files, remote addresses): what is shown is what the file itself holds.
class LegalDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace orvek::measures
