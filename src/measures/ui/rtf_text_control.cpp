/*
 * Loads a text or RTF file into a read-only view. The three-argument load first confines the name
 * to its area and then passes the resulting path to the one-argument load, so both share the kind
 * check and the failure path. A failure clears the path, puts in an empty document and sends a
 * message through the hooks.
 */
#include "measures/ui/rtf_text_control.h"

#include <QFileInfo>

#include "measures/document_loader.h"
#include "measures/document_location.h"
#include "measures/document_panel_texts.h"
#include "measures/ui/panel_documento_hooks.h"

namespace orvek::measures {

RtfTextControl::RtfTextControl(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  setDocumentTitle(QString());
}

void RtfTextControl::replaceDocument(LegalDocument* doc) {
  LegalDocument* old = document_;
  doc->setParent(this);
  document_ = doc;
  setDocument(doc);
  // Deleted only after the view has switched to the new document, so it never points at a freed
  // one.
  delete old;
}

void RtfTextControl::fail(const QString& name, const QString& reason) {
  path_.clear();
  replaceDocument(new LegalDocument);
  panelDocumentoHooks().message(window(), panel_texts::kMessageTitle, panel_texts::cannotShow(name, reason),
                                PanelDocumentoHooks::Icon::Warning);
}

bool RtfTextControl::LoadFile(const QString& path) {
  const DocumentKind kind = documentKind(path);
  if (kind != DocumentKind::Txt && kind != DocumentKind::Rtf) {
    fail(QFileInfo(path).fileName(), QStringLiteral("solo se muestran archivos de texto o RTF"));
    return false;
  }
  auto loaded = DocumentLoader().load(path);
  if (!loaded) {
    fail(QFileInfo(path).fileName(), loaded.error().text());
    return false;
  }
  path_ = path;
  // release() gives up the loader's ownership; replaceDocument then makes this control the parent.
  replaceDocument(loaded->release());
  moveCursor(QTextCursor::Start);
  return true;
}

bool RtfTextControl::LoadFile(const QString& programFolder, const QString& area, const QString& fileName) {
  const Result<QString> path = confinedDocumentPath(programFolder, area, fileName);
  if (!path) {
    // Keeps only the part after the last slash or backslash: "sub\a.rtf" is reported as "a.rtf".
    fail(fileName.trimmed().section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1),
         path.error().text());
    return false;
  }
  return LoadFile(*path);
}

}  // namespace orvek::measures
