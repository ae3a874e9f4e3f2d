/*
 * Splits a rule-built path at its last slash into area and file.
 */
#include "measures/document_ref.h"

namespace orvek::measures {

std::optional<DocumentRef> documentRef(const std::optional<QString>& relativePath) {
  if (!relativePath) return std::nullopt;
  const QString prefix = QStringLiteral("Documentos/");
  if (!relativePath->startsWith(prefix)) return std::nullopt;
  const QString rest = relativePath->mid(prefix.size());
  const qsizetype slash = rest.lastIndexOf(QLatin1Char('/'));
  // "Documentos/Regulaciones/SE/Aviso.rtf" gives area "Regulaciones/SE"; an empty area or file
  // name gives nullopt.
  if (slash <= 0 || slash == rest.size() - 1) return std::nullopt;
  return DocumentRef{rest.left(slash), rest.mid(slash + 1)};
}

}  // namespace orvek::measures
