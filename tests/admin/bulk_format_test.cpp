/*
 * Checks how bulk-load format files are parsed, merged, checked and written, and how the binary
 * data files they describe are encoded and decoded. The format tests go from text to a BulkFormat
 * and back, and checkBulkFormat turns one into the typed fields that reading and writing data
 * need. BulkDataWriter and BulkDataReader must be given the same fields in the same order, since
 * the field list is what tells the reader where a value ends. Error messages are compared whole,
 * so their Spanish wording is part of what is tested.
 */
#include "admin/bulk_format.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include "admin/bulk_data_file.h"
#include "data/dictionary.h"

namespace orvek::admin {
namespace {

// Builds an expected field line by padding each column with blanks to its width. leftJustified
// does not cut, so a longer value would push the later columns out of place.
QString line(QStringList cols) {
  QString out;
  for (int i = 0; i < cols.size(); ++i) out += cols[i].leftJustified(kFormatWidths[i], ' ');
  return out + "\r\n";
}

// The two inputs differ in line ends, runs of blanks, an empty line between the fields and a ninth
// word, and must still give equal formats. The quote marks stay part of the column text.
TEST(BulkFormat, ReadsFieldLinesSplitAtRunsOfBlanks) {
  const BulkFormat one = readBulkFormat(
      "11.0\r\n2\r\n1 SQLINT 1 4 \"\" 1 SYSID \"\"\r\n2 SQLCHAR 2 8 \"\" 2 FRACCION "
      "Modern_Spanish_CI_AS\r\n");
  const BulkFormat many = readBulkFormat(
      "11.0\n2\n1    SQLINT   1  4    \"\"    1   SYSID   \"\"\n\n2   SQLCHAR  2   8  \"\"  2  FRACCION   "
      "Modern_Spanish_CI_AS   extra\n");
  EXPECT_EQ(one, many);
  ASSERT_EQ(one.fields.size(), 2u);
  EXPECT_EQ(one.version, "11.0");
  EXPECT_EQ(one.fieldCount, "2");
  EXPECT_EQ(one.fields[1],
            (BulkFormatField{"2", "SQLCHAR", "2", "8", "\"\"", "2", "FRACCION", "Modern_Spanish_CI_AS"}));
  // A tab does not separate: it stays inside its column.
  const BulkFormat tab = readBulkFormat("11.0\n1\n1 SQLINT\t1 4 \"\" 1 SYSID \"\"\n");
  EXPECT_EQ(tab.fields[0].tipoDato, "SQLINT\t1");
}

// Five values are longer than their columns: 9 characters into 8, 18 into 14, 32 into 26, 7 into 6
// and 30 into 22.
TEST(BulkFormat, ColumnsAreCutToTheirWidths) {
  const QString name(30, 'N');
  const BulkFormat f = readBulkFormat(
      ("9.0\n1\n123456789 SQLCHARACTERTYPE99 1 4 \"" + QString(30, ';') + "\" 1234567 " + name + " \"\"\n")
          .toLatin1());
  ASSERT_EQ(f.fields.size(), 1u);
  EXPECT_EQ(f.fields[0].columna1, "12345678");
  EXPECT_EQ(f.fields[0].tipoDato, "SQLCHARACTERTY");
  EXPECT_EQ(f.fields[0].separador.size(), 26);
  EXPECT_EQ(f.fields[0].columna2, "123456");
  EXPECT_EQ(f.fields[0].nombre, QString(22, 'N'));
}

// Fields are paired by name without regard to case. The result keeps the shipped order but takes
// version, count, column number, name and collation from the local format: fraccion arrives with
// column 1 and leaves as FRACCION with column 2. SOBRANTE has no partner, so its column number and
// collation become blank, which checkBulkFormat refuses. DESCRIPCION and NIVEL get no line, as
// nothing was shipped for them.
TEST(BulkFormat, MergePlacesShippedFieldsIntoTheServersColumns) {
  const BulkFormat shipped = readBulkFormat(
      "10.0\n3\n"
      "1 SQLCHAR 2 8 \"\" 1 fraccion \"\"\n"
      "2 SQLINT 1 4 \"\" 2 SysId \"\"\n"
      "3 SQLCHAR 2 10 \"\" 3 SOBRANTE \"\"\n");
  const BulkFormat local = readBulkFormat(
      "14.0\n4\n"
      "1 SQLINT 1 4 \"\" 1 SYSID \"\"\n"
      "2 SQLCHAR 2 8 \"\" 2 FRACCION Modern_Spanish_CI_AS\n"
      "3 SQLCHAR 2 250 \"\" 3 DESCRIPCION Modern_Spanish_CI_AS\n"
      "4 SQLINT 1 4 \"\" 4 NIVEL \"\"\n");
  const QByteArray expected =
      "14.0\r\n4\r\n" +
      line({"1", "SQLCHAR", "2", "8", "\"\"", "2", "FRACCION", "Modern_Spanish_CI_AS"}).toLatin1() +
      line({"2", "SQLINT", "1", "4", "\"\"", "1", "SYSID", "\"\""}).toLatin1() +
      line({"3", "SQLCHAR", "2", "10", "\"\"", "", "SOBRANTE", ""}).toLatin1();
  EXPECT_EQ(writeBulkFormat(mergeBulkFormats(shipped, local)), expected);
  // Every field line is 292 characters before its CR LF.
  EXPECT_EQ(line({"1"}).size() - 2, 8);
  EXPECT_EQ(line({"1", "", "", "", "", "", "", ""}).size() - 2, 292);
}

TEST(BulkFormat, LocalFormatOfATableFollowsItsStoredOrder) {
  const data::TableDef* def = data::orvekDictionary().table("sActualizacionesKavel");
  ASSERT_NE(def, nullptr);
  const BulkFormat f = localBulkFormat(*def, {});
  ASSERT_EQ(f.fields.size(), def->fields.size());
  EXPECT_EQ(f.fieldCount, QString::number(def->fields.size()));
  // Columns are numbered from 1 in stored order. The expected name is cut to 22 characters, the
  // width of its column in the file.
  for (size_t i = 0; i < def->fields.size(); ++i) {
    EXPECT_EQ(f.fields[i].columna2, QString::number(i + 1));
    EXPECT_EQ(f.fields[i].nombre, def->fields[i].sqlName().left(22));
    EXPECT_EQ(f.fields[i].tipoSql, "\"\"");
    EXPECT_TRUE(bulkFieldType(f.fields[i].tipoDato).has_value()) << f.fields[i].tipoDato.toStdString();
  }
  // What it writes reads back the same.
  EXPECT_EQ(readBulkFormat(writeBulkFormat(f)), f);
}

TEST(BulkFormat, CheckRefusesUnsoundFormats) {
  auto format = [](QString fieldLines, QString count = "2") {
    return readBulkFormat(("14.0\n" + count + "\n" + fieldLines).toLatin1());
  };
  const QString good = "1 SQLINT 1 4 \"\" 1 SYSID \"\"\n2 SQLCHAR 2 8 \"\" 2 FRACCION \"\"\n";
  struct Case {
    const char* name;
    BulkFormat format;
    const char* error;  // empty: sound
  } const cases[] = {
      {"sound", format(good), ""},
      {"count differs", format(good, "3"), "el archivo de formato declara 3 campos y describe 2"},
      {"unknown type", format("1 SQLINTX 1 4 \"\" 1 SYSID \"\"\n2 SQLCHAR 2 8 \"\" 2 FRACCION \"\"\n"),
       "campo 1 (SYSID): tipo de dato desconocido \"SQLINTX\""},
      {"prefix 3", format("1 SQLINT 3 4 \"\" 1 SYSID \"\"\n2 SQLCHAR 2 8 \"\" 2 FRACCION \"\"\n"),
       "campo 1 (SYSID): longitud de prefijo no válida \"3\""},
      {"column the table lacks", format("1 SQLINT 1 4 \"\"  \n2 SQLCHAR 2 8 \"\" 2 FRACCION \"\"\n"),
       "campo 1 (): la tabla no tiene esa columna"},
      {"two fields in one column",
       format("1 SQLINT 1 4 \"\" 2 SYSID \"\"\n2 SQLCHAR 2 8 \"\" 2 FRACCION \"\"\n"),
       "campo 2 (FRACCION): la columna 2 recibe dos campos"},
      {"column beyond the table",
       format("1 SQLINT 1 4 \"\" 9 SYSID \"\"\n2 SQLCHAR 2 8 \"\" 2 FRACCION \"\"\n"),
       "campo 1 (SYSID): columna de la tabla no válida \"9\""},
      {"unquoted terminator", format("1 SQLINT 1 4 , 1 SYSID \"\"\n2 SQLCHAR 2 8 \"\" 2 FRACCION \"\"\n"),
       "campo 1 (SYSID): separador no válido ,"},
  };
  for (const Case& c : cases) {
    // The table has 4 columns here, so column 9 is out of range. A field with a blank column
    // number is what the merge makes of one it cannot pair, and where two fields name column 2 the
    // later one is reported.
    const BulkFormatCheck check = checkBulkFormat(c.format, 4);
    EXPECT_EQ(check.error, QString::fromUtf8(c.error)) << c.name;
  }
  // Column 0 is accepted; in SQL Server's format files it marks a field that is not loaded. The
  // text between the quotes is a backslash and a t, which the check turns into one tab byte.
  const BulkFormatCheck zero =
      checkBulkFormat(format("1 SQLINT 1 4 \"\" 0 SYSID \"\"\n2 SQLCHAR 0 8 \"\\t\" 2 F \"\"\n"), 4);
  ASSERT_TRUE(zero.error.isEmpty()) << zero.error.toStdString();
  EXPECT_EQ(zero.fields[0].column, 0);
  EXPECT_EQ(zero.fields[1].terminator, QByteArray("\t"));
}

TEST(BulkFormat, BulkInsertStatementDoublesQuotes) {
  // The table name arrives already quoted and goes in as given; only the paths become string
  // literals, where the apostrophe in O'Brien would otherwise end the literal.
  EXPECT_EQ(bulkInsertStatement("\"sFracciones\"", "/opt/O'Brien/Actualizaciones/f.dat",
                                "/opt/O'Brien/Actualizaciones/formatoreal.fmt"),
            "BULK INSERT \"sFracciones\" FROM '/opt/O''Brien/Actualizaciones/f.dat' WITH ( FORMATFILE = "
            "'/opt/O''Brien/Actualizaciones/formatoreal.fmt' )");
}

// The columns argument is the size of the table and bounds the column numbers. The check is not
// fatal, so a bad format still returns and the test goes on.
std::vector<BulkField> fieldsOf(const QString& lines, int columns = 8) {
  const BulkFormatCheck c = checkBulkFormat(readBulkFormat(lines.toLatin1()), columns);
  EXPECT_TRUE(c.error.isEmpty()) << c.error.toStdString();
  return c.fields;
}

TEST(BulkDataFile, DecodesEachTypeAsWritten) {
  // The first five fields carry a length prefix and the last three do not, so the second row puts
  // nulls only in prefixed fields. The CR LF terminator of field 8 is what ends a row.
  const std::vector<BulkField> fields = fieldsOf(
      "14.0\n8\n"
      "1 SQLCHAR 2 20 \"\" 1 A \"\"\n"
      "2 SQLNCHAR 2 40 \"\" 2 B \"\"\n"
      "3 SQLINT 1 4 \"\" 3 C \"\"\n"
      "4 SQLDECIMAL 1 19 \"\" 4 D \"\"\n"
      "5 SQLDATE 1 3 \"\" 5 E \"\"\n"
      "6 SQLDATETIME 0 8 \"\" 6 F \"\"\n"
      "7 SQLCHAR 0 5 \"\" 7 G \"\"\n"
      "8 SQLBIT 0 1 \"\\r\\n\" 8 H \"\"\n");
  const std::vector<std::vector<BulkValue>> rows = {
      {BulkValue::ofText("Año €"), BulkValue::ofText("Ωmega"), BulkValue::ofNumber("-42"),
       BulkValue::ofNumber("-1234.5600"), BulkValue::ofDate(QDate(2024, 6, 15)),
       BulkValue::ofDateTime(QDate(1899, 12, 31), QTime(13, 45, 30, 500)), BulkValue::ofText("ab"),
       BulkValue::ofNumber("1")},
      {BulkValue::null(), BulkValue::null(), BulkValue::null(), BulkValue::ofNumber("0.05"),
       BulkValue::null(), BulkValue::ofDateTime(QDate(2024, 1, 1), QTime(0, 0)), BulkValue::ofText("abcde"),
       BulkValue::ofNumber("0")},
  };
  BulkDataWriter writer(fields);
  QByteArray bytes;
  // Rows follow each other directly. The expected start is the length 5 as a two-byte
  // little-endian prefix, then five one-byte characters; its literal is split before the A, which
  // would otherwise be read as another hex digit.
  for (const auto& r : rows) bytes += writer.row(r);
  // The Windows-1252 text and its prefix, byte for byte.
  EXPECT_EQ(bytes.left(7), QByteArray("\x05\x00"
                                      "A\xF1o \x80",
                                      7));
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  BulkDataReader reader(buffer, fields);
  std::vector<BulkValue> got;
  ASSERT_TRUE(reader.next(got)) << reader.error().toStdString();
  EXPECT_EQ(got[0], rows[0][0]);
  EXPECT_EQ(got[1], rows[0][1]);
  EXPECT_EQ(got[2], rows[0][2]);
  EXPECT_EQ(got[3], rows[0][3]);
  EXPECT_EQ(got[4], rows[0][4]);
  // SQL Server's datetime counts days from 1 January 1900, so this date needs a negative day
  // number; half a second is exactly 150 of its 300 ticks.
  EXPECT_EQ(got[5].date, QDate(1899, 12, 31));
  EXPECT_EQ(got[5].time, QTime(13, 45, 30, 500));
  // Without a prefix the true length is lost: ab was padded to 5 characters and comes back with
  // the blanks.
  EXPECT_EQ(got[6], BulkValue::ofText("ab   "));
  EXPECT_EQ(got[7], BulkValue::ofNumber("1"));
  ASSERT_TRUE(reader.next(got)) << reader.error().toStdString();
  EXPECT_EQ(got[0].kind, BulkValue::Kind::Null);
  EXPECT_EQ(got[2].kind, BulkValue::Kind::Null);
  EXPECT_EQ(got[3], BulkValue::ofNumber("0.05"));
  EXPECT_EQ(got[6], BulkValue::ofText("abcde"));
  // next returns false both at the end of the data and on a fault; an empty error() tells the two
  // apart.
  EXPECT_FALSE(reader.next(got));
  EXPECT_TRUE(reader.error().isEmpty());
  EXPECT_EQ(reader.rowsRead(), 2);
}

TEST(BulkDataFile, FaultsNameRowAndField) {
  const std::vector<BulkField> fields =
      fieldsOf("14.0\n2\n1 SQLINT 1 4 \"\" 1 A \"\"\n2 SQLCHAR 2 8 \"\" 2 B \"\"\n");
  BulkDataWriter writer(fields);
  // This row is 10 bytes: prefix 1 and 4 for the integer, prefix 2 and 3 for the text. Its first 7
  // bytes therefore end right after the text's prefix, which puts the fault in field 2.
  const QByteArray good = writer.row({BulkValue::ofNumber("1"), BulkValue::ofText("uno")});
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* error;
  } const cases[] = {
      {"cut off in the second row", good + good.left(7),
       "fila 2, campo 2 (B): el archivo de datos termina a la mitad del campo"},
      {"length beyond the field", good + QByteArray("\x04\x01\x00\x00\x00\x09\x00", 7) + QByteArray(9, 'x'),
       "fila 2, campo 2 (B): longitud 9 mayor que la del campo (8)"},
      {"integer of two bytes", QByteArray("\x02\x01\x00", 3),
       "fila 1, campo 1 (A): 2 bytes para un tipo de 4"},
  };
  for (const Case& c : cases) {
    QByteArray bytes = c.bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    BulkDataReader reader(buffer, fields);
    std::vector<BulkValue> row;
    while (reader.next(row)) {
    }
    EXPECT_EQ(reader.error(), QString::fromUtf8(c.error)) << c.name;
  }
}

TEST(BulkDataFile, ValuesBecomeTheTextOfTheirColumn) {
  using data::FieldType;
  EXPECT_EQ(bulkValueText(BulkValue::ofDate(QDate(2024, 6, 15)), FieldType::Date), "81619");
  EXPECT_EQ(bulkValueText(BulkValue::ofDate(QDate(2024, 6, 15)), FieldType::Int32), "81619");
  // Times count hundredths of a second, with midnight as 1: 1:00 is 3600 x 100 + 1 = 360001. The
  // date part is dropped.
  EXPECT_EQ(bulkValueText(BulkValue::ofDateTime(QDate(2024, 6, 15), QTime(1, 0)), FieldType::Time), "360001");
  EXPECT_EQ(bulkValueText(BulkValue::ofDate(QDate(2024, 6, 15)), FieldType::Char), "2024-06-15");
  // An integer in a date column is a day number, as in data-update records.
  EXPECT_EQ(bulkValueText(BulkValue::ofNumber("81619"), FieldType::Date), "81619");
  EXPECT_EQ(bulkValueText(BulkValue::null(), FieldType::Decimal), "");
}

}  // namespace
}  // namespace orvek::admin
