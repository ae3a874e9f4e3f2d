#pragma once

#include <optional>

#include <QString>

#include "data/statement.h"
#include "measures/document_ref.h"

// The legislation viewers (VentLeyes, VentCorLeyes) and the three viewers of one
// fixed document each (VentIndice, VentReglasdeEconomia, VentIMMEX).
namespace orvek::measures {

// Every law: SYSID, LEY, RUTA, by name (the key SLE:AKLEY).
data::Statement lawListStatement(const data::SqlForms& forms);
// The law of that name (SLE:AKLEY): RUTA. No row when the name matches none.
data::Statement lawByNameStatement(const data::SqlForms& forms, const QString& ley);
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
