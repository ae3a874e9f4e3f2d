#pragma once

#include <memory>
#include <vector>

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>

#include "data/decimal.h"
#include "data/table_def.h"

// One record buffer: a value per field of a table, in declared order.
// Values are held in their field type's form:
//   integer types    int (UInt32, and a value beyond the range of int: qlonglong)
//   Float32/Float64  double
//   Decimal          orvek::data::Decimal, rounded to the field's places
//                    (QVariant::toString() gives its shortest exact text)
//   Char(n)          QString of exactly n characters, blank padded
//   Text(n)          QString of at most n characters
//   Date / Time      QDate / QTime (a null one is the cleared value)
// Setting a value converts and normalises it (text cut to the size, padded,
// decimals rounded to their places); a value that cannot be converted becomes
// the cleared value. A number beyond what its field holds (257 in a byte, 10^6
// in a decimal(7,2)) is kept as given, never wrapped: fits() tells, and the
// table layer refuses to write it.
// Fields are addressed by label, case-insensitive, with or without the
// table's prefix ("SFRACC:FRACCION" or "FRACCION").
namespace orvek::data {

class RecordLayout;

class Record {
 public:
  explicit Record(const TableDef& table);

  const TableDef& def() const { return *def_; }
  int size() const { return static_cast<int>(values_.size()); }
  // Index of the field, -1 when the table has no such field.
  int indexOf(const QString& label) const;

  const QVariant& at(int index) const { return values_[static_cast<size_t>(index)]; }
  void setAt(int index, const QVariant& value);
  // Stores a value that is already in the field's form (the layer's reads).
  void setAtNormalized(int index, QVariant value) { values_[static_cast<size_t>(index)] = std::move(value); }

  // By label. An unknown label is a programming error: throws std::out_of_range.
  const QVariant& value(const QString& label) const;
  void setValue(const QString& label, const QVariant& value);

  // The value as text: numbers as decimal text, decimals with the field's
  // places, char(n) padded, dates as yyyy-MM-dd, times as HH:mm:ss.zzz.
  QString text(const QString& label) const;
  // text() without trailing blanks.
  QString clipped(const QString& label) const;
  qlonglong toInt(const QString& label) const;
  Decimal decimal(const QString& label) const;
  QDate date(const QString& label) const;
  QTime time(const QString& label) const;

  // Every field to its cleared value: 0, blanks, empty text, null date.
  void clear();
  void clearField(int index);

  bool operator==(const Record& other) const;
  bool operator!=(const Record& other) const { return !(*this == other); }

  // Helpers shared by the layer.
  static QVariant normalize(const FieldDef& field, const QVariant& value);
  static QVariant cleared(const FieldDef& field);
  static QString toText(const FieldDef& field, const QVariant& value);
  // The value as a field rule compares it: char without trailing blanks, text
  // as it stands, numbers as their shortest decimal text.
  static QString ruleText(const FieldDef& field, const QVariant& value);
  // The value to bind for the database (char without trailing blanks, decimal
  // as exact text, null date/time as NULL).
  static QVariant toSql(const FieldDef& field, const QVariant& value);
  // A value read from the database converted to the field's form (NULL = cleared).
  static QVariant fromSql(const FieldDef& field, const QVariant& value);
  // True when the database keeps the value (in the form the record holds it)
  // of the field exactly: an integer within the range of its type, a decimal
  // within its integer digits and, where the backend keeps fractions in binary
  // floating point, within `significantDigits` (0 = no such limit). Other
  // values always fit.
  static bool fits(const FieldDef& field, const QVariant& value, int significantDigits = 0);
  // Equality of two values of the field as stored (char trailing blanks ignored).
  static bool sameValue(const FieldDef& field, const QVariant& a, const QVariant& b);

 private:
  int require(const QString& label) const;

  const TableDef* def_;
  std::shared_ptr<const RecordLayout> layout_;
  std::vector<QVariant> values_;
};

}  // namespace orvek::data

Q_DECLARE_METATYPE(orvek::data::Decimal)
