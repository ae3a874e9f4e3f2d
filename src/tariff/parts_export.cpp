#include "tariff/parts_export.h"

#include "platform/clip.h"
#include "platform/day_numbers.h"
#include "platform/text_line_writer.h"

namespace orvek::tariff {

QString partsExportFileName(const QString& chosen) {
  if (chosen.right(4).toLower() == QLatin1String(".csv")) return chosen;
  return chosen + QStringLiteral(".csv");
}

QString partsExportStatement(const QString& imagesTable) {
  return QStringLiteral("SELECT Fraccion,NumParte,Descripcion,Pais,Ruta FROM %1  ").arg(imagesTable);
}

QString csvField(const QString& value) {
  const bool quoted =
      value.contains(u',') || value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n');
  if (!quoted) return value;
  QString v = value;
  v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + v + u'"';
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
