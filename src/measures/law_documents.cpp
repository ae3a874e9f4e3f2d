/*
 * Supplies the queries for the list of laws and the document behind each law or fixed viewer. A
 * law's RUTA goes through the path rules and documentRef, since it comes from a table. The fixed
 * viewers name their area and file in the code and skip that step.
 */
#include "measures/law_documents.h"

#include "data/rules/document_paths.h"

namespace orvek::measures {

data::Statement lawListStatement(const data::SqlForms& forms) {
  return {forms.render(QStringLiteral("SELECT SYSID,LEY,RUTA FROM {sLeyes} ORDER BY LEY")), {}};
}

data::Statement lawByNameStatement(const data::SqlForms& forms, const QString& ley) {
  // The name is bound, not joined into the text, so quotes in a law's name can't break the
  // statement.
  return {forms.render(QStringLiteral("SELECT RUTA FROM {sLeyes} WHERE LEY=:ley")),
          {{QStringLiteral(":ley"), ley}}};
}

std::optional<DocumentRef> lawDocument(const QString& ruta) {
  return documentRef(data::rules::lawDocumentPath(ruta));
}

std::optional<FixedDocument> fixedDocument(const QString& procedure) {
  // The match is exact, letter case included: "ventindice" falls through to nullopt.
  if (procedure == QLatin1String("VentIndice")) {
    return FixedDocument{procedure,
                         QStringLiteral("INDICE"),
                         QStringLiteral("NOTAS NACIONALES"),
                         {QStringLiteral("Varios"), QStringLiteral("Indice.rtf")},
                         QStringLiteral("Guardar")};
  }
  if (procedure == QLatin1String("VentReglasdeEconomia")) {
    // The area may span several folders; it is relative to "Documentos" and uses forward slashes.
    return FixedDocument{
        procedure,
        QStringLiteral("Reglas de Economía"),
        QStringLiteral("REGLAS DE ECONOMIA"),
        {QStringLiteral("Reglas SHCP/Economia"), QStringLiteral("Acuerdo Reglas Economia.rtf")},
        QStringLiteral("Guardar Archivo")};
  }
  if (procedure == QLatin1String("VentIMMEX")) {
    return FixedDocument{procedure,
                         QStringLiteral("Decreto IMMEX"),
                         QStringLiteral("Decreto IMMEX"),
                         {QStringLiteral("IMMEX"), QStringLiteral("DECRETO Immex.rtf")},
                         QStringLiteral("Guardar Documento.")};
  }
  return std::nullopt;
}

}  // namespace orvek::measures
