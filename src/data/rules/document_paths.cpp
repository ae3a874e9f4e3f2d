/*
 * Builds the relative paths of documents from fixed folders and from names held in rows. Names
 * pass through documentPath, which splits them with confinedParts and joins the accepted parts
 * below the folder. A rejected name travels on as nullopt, through withSuffix too, so callers must
 * test the result before use. Paths made only from a number need no such check and are plain
 * strings. Nothing here looks at the disk.
 */
#include "data/rules/document_paths.h"

#include <QStringList>

namespace orvek::data::rules {

namespace {

QString trimmedRight(QStringView text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] == u' ') --n;
  return text.left(n).toString();
}

// The name's parts, or nullopt when it is blank, absolute, has a drive or a ".." part.
std::optional<QStringList> confinedParts(QStringView name) {
  QString n = trimmedRight(name);
  // Done before the checks below, so that one separator covers both spellings: "..\x" is refused
  // just as "../x" is.
  n.replace(u'\\', u'/');
  if (n.trimmed().isEmpty()) return std::nullopt;
  if (n.startsWith(u'/') || (n.size() >= 2 && n[1] == u':')) return std::nullopt;
  QStringList parts;
  // Empty and "." parts drop out: "a\\b/./c.rtf" becomes a, b, c.rtf.
  for (const QString& part : n.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QLatin1String("..")) return std::nullopt;
    if (part == QLatin1String(".")) continue;
    parts << part;
  }
  // A name such as "./." is not blank but leaves no part, and would otherwise yield the bare
  // folder.
  if (parts.isEmpty()) return std::nullopt;
  return parts;
}

// The suffix is added after the name was checked and its trailing blanks removed, so "X  " gives
// "X.rtf".
std::optional<QString> withSuffix(std::optional<QString> path, const char* suffix) {
  if (path) *path += QLatin1String(suffix);
  return path;
}

}  // namespace

// Only `name` is checked; a folder that itself holds row data must be confined by the caller, as
// regulationDocumentPath does.
std::optional<QString> documentPath(QStringView folder, QStringView name) {
  const auto parts = confinedParts(name);
  if (!parts) return std::nullopt;
  return folder.toString() + u'/' + parts->join(u'/');
}

QString chapterNotePath(int chapter) {
  // Two is a minimum width: 5 gives "05", 100 stays "100".
  return QStringLiteral("Documentos/Capitulos/CAPITULO %1.rtf").arg(chapter, 2, 10, QLatin1Char('0'));
}

std::optional<QString> sectionNotePath(QStringView seccion) {
  const QString s = trimmedRight(seccion);
  // Must come before the prefix is added, since "SECCION " alone would pass documentPath as a
  // name.
  if (s.isEmpty()) return std::nullopt;
  // The explicit QString gives the view parameter a real string to refer to, which lives until the
  // call ends.
  return withSuffix(documentPath(u"Documentos/Secciones", QString(QStringLiteral("SECCION ") + s)), ".rtf");
}

std::optional<QString> explanatoryNotePath(QStringView line) {
  // "0101.21.01" gives "0101.rtf" and "01" gives "01.rtf"; a blank line gives nullopt.
  return withSuffix(documentPath(u"Documentos/Notas Explicativas", trimmedRight(line).left(4)), ".rtf");
}

std::optional<QString> regulationDocumentPath(QStringView tipo, QStringView archivo) {
  // TIPO comes from a row as well and may hold several parts, so it goes through the same check
  // before it becomes part of the folder.
  const auto folder = confinedParts(tipo);
  if (!folder) return std::nullopt;
  return documentPath(QString(QStringLiteral("Documentos/Regulaciones/") + folder->join(u'/')), archivo);
}

std::optional<QString> priorPermitDocumentPath(QStringView archivo) {
  return documentPath(u"Documentos/Requisitos Previos", archivo);
}

std::optional<QString> quotaDocumentPath(QStringView archivo) {
  return documentPath(u"Documentos/Cupos", archivo);
}

std::optional<QString> countervailingResolutionPath(QStringView resolucion) {
  return withSuffix(documentPath(u"Documentos/Cuotas Compensatorias", resolucion), ".rtf");
}

std::optional<QString> annexCriterionPath(QStringView archivoCriterio) {
  return withSuffix(documentPath(u"Documentos/Anexos RCG", archivoCriterio), ".doc");
}

std::optional<QString> aladiDocumentPath(QStringView archivo) {
  return documentPath(u"Documentos/Aladi", archivo);
}

std::optional<QString> prosecDocumentPath(QStringView archivo) {
  return documentPath(u"Documentos/Prosec", archivo);
}

std::optional<QString> immexDocumentPath(QStringView documento) {
  return documentPath(u"Documentos/IMMEX", documento);
}

std::optional<QString> rulesOfOriginDocumentPath(QStringView documento) {
  return documentPath(u"Documentos/Reglas Origen", documento);
}

std::optional<QString> estimatedPriceDocumentPath(QStringView archivo) {
  return documentPath(u"Documentos/Precios Estimados", archivo);
}

std::optional<QString> lawDocumentPath(QStringView ruta) { return documentPath(u"Documentos/Leyes", ruta); }

std::optional<QString> rulesDocumentPath(int year, QStringView archivo) {
  // The year is padded to four digits, so 2019 stays as it is and 19 becomes "0019".
  return documentPath(QStringLiteral("Documentos/Reglas SHCP/Reglas/%1").arg(year, 4, 10, QLatin1Char('0')),
                      archivo);
}

std::optional<QString> rulesAnnexPath(int year, QStringView descripcion) {
  return withSuffix(
      documentPath(QStringLiteral("Documentos/Reglas SHCP/Anexos/%1").arg(year, 4, 10, QLatin1Char('0')),
                   descripcion),
      ".rtf");
}

std::optional<QString> extraDocumentPath(QStringView ruta) {
  return documentPath(u"Documentos/Varios", ruta);
}

QString updateNotePath(int consecutivo) {
  return QStringLiteral("Documentos/Actualizacion/%1.rtf").arg(consecutivo);
}

}  // namespace orvek::data::rules
