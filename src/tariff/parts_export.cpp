#include "tariff/parts_export.h"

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
  for (int i = 0; i < 5; ++i) line += u',' + csvField(platform::clipped(row.value(i)));
  return line;
}

QByteArray partsExportBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& l : lines) bytes += platform::textFileLine(l);
  return bytes;
}

}  // namespace orvek::tariff
