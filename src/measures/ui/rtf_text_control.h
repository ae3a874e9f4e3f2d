#pragma once

#include <QString>
#include <QTextEdit>

namespace orvek::measures {

class LegalDocument;

// Read-only view of a text or RTF file, for windows that show a file without the document
// panel's buttons (a text file the program has just written, a TXT extra document).
// A file that cannot be shown leaves the view empty and a message names the file and the reason
// (through panelDocumentoHooks()). GUI thread only.
class RtfTextControl : public QTextEdit {
  Q_OBJECT
 public:
  explicit RtfTextControl(QWidget* parent = nullptr);

  // Shows a file whose path the program built itself. True when shown.
  bool LoadFile(const QString& path);
  // Shows <program folder>/Documentos/<area>/<fileName>, the name coming from data and confined.
  bool LoadFile(const QString& programFolder, const QString& area, const QString& fileName);

  QString path() const { return path_; }

 private:
  void replaceDocument(LegalDocument* doc);
  void fail(const QString& name, const QString& reason);

  QString path_;
  LegalDocument* document_ = nullptr;
};

}  // namespace orvek::measures
