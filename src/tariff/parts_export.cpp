/*
 * Writes the picture catalogue to a CSV file, heading first, then one line per fetched row.
 * writePartsExport removes an old file, appends each line through one lambda that records
 * failures, and finally checks that the file exists. It uses the file name as given, so the caller
 * applies partsExportFileName beforehand.
 */
#include "tariff/parts_export.h"

#include <QFile>

#include "data/data_context.h"
#include "data/sql_file.h"
#include "platform/clip.h"
#include "platform/csv_text.h"
#include "platform/day_numbers.h"
#include "platform/text_line_writer.h"

namespace orvek::tariff {

QString partsExportFileName(const QString& chosen) { return platform::csvFileName(chosen); }

QString partsExportStatement(const QString& imagesTable) {
  return QStringLiteral("SELECT Fraccion,NumParte,Descripcion,Pais,Ruta FROM %1  ").arg(imagesTable);
}

QStringList partsExportHeading(int today) {
  return {QStringLiteral("REPORTE DE PARTES "), QString(),
          QStringLiteral("FECHA IMPRESION: ") +
              platform::formatDate(today, platform::DatePicture::DayMonthAbbrYear4),
          QString(), QString::fromUtf8(",Fracción,Número de Parte,Descripción,Pais,Ruta")};
}

QString partsExportLine(const QStringList& row) {
  QString line;
  // The comma precedes each field, which lines the values up with the column headings, themselves
  // starting with a comma: plain values A to E give ",A,B,C,D,E". A row with fewer than five
  // values yields empty fields, because value(i) returns an empty string past the end.
  for (int i = 0; i < 5; ++i) line += u',' + csvField(platform::clipped(row.value(i)));
  return line;
}

QByteArray partsExportBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& l : lines) bytes += platform::textFileLine(l);
  return bytes;
}

namespace {

QString writeFailure(platform::WriteTextResult result, const QString& fileName) {
  QString reason;
  switch (result) {
    case platform::WriteTextResult::Written:
      // Gives no reason; both callers pass failures only.
      break;
    case platform::WriteTextResult::CannotOpen:
      reason = QStringLiteral("no se pudo abrir ni crear");
      break;
    case platform::WriteTextResult::ShortWrite:
      reason = QStringLiteral("no se escribió completa una línea");
      break;
    case platform::WriteTextResult::CannotClose:
      reason = QStringLiteral("no se pudo cerrar");
      break;
    case platform::WriteTextResult::CannotSeek:
      reason = QStringLiteral("no se pudo llegar al final");
      break;
  }
  return QStringLiteral("No se pudo escribir el archivo: ") + fileName + QStringLiteral(" (") + reason +
         QLatin1Char(')');
}

}  // namespace

PartsExportOutcome writePartsExport(data::DataContext& context, const QString& fileName, int today) {
  PartsExportOutcome outcome;
  const QString sistema = QStringLiteral("Sistema");
  // Lines are appended one by one, so an old file left in place would keep its content ahead of
  // the new heading.
  if (QFile::exists(fileName) && !QFile::remove(fileName)) {
    outcome.messages.push_back({sistema, writeFailure(platform::WriteTextResult::CannotOpen, fileName)});
    return outcome;
  }
  const auto append = [&](const QString& line) {
    const platform::WriteTextResult r = platform::WriteTextToFile(line, fileName);
    if (r != platform::WriteTextResult::Written)
      outcome.messages.push_back({sistema, writeFailure(r, fileName)});
    return r == platform::WriteTextResult::Written;
  };
  for (const QString& line : partsExportHeading(today))
    if (!append(line)) return outcome;

  data::SqlFile& file = context.sqlFile();
  if (!file.isOpen() && !file.open()) return outcome;
  file.clear();
  // A failed statement does not return early: the heading is already on disk, so the outcome can
  // carry this message and still have written set to true.
  if (!file.exec(partsExportStatement(context.sqlTableName(QStringLiteral("sImagenes"))))) {
    outcome.messages.push_back(
        {QString(), QStringLiteral("Error al listar partes: ") + file.errorCode() + u' ' + file.errorText()});
  } else {
    while (file.tryNext()) {
      // SqlFile columns count from 1 and the row from 0: column(1), Fraccion, becomes
      // row.value(0). The order must match the SELECT list and the column headings.
      const QStringList row = {file.column(1), file.column(2), file.column(3), file.column(4),
                               file.column(5)};
      if (!append(partsExportLine(row))) return outcome;
    }
  }
  // Reached only when no append failed; the earlier returns leave written false, even with part of
  // the report on disk.
  outcome.written = QFile::exists(fileName);
  if (!outcome.written)
    outcome.messages.push_back({sistema, QStringLiteral("El archivo no existe, favor de verificar")});
  return outcome;
}

}  // namespace orvek::tariff
