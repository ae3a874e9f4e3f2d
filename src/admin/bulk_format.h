#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/table_def.h"

// Format files of bulk loads: the non-XML bulk-copy format that describes a data file in the
// database server's native layout. Line 1 is the format version, line 2 the number of fields, then
// one line per field with eight columns separated by blanks. Pure text work: bytes in, bytes out.
namespace orvek::admin {

// One field line of a format file (queues QS and QSL), each column cut to its width.
struct BulkFormatField {
  QString columna1;   // host field order (8)
  QString tipoDato;   // host data type, e.g. SQLCHAR (14)
  QString longitud1;  // prefix length (8)
  QString longitud2;  // host data length (8)
  QString separador;  // terminator, quoted as written, e.g. "" (26)
  QString columna2;   // server column order, 1-based; 0 skips the field (6)
  QString nombre;     // server column name (22)
  QString tipoSql;    // collation (200)
  bool operator==(const BulkFormatField&) const = default;
};

inline constexpr int kFormatWidths[8] = {8, 14, 8, 8, 26, 6, 22, 200};

struct BulkFormat {
  QString version;     // line 1
  QString fieldCount;  // line 2, as written
  std::vector<BulkFormatField> fields;
  bool operator==(const BulkFormat&) const = default;
};

// Reads a format file (Windows-1252, CR LF or LF). Field lines are split at blanks (a run of
// blanks counts as one; tabs do not separate); at most eight columns are kept, each cut to its
// width; blank lines after line 2 are skipped.
BulkFormat readBulkFormat(const QByteArray& bytes);

// The merged format (the content of "formatoreal.fmt"): the shipped file's fields in its order and
// host types, each placed into the server column of the same name (any letter case) with the
// server's order and collation; version and field count come from the local file. A field whose
// name the local file lacks keeps its name with the order and collation empty.
BulkFormat mergeBulkFormats(const BulkFormat& shipped, const BulkFormat& local);

// The bytes of a format file: version and count lines, then each field as fixed-width columns,
// left-aligned and padded with blanks to the widths above; lines end in CR LF; Windows-1252.
QByteArray writeBulkFormat(const BulkFormat& format);

// The format of a table's own columns in stored order (what "formatolocal.fmt" holds): native
// host types of the declared field types, "" terminators, and `collations` by column position
// ("" where empty or missing).
BulkFormat localBulkFormat(const data::TableDef& table, const QStringList& columnNames,
                           const QStringList& collations = {});

// One field of a checked format, as the data file is decoded.
struct BulkField {
  enum class Type {
    Char,       // SQLCHAR, SQLVARYCHAR: Windows-1252 text
    NChar,      // SQLNCHAR, SQLNVARCHAR: UTF-16 little-endian text
    TinyInt,    // SQLTINYINT, 1 byte unsigned
    SmallInt,   // SQLSMALLINT, 2 bytes
    Int,        // SQLINT, 4 bytes
    BigInt,     // SQLBIGINT, 8 bytes
    Bit,        // SQLBIT, 1 byte
    Float4,     // SQLFLT4
    Float8,     // SQLFLT8
    Decimal,    // SQLDECIMAL, SQLNUMERIC: precision, scale, sign, 16-byte magnitude
    Date,       // SQLDATE: 3 bytes, days since 1 January 0001
    DateTime,   // SQLDATETIME: days since 1 January 1900 and 1/300 s since midnight
    DateTime4,  // SQLDATETIM4: days since 1 January 1900 and minutes since midnight
  };
  Type type = Type::Char;
  int prefix = 0;         // 0, 1, 2, 4 or 8 bytes of length before the data
  int length = 0;         // host data length (fixed length when no prefix and no terminator)
  QByteArray terminator;  // bytes after the data, empty for none
  int column = 0;         // server column order, 1-based; 0 = not loaded
  QString name;
};

// The type of a host type name (any case); nullopt when unknown.
std::optional<BulkField::Type> bulkFieldType(const QString& tipoDato);
// Fixed byte size of a type, 0 for the variable ones (text, decimal).
int bulkFieldSize(BulkField::Type type);

// The merged format checked against a table of `columnCount` columns: the count line equals the
// number of field lines, every type is known, prefixes are 0, 1, 2, 4 or 8, terminators are quoted
// texts, every field names a server column from 1 to columnCount and no column takes two fields.
// On failure the reason, in Spanish, naming the field.
struct BulkFormatCheck {
  std::vector<BulkField> fields;
  QString error;  // empty when the format is sound
};
BulkFormatCheck checkBulkFormat(const BulkFormat& format, int columnCount);

// The load statement of the database server: "BULK INSERT " table " FROM '" data "' WITH (
// FORMATFILE = '" format "' )"; single quotes of the paths doubled.
QString bulkInsertStatement(const QString& sqlTable, const QString& dataPath, const QString& formatPath);

}  // namespace orvek::admin
