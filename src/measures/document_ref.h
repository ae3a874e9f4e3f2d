#pragma once

#include <optional>

#include <QString>

namespace orvek::measures {

// A document as the document panel takes it: the area folder below "Documentos"
// and the file name within it (see PanelDocumento::MostrarDocumento).
struct DocumentRef {
  QString area;
  QString fileName;

  bool operator==(const DocumentRef&) const = default;
};

// The panel's form of a path relative to the program folder as the document rules
// build it ("Documentos/Leyes/Ley Aduanera.rtf"): area "Leyes", file "Ley
// Aduanera.rtf". The last component is the file; the folders between "Documentos"
// and it are the area, which the rules have already confined. nullopt for nullopt
// (a name the rules refused) and for a path outside "Documentos".
std::optional<DocumentRef> documentRef(const std::optional<QString>& relativePath);

}  // namespace orvek::measures
