#pragma once

#include <QString>

#include "data/statement.h"
#include "measures/document_location.h"

// The further documents of sDocumentos (VentMostrarDocumentosExtras).
namespace orvek::measures {

inline const QString kExtraDocumentsTitle =
    QStringLiteral("DOCUMENTOS DE LA  FRACCIONES ARANCELARIAS MEXICANAS");
// The row the list never shows.
inline const QString kExcludedExtraDocument = QStringLiteral("KavelVista");
// The area folder of the files: "Documentos\Varios\".
inline const QString kExtraDocumentsArea = QStringLiteral("Varios");

// Every document but "KavelVista" (letter case ignored, as the server compares):
// CONSECUTIVO, DOCUMENTO, RUTA, by name (SDO:AKDOCUMENTO).
data::Statement extraDocumentsStatement(const data::SqlForms& forms);

// How a document is shown, by the kind of the exact file name opened.
enum class ExtraDocumentView {
  TextControl,  // TXT: in the RTF text control
  Panel,        // RTF: in the document panel
  Opener,       // PDF: handed to the desktop's PDF reader; the view keeps what it showed
  Nothing,      // any other kind: the view keeps what it showed
};
ExtraDocumentView extraDocumentView(DocumentKind kind);

}  // namespace orvek::measures
