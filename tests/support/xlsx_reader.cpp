#include "support/xlsx_reader.h"

#include <optional>

#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

namespace orvek::test {

namespace {

std::optional<QByteArray> entry(zip_t* archive, const char* name) {
  zip_file_t* file = zip_fopen(archive, name, 0);
  if (!file) return std::nullopt;
  QByteArray data;
  char buffer[65536];
  zip_int64_t n = 0;
  while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<qsizetype>(n));
  zip_fclose(file);
  return data;
}

// The text of an <si> or <is> element: its <t> texts, runs included.
QString stringItem(QXmlStreamReader& xml) {
  const QString end = xml.name().toString();
  QString text;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == end) break;
    if (xml.isStartElement() && xml.name() == QLatin1String("t")) text += xml.readElementText();
  }
  return text;
}

// Column index (0-based) of a reference such as "C12".
int columnOf(const QString& reference) {
  int column = 0;
  for (const QChar c : reference) {
    if (!c.isLetter()) break;
    column = column * 26 + (c.toUpper().unicode() - u'A' + 1);
  }
  return column - 1;
}

}  // namespace

XlsxSheet readXlsx(const QString& path) {
  XlsxSheet sheet;
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!archive) {
    sheet.error = QStringLiteral("not a zip archive (%1)").arg(error);
    return sheet;
  }
  QStringList shared;
  if (const auto strings = entry(archive, "xl/sharedStrings.xml")) {
    QXmlStreamReader xml(*strings);
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
        shared << stringItem(xml);
    }
  }
  const auto data = entry(archive, "xl/worksheets/sheet1.xml");
  zip_close(archive);
  if (!data) {
    sheet.error = QStringLiteral("no xl/worksheets/sheet1.xml");
    return sheet;
  }
  QXmlStreamReader xml(*data);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("row")) {
      const int r = xml.attributes().value(QLatin1String("r")).toInt() - 1;
      while (static_cast<int>(sheet.rows.size()) <= r) {
        sheet.rows.emplace_back();
        sheet.cellTypes.emplace_back();
      }
    } else if (xml.name() == QLatin1String("f")) {
      ++sheet.formulas;
    } else if (xml.name() == QLatin1String("c")) {
      const QString type = xml.attributes().value(QLatin1String("t")).toString();
      const int column = columnOf(xml.attributes().value(QLatin1String("r")).toString());
      QString text;
      while (!(xml.isEndElement() && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("f")) {
          ++sheet.formulas;
        } else if (xml.name() == QLatin1String("is")) {
          text = stringItem(xml);
        } else if (xml.name() == QLatin1String("v")) {
          const QString v = xml.readElementText();
          text = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        }
      }
      if (sheet.rows.empty()) {
        sheet.error = QStringLiteral("a cell outside a row");
        return sheet;
      }
      QStringList& row = sheet.rows.back();
      QStringList& types = sheet.cellTypes.back();
      while (row.size() <= column) {
        row << QString();
        types << QString();
      }
      row[column] = text;
      types[column] = type;
    }
  }
  if (xml.hasError()) sheet.error = xml.errorString();
  return sheet;
}

}  // namespace orvek::test
