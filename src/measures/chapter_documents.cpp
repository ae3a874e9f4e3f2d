/*
 * Maps a tariff line, chapter or section to the document that explains it. The path rules in
 * data::rules build a relative path and documentRef splits it into the area and file name the
 * panel takes. Nothing here opens a file or runs a query; the functions hand back references,
 * texts and a statement.
 */
#include "measures/chapter_documents.h"

#include "data/rules/document_paths.h"
#include "platform/clip.h"

namespace orvek::measures {

const std::vector<KindChoice>& capSecKindChoices() {
  static const std::vector<KindChoice> choices = {
      {QStringLiteral("CAPITULO"), kKindCapitulo},
      {QStringLiteral("SECCION"), kKindSeccion},
      {QStringLiteral("NOTA"), kKindNota},
      {QStringLiteral("REGLAS COMPLEMENTARIAS"), kKindReglasComplementarias},
      {QStringLiteral("REGLAS GENERALES"), kKindReglasGenerales},
  };
  return choices;
}

int chapterOfLine(const QString& line) {
  // "0101.21" gives "01" and so 1, while "AB", an empty line or "-1" gives 0, which callers can't
  // tell from a real zero.
  const QString two = line.left(2).trimmed();
  bool ok = false;
  const int n = two.toInt(&ok);
  return ok && n >= 0 ? n : 0;
}

bool noteChoiceEnabled(const QString& line) { return platform::clipped(line).size() != 2; }

QString capSecTitle(const QString& fraccionPunto) {
  return QStringLiteral("Fracción ") + platform::clipped(fraccionPunto);
}

std::optional<DocumentRef> capSecDocument(const QString& kind, const QString& line, int chapter,
                                          const QString& seccion) {
  const QString k = platform::clipped(kind);
  if (k == kKindCapitulo) return documentRef(data::rules::chapterNotePath(chapter));
  if (k == kKindSeccion) return documentRef(data::rules::sectionNotePath(seccion));
  // These two names are fixed, so the reference is built directly: "Reglas Generales" becomes
  // "Reglas Generales.rtf" in "Secciones".
  if (k == kKindReglasComplementarias || k == kKindReglasGenerales)
    return DocumentRef{QStringLiteral("Secciones"), k + QStringLiteral(".rtf")};
  return documentRef(data::rules::explanatoryNotePath(line));
}

std::optional<DocumentRef> chapterOrSectionDocument(const QString& menu, int chapter,
                                                    const QString& seccion) {
  if (platform::clipped(menu) != kKindCapitulo) return documentRef(data::rules::sectionNotePath(seccion));
  return documentRef(data::rules::chapterNotePath(chapter));
}

data::Statement chapterListStatement(const data::SqlForms& forms) {
  return {forms.render(QStringLiteral(
              "SELECT CAPITULO,CAPITULONOMBRE,SECCION FROM {sCapituloSeccion} ORDER BY CAPITULO")),
          {}};
}

QString chapterNameShown(const QString& capituloNombre) {
  // The leading blank counts towards the 200, so at most 199 characters of the name remain.
  return (QLatin1Char(' ') + capituloNombre).left(200);
}

}  // namespace orvek::measures
