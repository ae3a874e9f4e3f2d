/*
 * Builds the query that lists the further documents and chooses how each kind of file is shown.
 */
#include "measures/extra_documents.h"

namespace orvek::measures {

data::Statement extraDocumentsStatement(const data::SqlForms& forms) {
  // The dialect supplies the comparison, so the exclusion ignores letter case on whichever
  // database is in use; the excluded name is bound as a parameter.
  return {forms.render(QStringLiteral("SELECT CONSECUTIVO,DOCUMENTO,RUTA FROM {sDocumentos} WHERE NOT (") +
                       forms.dialect().caseInsensitiveEquals(QStringLiteral("DOCUMENTO"),
                                                             QStringLiteral(":excluido")) +
                       QStringLiteral(") ORDER BY DOCUMENTO,CONSECUTIVO")),
          {{QStringLiteral(":excluido"), kExcludedExtraDocument}}};
}

ExtraDocumentView extraDocumentView(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Txt:
      return ExtraDocumentView::TextControl;
    case DocumentKind::Rtf:
      return ExtraDocumentView::Panel;
    case DocumentKind::Pdf:
      return ExtraDocumentView::Opener;
    // Doc and Htm end here too, although isDocumentKind accepts them.
    default:
      return ExtraDocumentView::Nothing;
  }
}

}  // namespace orvek::measures
