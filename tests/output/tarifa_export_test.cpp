/*
 * Exports the tariff to a workbook from a test database and reads the file back. The fixture
 * supplies the tariff tables, a data context over them and a temporary folder; the tests then
 * check the outcome, the cells and what is left in the folder. Failures are told apart by the
 * outcome's end value, and its message and title follow from that.
 */
#include "output/tarifa_export.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "output/printed_tariff_fixture.h"
#include "support/test_database.h"
#include "support/xlsx_reader.h"

namespace orvek::output {
namespace {

using End = TarifaExportOutcome::End;

// Completa selects the whole tariff, so the line bounds stay empty and the chapters zero.
const TarifaRange kWhole{TarifaChoice::Completa, {}, {}, 0, 0};

class TarifaExportTest : public orvek::test::BackendTest {
 protected:
  // A skip in the base SetUp only returns from that function, so IsSkipped() has to be asked
  // before db() is used. The context comes last because it works on the tables just built.
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(test::buildPrintedTariff(db()), QString());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
    ASSERT_TRUE(folder_.isValid());
  }
  // The context was made on the base class's connection, so it is released before the base class
  // tears down.
  void TearDown() override {
    context_.reset();
    BackendTest::TearDown();
  }
  QString file(const char* name) const { return QDir(folder_.path()).filePath(QString::fromLatin1(name)); }
  // Hidden entries are listed too, so a temporary file with a leading dot would also be noticed.
  QStringList folderEntries() const {
    return QDir(folder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  std::unique_ptr<data::DataContext> context_;
  QTemporaryDir folder_;
};

TEST_P(TarifaExportTest, WritesTheLinesAsStringCellsUnderTheHeadings) {
  const TarifaExportOutcome outcome = writeTarifaWorkbook(*context_, kWhole, file("tarifa.xlsx"));
  ASSERT_EQ(outcome.end, End::Written) << outcome.message().toStdString();
  EXPECT_EQ(outcome.rows, 5);
  EXPECT_EQ(outcome.message(), "Documento realizado existosamente. ");
  EXPECT_EQ(outcome.title(), "ORVEK ");
  const auto sheet = orvek::test::readXlsx(file("tarifa.xlsx"));
  ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
  // Five exported lines plus the heading row.
  ASSERT_EQ(sheet.rows.size(), 6u);
  EXPECT_EQ(sheet.rows[0], (QStringList{"Fracción", "SUB", "Descripcion", "UM", "IMPO", "EXPO", "DOF"}));
  // The SUB cell is empty because this table has no such column; the next test adds one.
  EXPECT_EQ(sheet.rows[1], (QStringList{"0101.21.01", "", "- Caballos", "Cbza", "Ex.", "Ex.", "07/06/22"}));
  // This description looks like a formula but must arrive as plain text. The formula count and the
  // cell types checked below cover the same row.
  EXPECT_EQ(sheet.rows[2][2], "=1+1");
  EXPECT_EQ(sheet.rows[3][2], "Los demás.") << "trailing blanks cut";
  EXPECT_EQ(sheet.rows[5][0], "0301.11.01");
  EXPECT_EQ(sheet.formulas, 0);
  for (const QString& type : sheet.cellTypes[2]) EXPECT_TRUE(type.isEmpty() || type == "inlineStr");
  EXPECT_EQ(folderEntries(), QStringList{"tarifa.xlsx"}) << "no temporary file left";
}

TEST_P(TarifaExportTest, ALineRangeAndTheSubColumnOfDatabasesMadeElsewhere) {
  QSqlQuery alter(db());
  // The export has to notice the extra column by itself: the range passed to it says nothing about
  // SUB.
  ASSERT_TRUE(alter.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN SUB varchar(2)")
                             .arg(context_->sqlTableName(QStringLiteral("sFracciones")))));
  // Only one row gets a value. The others keep NULL, which must come out as an empty cell, as the
  // last row of the sheet shows.
  ASSERT_TRUE(alter.exec(QStringLiteral("UPDATE %1 SET SUB = '01' WHERE SYSID = 5")
                             .arg(context_->sqlTableName(QStringLiteral("sFracciones")))));
  // The blank after 02011001 is deliberate: bounds are trimmed at the end before they are
  // compared.
  const TarifaRange range{TarifaChoice::PorFraccion, "01012102", "02011001 ", 0, 0};
  const TarifaExportOutcome outcome = writeTarifaWorkbook(*context_, range, file("rango.xlsx"));
  ASSERT_EQ(outcome.end, End::Written) << outcome.message().toStdString();
  const auto sheet = orvek::test::readXlsx(file("rango.xlsx"));
  ASSERT_EQ(sheet.rows.size(), 4u);  // headings, 01012102, 01012999, 02011001 (chapter 02's row is no line)
  EXPECT_EQ(sheet.rows[1].mid(0, 3), (QStringList{"0101.21.02", "01", "=1+1"}));
  EXPECT_EQ(sheet.rows[3][0], "0201.10.01");
  // value(1) gives an empty string even when the row has fewer than two cells, so a left-out empty
  // cell passes as well.
  EXPECT_EQ(sheet.rows[3].value(1), "");

  // Reversed bounds are not swapped. BETWEEN then matches nothing, which still counts as a written
  // workbook holding the headings alone.
  const TarifaRange backwards{TarifaChoice::PorFraccion, "02011001", "01012101", 0, 0};
  ASSERT_EQ(writeTarifaWorkbook(*context_, backwards, file("nada.xlsx")).end, End::Written);
  EXPECT_EQ(orvek::test::readXlsx(file("nada.xlsx")).rows.size(), 1u) << "only the headings";
}

TEST_P(TarifaExportTest, AFailedStatementAFolderInTheWayAndACancelLeaveNoFile) {
  // A folder where the workbook should go.
  ASSERT_TRUE(QDir(folder_.path()).mkdir("tarifa.xlsx"));
  // A directory already has the target name, so the file cannot be put in place. The directory
  // must survive and no temporary file may remain beside it.
  TarifaExportOutcome inTheWay = writeTarifaWorkbook(*context_, kWhole, file("tarifa.xlsx"));
  EXPECT_EQ(inTheWay.end, End::WriteFailed);
  EXPECT_TRUE(inTheWay.message().startsWith("No se pudo generar el archivo de Excel: "))
      << inTheWay.message().toStdString();
  EXPECT_GT(inTheWay.detail.size(), 0);
  EXPECT_EQ(inTheWay.title(), "Sistema");
  EXPECT_EQ(folderEntries(), QStringList{"tarifa.xlsx"});
  EXPECT_TRUE(QFileInfo(file("tarifa.xlsx")).isDir());

  int calls = 0;
  // The callback receives the lines written and the total, and returns false to stop. Here it
  // refuses once two lines are written, and the two calls counted show that the export stops there
  // instead of running through all five.
  TarifaExportOutcome cancelled =
      writeTarifaWorkbook(*context_, kWhole, file("cancelado.xlsx"), [&calls](int written, int total) {
        ++calls;
        EXPECT_EQ(total, 5);
        return written < 2;
      });
  EXPECT_EQ(cancelled.end, End::Cancelled);
  EXPECT_TRUE(cancelled.message().isEmpty());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(folderEntries(), QStringList{"tarifa.xlsx"});

  // Dropping the table comes last because no export in this test could succeed afterwards. It
  // makes the query itself fail, before a workbook can appear.
  QSqlQuery drop(db());
  ASSERT_TRUE(
      drop.exec(QStringLiteral("DROP TABLE %1").arg(context_->sqlTableName(QStringLiteral("sFracciones")))));
  TarifaExportOutcome failed = writeTarifaWorkbook(*context_, kWhole, file("sin_tabla.xlsx"));
  EXPECT_EQ(failed.end, End::StatementFailed);
  EXPECT_TRUE(failed.message().startsWith("Error al tomar fracción: ")) << failed.message().toStdString();
  EXPECT_GT(failed.detail.size(), 0);
  EXPECT_EQ(folderEntries(), QStringList{"tarifa.xlsx"});
}

// The TEST_P cases run only through this instantiation, with the backend as their parameter.
ORVEK_INSTANTIATE_BACKENDS(TarifaExportTest);

}  // namespace
}  // namespace orvek::output
