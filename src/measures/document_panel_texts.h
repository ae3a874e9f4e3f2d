#pragma once

#include <QString>

namespace orvek::measures::panel_texts {

// Captions, tips and messages of the document panel, as the user sees them.
inline const QString kSearchCaption = QStringLiteral("Búsqueda Rápida");
inline const QString kSearchTip = QStringLiteral("Búsqueda rápida por palabra.");
inline const QString kOpenCaption = QStringLiteral("&Abrir Documento");
inline const QString kOpenTip = QStringLiteral("Abrir Documento.");
inline const QString kSaveCaption = QStringLiteral("&Guardar");
inline const QString kSaveTip = QStringLiteral("Guardar Documento.");
inline const QString kPrintHint = QStringLiteral("Para imprimir, oprimir el boton de Abrir Documento.");
inline const QString kSaveDialogTitle = QStringLiteral("Guardar Archivo");
inline const QString kSaveDialogFilter = QStringLiteral("Archivos RTF (*.rtf)");
inline const QString kMessageTitle = QStringLiteral("ORVEK");
inline const QString kSaved = QStringLiteral("Archivo Guardado con Exito");

// "No se puede mostrar el documento "<file>": <reason>."
inline QString cannotShow(const QString& fileName, const QString& reason) {
  return QStringLiteral("No se puede mostrar el documento \"%1\":\n%2.").arg(fileName, reason);
}

// "No se guardó el archivo "<file>": <reason>."
inline QString notSaved(const QString& fileName, const QString& reason) {
  return QStringLiteral("No se guardó el archivo \"%1\":\n%2.").arg(fileName, reason);
}

}  // namespace orvek::measures::panel_texts
