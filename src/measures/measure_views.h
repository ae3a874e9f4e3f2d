#pragma once

#include <array>
#include <optional>

#include <QString>

#include "data/record.h"
#include "data/sys_id.h"
#include "measures/measure_reads.h"

namespace orvek::data {
class DataContext;
}

// What a measure form shows beside its own row, composed from the row and its
// lookups; the forms lay it out. On the caller's data context.
namespace orvek::measures {

// ---- UpdateRCG

struct AnnexEntryView {
  QString legend;         // the annex, its description and the entry's texts
  QString criterionFile;  // ARCHIVOCRITERIO + ".doc" below "Anexos RCG"; empty: no "Criterio" tab
};
// For an sRCG2 row: the description is looked up by the entry's ANEXO in
// upper case; a miss leaves it empty and the legend starts with that key.
AnnexEntryView annexEntryView(data::DataContext& context, const data::Record& entry);

// ---- UpdateRegulaciones / UpdateNoms

// The four document tabs of a regulation or NOM ("Acuerdo", "FORMATO" or
// "NOM", "Instrucciones", "Criterio"), each with the document its row names
// and the sDocRegulaciones row found for it (nullopt: the tab is disabled).
struct RegulationTab {
  QString title;
  QString documento;
  std::optional<RegulationDocument> document;
};
struct RegulationTabs {
  std::array<RegulationTab, 4> tabs;
  // No tab has a document: nothing is shown.
  bool none() const;
};
// For an sRegulaciones or sNoms row (the same fields).
RegulationTabs regulationTabs(data::DataContext& context, const data::Record& regulation);
// The file of a regulation document below "Documentos/Regulaciones": the
// authority's folder and the file name, both from data (trailing blanks
// removed); empty when the row names no file.
QString regulationDocumentFile(const RegulationDocument& document);

// ---- VentMostrarAladi

struct AladiView {
  QString title;          // "Aladi   - <line> -"
  QString agreementLine;  // "ALADI   ACUERDO ..."
  QString dof;
  QString tasaTxt;
  QString observaciones;
  QString notas;
  QString tasaCalculada;  // shown, never stored
  QString documentFile;   // below "Aladi"; empty when the agreement has none
};
// The sAladi2 row `sysId` (empty fields when there is none) for the selected
// line `selectedLine`; the calculated rate uses the sFracciones rate of the
// preference's line (0 when the line is missing).
AladiView aladiView(data::DataContext& context, data::SysId sysId, const QString& selectedLine);

}  // namespace orvek::measures
