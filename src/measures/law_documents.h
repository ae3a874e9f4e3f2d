#pragma once

#include <optional>

#include <QString>

#include "measures/document_ref.h"
#include "tariff/tariff_sql.h"

// The legislation viewers (VentLeyes, VentCorLeyes) and the three viewers of one
// fixed document each (VentIndice, VentReglasdeEconomia, VentIMMEX).
namespace orvek::measures {

// Every law: SYSID, LEY, RUTA, by name (the key SLE:AKLEY).
tariff::Statement lawListStatement(const tariff::SqlForms& forms);
// The law of that name (SLE:AKLEY): RUTA. No row when the name matches none.
tariff::Statement lawByNameStatement(const tariff::SqlForms& forms, const QString& ley);
// "Documentos\Leyes\" + RUTA (trailing blanks removed); nullopt for a blank or
// refused name (an unknown law: the panel stays empty).
std::optional<DocumentRef> lawDocument(const QString& ruta);

// What a fixed-document viewer shows and how it is named.
struct FixedDocument {
  QString procedure;  // "VentIndice", "VentReglasdeEconomia", "VentIMMEX"
  QString title;
  QString heading;
  DocumentRef document;
  QString saveTip;  // tip of "&Guardar"
};
// The viewer of a procedure name; nullopt for any other name.
std::optional<FixedDocument> fixedDocument(const QString& procedure);

}  // namespace orvek::measures
