/*
 * Compares the SQL, bound values, headings, cells and file names of the tariff output with fixed
 * expectations, without opening a database. The driver's forms decide how the table is named, the
 * range decides the WHERE clause, and the bounds travel as bound values instead of being written
 * into the text.
 */
#include "output/tarifa_statements.h"

#include <gtest/gtest.h>

using namespace orvek::output;
using orvek::data::SqlForms;

namespace {

// The chapter numbers are zero because a range by line does not use them.
TarifaRange lines(const char* first, const char* last) {
  return {TarifaChoice::PorFraccion, QString::fromLatin1(first), QString::fromLatin1(last), 0, 0};
}
TarifaRange chapters(int first, int last) { return {TarifaChoice::PorCapitulo, {}, {}, first, last}; }
// Bounds are filled in on purpose: the statements for Completa must ignore them, with no WHERE on
// lines or chapters and no binds.
TarifaRange whole() { return {TarifaChoice::Completa, "01012101", "01012999", 1, 2}; }

TEST(TarifaStatements, CountAndSelectPerChoice) {
  const SqlForms sqlite = SqlForms::forDriver("QSQLITE");
  // With this driver the table is qualified by the schema and written in lower case. The expected
  // texts below are built with the SQLite name and then replaced, which also reaches the two
  // subqueries of the chapter range.
  const SqlForms postgres = SqlForms::forDriver("QPSQL", "orvek");
  // Chapters are turned into a range of lines: for 1 to 2 it runs from the lowest FRACCION like
  // 01% to the highest like 02%. If a bound's chapter has no lines, its subquery gives NULL and
  // BETWEEN matches nothing.
  const QString chapterRange =
      "FRACCION BETWEEN (SELECT MIN(FRACCION) FROM \"sFracciones\" WHERE FRACCION LIKE :capitulo1) AND "
      "(SELECT MAX(FRACCION) FROM \"sFracciones\" WHERE FRACCION LIKE :capitulo2)";
  const QString columns = "FRACCIONPUNTO, DESCRIPCION, UMABREVIACION, ADVIMPOTXT, ADVEXPOTXT, DOF";
  // One row per way of choosing. The first bound of the first case has trailing blanks that must
  // be gone from the bind, empty bounds are bound as empty strings instead of dropping the
  // condition, and chapter 1 is padded to 01%.
  struct Case {
    const SqlForms* forms;
    TarifaRange range;
    QString count;
    QString report;
    std::vector<std::pair<const char*, QVariant>> binds;
  } cases[] = {
      {&sqlite,
       lines("01012101  ", "01019099"),
       "SELECT COUNT(*) FROM \"sFracciones\" WHERE FRACCION BETWEEN :fraccion1 AND :fraccion2",
       "SELECT " + columns +
           " FROM \"sFracciones\" WHERE FRACCION BETWEEN :fraccion1 AND :fraccion2 ORDER BY FRACCION",
       {{":fraccion1", "01012101"}, {":fraccion2", "01019099"}}},
      {&sqlite,
       lines("", ""),
       "SELECT COUNT(*) FROM \"sFracciones\" WHERE FRACCION BETWEEN :fraccion1 AND :fraccion2",
       "SELECT " + columns +
           " FROM \"sFracciones\" WHERE FRACCION BETWEEN :fraccion1 AND :fraccion2 ORDER BY FRACCION",
       {{":fraccion1", ""}, {":fraccion2", ""}}},
      {&sqlite,
       chapters(1, 2),
       "SELECT COUNT(*) FROM \"sFracciones\" WHERE " + chapterRange,
       "SELECT " + columns + " FROM \"sFracciones\" WHERE " + chapterRange + " ORDER BY FRACCION",
       {{":capitulo1", "01%"}, {":capitulo2", "02%"}}},
      {&postgres,
       chapters(84, 97),
       QString("SELECT COUNT(*) FROM \"orvek\".\"sfracciones\" WHERE " + chapterRange)
           .replace("\"sFracciones\"", "\"orvek\".\"sfracciones\""),
       QString("SELECT " + columns + " FROM \"sFracciones\" WHERE " + chapterRange + " ORDER BY FRACCION")
           .replace("\"sFracciones\"", "\"orvek\".\"sfracciones\""),
       {{":capitulo1", "84%"}, {":capitulo2", "97%"}}},
      {&sqlite,
       whole(),
       "SELECT COUNT(*) FROM \"sFracciones\"",
       "SELECT " + columns + " FROM \"sFracciones\" ORDER BY FRACCION",
       {}},
  };
  for (const Case& c : cases) {
    const auto count = tarifaCountStatement(*c.forms, c.range);
    const auto report = tarifaReportStatement(*c.forms, c.range);
    EXPECT_EQ(count.text, c.count);
    EXPECT_EQ(report.text, c.report);
    for (const auto* s : {&count, &report}) {
      // The sizes are compared first because the loop below looks up only the expected names and
      // would not notice an extra bind.
      ASSERT_EQ(s->binds.size(), c.binds.size()) << s->text.toStdString();
      for (const auto& [name, value] : c.binds) EXPECT_EQ(s->bind(name), value) << name;
    }
  }
}

TEST(TarifaStatements, TheExportListsLinesOnlyWithSubWhenTheTableHasIt) {
  const SqlForms sqlite = SqlForms::forDriver("QSQLITE");
  // SUB is added after these six columns, so their positions are the same with and without it.
  const QString columns = "FRACCIONPUNTO, DESCRIPCION, UMABREVIACION, ADVIMPOTXT, ADVEXPOTXT, DOF";
  EXPECT_EQ(tarifaExportStatement(sqlite, whole(), true).text,
            "SELECT " + columns + ", SUB FROM \"sFracciones\" WHERE NIVEL = 5 ORDER BY FRACCION");
  EXPECT_TRUE(tarifaExportStatement(sqlite, whole(), true).binds.empty());
  // The range and the level filter are joined with AND. NIVEL = 5 keeps chapter and heading rows
  // out of the export, which the report statement does not do.
  const auto range = tarifaExportStatement(sqlite, lines("01012101", "01012999 "), false);
  EXPECT_EQ(range.text,
            "SELECT " + columns +
                " FROM \"sFracciones\" WHERE FRACCION BETWEEN :fraccion1 AND :fraccion2 AND NIVEL = 5 "
                "ORDER BY FRACCION");
  EXPECT_EQ(range.bind(":fraccion2"), QVariant("01012999"));
}

TEST(TarifaStatements, CellsHeadingsAndWorkbookNames) {
  EXPECT_EQ(tarifaExportHeadings(),
            (QStringList{"Fracción", "SUB", "Descripcion", "UM", "IMPO", "EXPO", "DOF"}));
  // The values stand in the order of the SELECT, with SUB last. The cells follow the headings
  // instead, so "01 " at index 6 becomes "01" at index 1 and the description moves to index 2;
  // trailing blanks are cut on the way.
  const QStringList row = {"0101.21.01  ", "- Caballos ", "Cbza", "Ex.", "Ex. ", "01/02/18", "01 "};
  EXPECT_EQ(tarifaExportCells(row, true),
            (std::array<QString, 7>{"0101.21.01", "01", "- Caballos", "Cbza", "Ex.", "Ex.", "01/02/18"}));
  // Without SUB the row has six values, yet seven cells come back, the second one empty, so the
  // columns stay under their headings.
  EXPECT_EQ(tarifaExportCells(row.mid(0, 6), false),
            (std::array<QString, 7>{"0101.21.01", "", "- Caballos", "Cbza", "Ex.", "Ex.", "01/02/18"}));

  // An .xls ending in either case is replaced by .xlsx, an .xlsx ending is kept as typed, and
  // other endings are treated as part of the name: tarifa.csv becomes tarifa.csv.xlsx.
  struct Case {
    const char* chosen;
    const char* saved;
  } names[] = {{"/tmp/tarifa.xls", "/tmp/tarifa.xlsx"},
               {"/tmp/tarifa.xlsx", "/tmp/tarifa.xlsx"},
               {"/tmp/TARIFA.XLS", "/tmp/TARIFA.xlsx"},
               {"/tmp/Tarifa.XLSX", "/tmp/Tarifa.XLSX"},
               {"/tmp/tarifa", "/tmp/tarifa.xlsx"},
               {"/tmp/tarifa.csv", "/tmp/tarifa.csv.xlsx"},
               {"/tmp/tarifa.xls.bak", "/tmp/tarifa.xls.bak.xlsx"}};
  for (const Case& c : names) {
    EXPECT_EQ(tarifaWorkbookName(c.chosen), QString(c.saved)) << c.chosen;
    // Applying the function to its own result must change nothing, so a name can pass through it
    // twice without gaining a second ending.
    EXPECT_EQ(tarifaWorkbookName(tarifaWorkbookName(c.chosen)), QString(c.saved)) << "kept the next time";
  }
}

}  // namespace
