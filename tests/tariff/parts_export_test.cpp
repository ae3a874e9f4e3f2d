/*
 * Checks the CSV parts report from raw rows to final bytes. The helper chains the export functions
 * in their working order: heading lines for a day, one line per row, then conversion of the whole
 * list to bytes. The remaining checks call the line, field and file name functions directly.
 */
#include "tariff/parts_export.h"

#include <gtest/gtest.h>

#include "platform/day_numbers.h"

using namespace orvek::tariff;

namespace {

// Fixed day, so the heading's "05 Dic 2025" can be compared literally.
const int kDay = orvek::platform::dayNumberFromDate(QDate(2025, 12, 5));

QByteArray report(const std::vector<QStringList>& rows) {
  QStringList lines = partsExportHeading(kDay);
  for (const QStringList& r : rows) lines << partsExportLine(r);
  return partsExportBytes(lines);
}

TEST(PartsExport, ReportByteForByte) {
  // Accented letters are expected as single bytes (\xF3, \xFA), not UTF-8 pairs, and each table
  // line starts with an empty field.
  EXPECT_EQ(report({{"01012101", "ABC-1", "Caballo", "USA", "/img/a.jpg"}}),
            QByteArray("REPORTE DE PARTES \r\n\r\nFECHA IMPRESION: 05 Dic 2025\r\n\r\n"
                       ",Fracci\xF3n,N\xFAmero de Parte,Descripci\xF3n,Pais,Ruta\r\n"
                       ",01012101,ABC-1,Caballo,USA,/img/a.jpg\r\n"));
  // Trailing blanks go; a value with a comma, quote or line break is one quoted field.
  EXPECT_EQ(partsExportLine({"01012101  ", "P-2", "Caballo \"pura sangre\", negro", "", "c:\\a b.jpg"}),
            QString(",01012101,P-2,\"Caballo \"\"pura sangre\"\", negro\",,c:\\a b.jpg"));
  EXPECT_EQ(csvField("dos\r\nlineas"), QString("\"dos\r\nlineas\""));
  EXPECT_EQ(csvField("=1+1"), QString("=1+1"));
  // A failed statement leaves the five heading lines.
  EXPECT_EQ(report({}).count("\r\n"), 5);
}

// Only the ending counts, in either letter case: "a.csv.txt" still gains ".csv".
TEST(PartsExport, FileNameGetsItsExtension) {
  const std::pair<const char*, const char*> cases[] = {{"partes", "partes.csv"},
                                                       {"PARTES.CSV", "PARTES.CSV"},
                                                       {"/tmp/x.Csv", "/tmp/x.Csv"},
                                                       {"a.csv.txt", "a.csv.txt.csv"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(partsExportFileName(in), QString(out)) << in;
}

}  // namespace
