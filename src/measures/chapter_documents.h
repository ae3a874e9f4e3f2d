#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "data/statement.h"
#include "measures/document_ref.h"

// The chapter, section, explanatory-note and general-rules documents of the
// Mexican tariff (VentMostrarCapSecNotaExp, BrowseCapituloSeccion).
namespace orvek::measures {

// Kinds of document, as the callers and the option of the viewer name them.
inline const QString kKindCapitulo = QStringLiteral("Capitulo");
inline const QString kKindSeccion = QStringLiteral("Seccion");
inline const QString kKindNota = QStringLiteral("Nota");
inline const QString kKindReglasComplementarias = QStringLiteral("Reglas Complementarias");
inline const QString kKindReglasGenerales = QStringLiteral("Reglas Generales");

// The five choices of the viewer's option: caption and kind, in order.
struct KindChoice {
  QString caption;
  QString kind;
};
const std::vector<KindChoice>& capSecKindChoices();

// The chapter row of a tariff line: the number that its first two characters form
// (0 when they are not digits).
int chapterOfLine(const QString& line);

// "NOTA" can be chosen unless the line (trailing blanks removed) is exactly two
// characters long: a chapter has no explanatory note of its own.
bool noteChoiceEnabled(const QString& line);

// "Fracción " followed by the line's dotted code.
QString capSecTitle(const QString& fraccionPunto);

// The document of a kind (compared with trailing blanks ignored): "Capitulo" the
// chapter file of `chapter` (two digits), "Seccion" the section file of the
// chapter's SECCION, the two rules their fixed files, and every other kind the
// explanatory note of the line's heading (its first four characters). nullopt
// when a name is blank or not confined (an empty panel).
std::optional<DocumentRef> capSecDocument(const QString& kind, const QString& line, int chapter,
                                          const QString& seccion);

// The chapter file, or the section file of `seccion` when `menu` is not "Capitulo"
// (BrowseCapituloSeccion).
std::optional<DocumentRef> chapterOrSectionDocument(const QString& menu, int chapter, const QString& seccion);

// Every chapter: CAPITULO, CAPITULONOMBRE, SECCION, by chapter number. (One
// chapter by its key is tariff::chapterStatement.)
data::Statement chapterListStatement(const data::SqlForms& forms);

// The name the browse shows: one blank, then the name, cut to 200 characters.
QString chapterNameShown(const QString& capituloNombre);

}  // namespace orvek::measures
