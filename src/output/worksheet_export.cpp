/*
 * Builds the CSV text of a work sheet from values handed in, then encodes it. The heading rows go
 * out first; after them the lines are crossed with the category table, and the legends of ticked
 * categories are fetched through a callback. Rows stay plain text until worksheetCsvBytes joins
 * them into bytes.
 */
#include "output/worksheet_export.h"

#include "platform/clip.h"
#include "platform/csv_text.h"
#include "platform/day_numbers.h"
#include "platform/text_line_writer.h"

namespace orvek::output {

using platform::clipped;
using platform::csvField;

WorksheetCsv worksheetCsv(const WorksheetHeader& sheet, const QString& companyName,
                          const std::vector<WorksheetLine>& lines, const LegendSource& legends) {
  WorksheetCsv out;
  out.rows << QStringLiteral("Hoja de Trabajo:") + clipped(sheet.folio) << QString()
           << QStringLiteral("Fecha:") +
                  platform::formatDate(sheet.fecha, platform::DatePicture::DayMonthAbbrYear2) +
                  QStringLiteral(",,") + csvField(clipped(companyName))
           << QString()
           << QStringLiteral("Restricciones y Regulaciones No Arancelarias,Observaciones,Fraccion,Detalle")
           << QString();
  const auto& table = data::rules::worksheetCategoryTable();
  for (const WorksheetLine& line : lines) {
    bool first = true;
    for (size_t i = 0; i < table.size(); ++i) {
      // Table and flags share the index i, so their order must agree; a flag other than 1 counts
      // as not ticked.
      if (sheet.flags[i] != 1) continue;
      Result<QStringList> found = legends(line.fraccion, table[i].orden);
      if (!found) {
        out.errors << table[i].errorText;
        continue;
      }
      for (const QString& legend : *found) {
        const QString text = clipped(legend);
        if (text.isEmpty()) continue;
        // `first` spans the categories of a line: two legends in one category and one in the next
        // give one full row and two rows with the legend alone.
        if (first) {
          out.rows << csvField(text) + u',' + csvField(clipped(line.observaciones)) + u',' +
                          csvField(clipped(line.fraccion)) + u',' + QString::number(line.linea);
          first = false;
        } else {
          out.rows << csvField(text);
        }
      }
    }
  }
  return out;
}

QByteArray worksheetCsvBytes(const QStringList& rows) {
  QByteArray bytes;
  for (const QString& r : rows) bytes += platform::textFileLine(r);
  return bytes;
}

}  // namespace orvek::output
