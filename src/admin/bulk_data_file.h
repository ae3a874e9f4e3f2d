#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include "admin/bulk_format.h"

class QIODevice;

// Data files of bulk loads in the database server's native layout, field by field as a checked
// format describes them (BulkField): an optional length prefix (all ones: null), the data, an
// optional terminator; without prefix and terminator a fixed length.
namespace orvek::admin {

// One decoded value.
struct BulkValue {
  enum class Kind { Null, Text, Number, Date, DateTime };
  Kind kind = Kind::Null;
  QString text;  // Text; Number as decimal text with "." ("12", "-3.50", "0.25")
  QDate date;    // Date, DateTime
  QTime time;    // DateTime

  static BulkValue null() { return {}; }
  static BulkValue ofText(QString t) { return {Kind::Text, std::move(t), {}, {}}; }
  static BulkValue ofNumber(QString n) { return {Kind::Number, std::move(n), {}, {}}; }
  static BulkValue ofDate(QDate d) { return {Kind::Date, {}, d, {}}; }
  static BulkValue ofDateTime(QDate d, QTime t) { return {Kind::DateTime, {}, d, t}; }
  bool operator==(const BulkValue&) const = default;
};

// Reads rows of a data file. Belongs to one thread; the device must stay open while it reads.
class BulkDataReader {
 public:
  BulkDataReader(QIODevice& device, std::vector<BulkField> fields);

  // Reads the next row, one value per field in host order. False at the clean end of the data (no
  // byte left before a row) and on a fault, which error() then names (a row cut off, a length
  // beyond the field, a value that is not of its type).
  bool next(std::vector<BulkValue>& row);
  // Empty unless next() failed on a fault: "fila N, campo M (NOMBRE): reason".
  const QString& error() const { return error_; }
  qint64 rowsRead() const { return rows_; }
  qint64 bytesRead() const { return consumed_; }

 private:
  bool fill(qsizetype n);
  bool take(qsizetype n, QByteArray& out);
  bool fail(size_t field, const QString& reason);
  bool readField(size_t index, BulkValue& value);

  QIODevice& device_;
  std::vector<BulkField> fields_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  qint64 consumed_ = 0;
  qint64 rows_ = 0;
  QString error_;
};

// Writes rows the way BulkDataReader reads them (demo packages, tests). A null value is written
// as an all-ones prefix (fields without a prefix cannot hold null: it writes their empty form).
class BulkDataWriter {
 public:
  explicit BulkDataWriter(std::vector<BulkField> fields) : fields_(std::move(fields)) {}
  // The bytes of one row; `row` has one value per field.
  QByteArray row(const std::vector<BulkValue>& row) const;

 private:
  std::vector<BulkField> fields_;
};

// The decoded value as the text that updateFieldValue takes for a field of `type`: dates as day
// numbers in date and numeric fields, times as clock values in time fields, ISO text in text
// fields; null as the empty text (the cleared value).
QString bulkValueText(const BulkValue& value, data::FieldType type);

}  // namespace orvek::admin
