#pragma once

#include <optional>

#include <QString>
#include <QStringView>

// Where the documents named by the tables lie, relative to the program folder,
// with "/" between the parts. Names that come from rows are confined: a name
// that is absolute, carries a drive, or climbs out of its folder with ".."
// gives nullopt, so that no row can point a viewer outside "Documentos".
// Backslashes in names are taken as separators. Trailing blanks of names are
// removed.
namespace orvek::data::rules {

// A file below `folder` (itself relative, from the program's own texts) whose
// name comes from data; nullopt when the name is blank or not confined.
std::optional<QString> documentPath(QStringView folder, QStringView name);

// "Documentos/Capitulos/CAPITULO 05.rtf": the chapter with two digits.
QString chapterNotePath(int chapter);
// "Documentos/Secciones/SECCION " + SCAPSEC:SECCION + ".rtf".
std::optional<QString> sectionNotePath(QStringView seccion);
// "Documentos/Notas Explicativas/" + the first four characters of the tariff
// line (its heading) + ".rtf"; fewer when the line is shorter.
std::optional<QString> explanatoryNotePath(QStringView line);
// "Documentos/Regulaciones/" + SDOCREG:TIPO + "/" + SDOCREG:ARCHIVO.
std::optional<QString> regulationDocumentPath(QStringView tipo, QStringView archivo);
// "Documentos/Requisitos Previos/" + SDOCREQPRE:ARCHIVO.
std::optional<QString> priorPermitDocumentPath(QStringView archivo);
// "Documentos/Cupos/" + SDOCCUP:ARCHIVO.
std::optional<QString> quotaDocumentPath(QStringView archivo);
// "Documentos/Cuotas Compensatorias/" + SCUO2:RESOLUCION + ".rtf"; nullopt for a blank name.
std::optional<QString> countervailingResolutionPath(QStringView resolucion);
// "Documentos/Anexos RCG/" + SRCG2:ARCHIVOCRITERIO + ".doc"; nullopt for an empty name.
std::optional<QString> annexCriterionPath(QStringView archivoCriterio);
// "Documentos/Aladi/" + SDOCALA:ARCHIVO.
std::optional<QString> aladiDocumentPath(QStringView archivo);
// "Documentos/Prosec/" + SDOCPROS:ARCHIVO.
std::optional<QString> prosecDocumentPath(QStringView archivo);
// "Documentos/IMMEX/" + SREIT:DOCUMENTO.
std::optional<QString> immexDocumentPath(QStringView documento);
// "Documentos/Reglas Origen/" + SREGORG:DOCUMENTO.
std::optional<QString> rulesOfOriginDocumentPath(QStringView documento);
// "Documentos/Precios Estimados/" + SPREEST2:RESOLUCION or REGLA.
std::optional<QString> estimatedPriceDocumentPath(QStringView archivo);
// "Documentos/Leyes/" + SLE:RUTA.
std::optional<QString> lawDocumentPath(QStringView ruta);
// "Documentos/Reglas SHCP/Reglas/<year>/" + SAPEN:ARCHIVO.
std::optional<QString> rulesDocumentPath(int year, QStringView archivo);
// "Documentos/Reglas SHCP/Anexos/<year>/" + SAN:DESCRIPCION + ".rtf".
std::optional<QString> rulesAnnexPath(int year, QStringView descripcion);
// "Documentos/Varios/" + SDO:RUTA.
std::optional<QString> extraDocumentPath(QStringView ruta);
// "Documentos/Actualizacion/<CONSECUTIVO>.rtf".
QString updateNotePath(int consecutivo);

}  // namespace orvek::data::rules
