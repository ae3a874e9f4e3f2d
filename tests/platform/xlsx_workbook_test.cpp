#include "platform/xlsx_workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/xlsx_reader.h"

using namespace orvek::platform;

namespace {

TEST(XlsxWorkbook, EveryValueIsAStringCellReadBackAsWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath("libro.xlsx");
  auto book = XlsxWorkbook::create(path);
  ASSERT_TRUE(book.ok()) << book.error().text().toStdString();
  const QStringList values = {"=1+1",           "- Caballos", "01/02/18", "007", "+52",
                              "Fracción ñandú", "@SUM(A1)",   "1e5",      "<&>"};
  for (int c = 0; c < values.size(); ++c) ASSERT_TRUE((*book)->writeString(0, c, values[c]).ok());
  ASSERT_TRUE((*book)->writeString(1, 0, "").ok());  // an empty cell
  ASSERT_TRUE((*book)->writeString(1, 2, QString("a") + QChar(1) + "b").ok());
  EXPECT_FALSE(QFile::exists(path)) << "nothing is written before close";
  ASSERT_TRUE((*book)->close().ok());

  const auto sheet = orvek::test::readXlsx(path);
  ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
  ASSERT_EQ(sheet.rows.size(), 2u);
  EXPECT_EQ(sheet.rows[0], values);
  // A control character travels in the escaped form the spreadsheet reads back.
  EXPECT_EQ(sheet.rows[1], (QStringList{"", "", "a_x0001_b"}));
  EXPECT_EQ(sheet.formulas, 0);
  for (const QString& type : sheet.cellTypes[0]) EXPECT_EQ(type, "inlineStr");
}

TEST(XlsxWorkbook, RowsGoTopToBottomAndAClosedBookTakesNothing) {
  QTemporaryDir dir;
  auto book = XlsxWorkbook::create(dir.filePath("orden.xlsx"));
  ASSERT_TRUE(book.ok());
  ASSERT_TRUE((*book)->writeString(3, 0, "abajo").ok());
  EXPECT_FALSE((*book)->writeString(2, 0, "arriba").ok());
  EXPECT_TRUE((*book)->writeString(3, 1, "al lado").ok());
  ASSERT_TRUE((*book)->close().ok());
  EXPECT_FALSE((*book)->isOpen());
  EXPECT_FALSE((*book)->writeString(4, 0, "tarde").ok());
  EXPECT_FALSE((*book)->close().ok());
}

TEST(XlsxWorkbook, ADiscardedBookWritesNoFileAndAMissingFolderIsReported) {
  QTemporaryDir dir;
  {
    auto book = XlsxWorkbook::create(dir.filePath("nunca.xlsx"));
    ASSERT_TRUE(book.ok());
    ASSERT_TRUE((*book)->writeString(0, 0, "x").ok());
  }  // discarded by its destructor
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  auto lost = XlsxWorkbook::create(dir.filePath("no/existe/libro.xlsx"));
  ASSERT_TRUE(lost.ok());
  ASSERT_TRUE((*lost)->writeString(0, 0, "x").ok());
  const auto closed = (*lost)->close();
  ASSERT_FALSE(closed.ok());
  EXPECT_FALSE(closed.error().detail.isEmpty());
}

TEST(XlsxWorkbook, CellReferences) {
  struct Case {
    const char* reference;
    int row;
    int column;  // -1: not a reference
  } cases[] = {{"A1", 0, 0},  {"g1", 0, 6},   {"Z10", 9, 25}, {"AA2", 1, 26}, {"AB12", 11, 27},
               {"1A", 0, -1}, {"A", 0, -1},   {"A0", 0, -1},  {"", 0, -1},    {"A1B", 0, -1},
               {"Ñ1", 0, -1}, {"A-1", 0, -1}, {"A 1", 0, -1}};
  for (const Case& c : cases) {
    const auto at = cellPosition(QString::fromUtf8(c.reference));
    if (c.column < 0) {
      EXPECT_FALSE(at.has_value()) << c.reference;
    } else {
      ASSERT_TRUE(at.has_value()) << c.reference;
      EXPECT_EQ(*at, std::make_pair(c.row, c.column)) << c.reference;
    }
  }
}

}  // namespace
