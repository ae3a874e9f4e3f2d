/*
 * Checks the CSV made from a worksheet, byte for byte where the layout matters. The header's flags
 * tick legend categories, a legend source returns the texts for a tariff line and category, and
 * the result holds the rows together with the errors met on the way.
 */
#include "output/worksheet_export.h"

#include <map>

#include <gtest/gtest.h>

#include "platform/day_numbers.h"

using namespace orvek;
using namespace orvek::output;

namespace {

const int kDay = platform::dayNumberFromDate(QDate(2024, 6, 15));
// The six rows that open the sheet, three of them blank. The expected outputs of a filled-in sheet
// start with them.
const QByteArray kHeading =
    "Hoja de Trabajo:20240615-001-ACME\r\n\r\nFecha:15 Jun 24,,ACME SA DE CV\r\n\r\n"
    "Restricciones y Regulaciones No Arancelarias,Observaciones,Fraccion,Detalle\r\n\r\n";

WorksheetHeader sheet(data::rules::WorksheetFlags flags) {
  return {QStringLiteral("20240615-001-ACME"), kDay, QStringLiteral("ACME"), flags};
}

// Legends by (tariff line, ORDEN); a missing key has none; ORDEN 3 fails.
LegendSource legends(std::map<std::pair<QString, int>, QStringList> table) {
  // The table is captured by value, so the source stays usable after the temporary passed in is
  // gone.
  return [table](const QString& fraccion, int orden) -> Result<QStringList> {
    if (orden == 3) return Error{QStringLiteral("x"), QStringLiteral("driver")};
    auto it = table.find({fraccion, orden});
    return it == table.end() ? QStringList() : it->second;
  };
}

const std::vector<WorksheetLine> kLines{{1, QStringLiteral("01012101"), QStringLiteral("Revisar permiso  ")},
                                        {2, QStringLiteral("22030001"), QStringLiteral("Sin nota")}};

TEST(WorksheetCsv, ExampleByteForByte) {
  // Only REGNOARANCELARIAS: two legends of line 1, none of line 2.
  const WorksheetCsv csv =
      worksheetCsv(sheet({0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), QStringLiteral("ACME SA DE CV   "), kLines,
                   legends({{{"01012101", 2}, {"Permiso de SADER  ", "Aviso automatico"}},
                            {{"22030001", 1}, {"no ticked"}}}));
  // The observation, tariff line and number stand only beside a line's first legend; the second
  // legend has a row to itself. The legend of 22030001 is under ORDEN 1, which is not ticked, so
  // that line gives no row.
  EXPECT_EQ(worksheetCsvBytes(csv.rows),
            kHeading + "Permiso de SADER,Revisar permiso,01012101,1\r\nAviso automatico\r\n");
  // Six heading rows and two legend rows.
  EXPECT_EQ(csv.rows.size(), 8);
  EXPECT_TRUE(csv.errors.isEmpty());
}

TEST(WorksheetCsv, FlagsOrderEmptyLegendsAndQuoting) {
  const QString longLegend(400, u'L');
  // The first, third and tenth flags are set, and they read ORDEN 1, 3 and 13.
  const WorksheetCsv csv =
      worksheetCsv(sheet({1, 0, 1, 0, 0, 0, 0, 0, 0, 1}), QStringLiteral("ACME SA DE CV"), kLines,
                   legends({{{"01012101", 13}, {"PROSEC, sector \"II\""}},
                            {{"01012101", 1}, {QString(), "   ", longLegend}},
                            {{"22030001", 1}, {QString()}}}));
  // The failed category (ORDEN 3) is reported once per line and the export goes on.
  EXPECT_EQ(csv.errors, QStringList({"Error al obtener Cuotas Compensatorias.",
                                     "Error al obtener Cuotas Compensatorias."}));
  // Null and blank legends give no row, so the long one comes first and carries the observation;
  // its 400 characters are not cut. The legend of ORDEN 13 follows, quoted because of its comma
  // and quotes, with the inner quotes doubled.
  EXPECT_EQ(worksheetCsvBytes(csv.rows), kHeading + QByteArray(longLegend.toLatin1()) +
                                             ",Revisar permiso,01012101,1\r\n" +
                                             "\"PROSEC, sector \"\"II\"\"\"\r\n");
}

TEST(WorksheetCsv, NoLegendsOrNoSheetGiveTheHeadingRows) {
  // A legend exists for the first line, but with no flag set it must not reach the sheet.
  const WorksheetCsv none =
      worksheetCsv(sheet({}), QStringLiteral("ACME SA DE CV"), kLines, legends({{{"01012101", 2}, {"x"}}}));
  EXPECT_EQ(worksheetCsvBytes(none.rows), kHeading);
  // A default header has no sheet name or day, so the labels and separators remain with nothing
  // between them.
  const WorksheetCsv empty = worksheetCsv(WorksheetHeader{}, QString(), {}, legends({}));
  EXPECT_EQ(empty.rows,
            QStringList({"Hoja de Trabajo:", "", "Fecha:,,", "",
                         "Restricciones y Regulaciones No Arancelarias,Observaciones,Fraccion,Detalle", ""}));
}

TEST(WorksheetCsv, CompanyNameWithCommaIsOneField) {
  const WorksheetCsv csv = worksheetCsv(sheet({}), QStringLiteral("ACME, SA DE CV"), {}, legends({}));
  EXPECT_EQ(csv.rows.value(2), QString("Fecha:15 Jun 24,,\"ACME, SA DE CV\""));
}

}  // namespace
