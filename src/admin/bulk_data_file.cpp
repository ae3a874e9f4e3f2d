/*
 * Turns the bytes of bulk-load rows into BulkValue lists and back, field by field as a BulkField
 * list describes them. The reader keeps one buffer: fill() tops it up from the device, take() cuts
 * pieces off it, and readField() finds where a field ends before decoding it by type. Faults go
 * through fail(), whose text tells a broken row from the end of the data once next() has returned
 * false. The writer builds each row in memory and keeps nothing between rows. bulkValueText()
 * gives a decoded value the form a table field takes.
 */
#include "admin/bulk_data_file.h"

#include <algorithm>
#include <cstring>

#include <QIODevice>

#include "platform/day_numbers.h"
#include "platform/windows1252.h"

namespace orvek::admin {

namespace {

using T = BulkField::Type;

// The longest value a field may hold (a prefix of 4 or 8 bytes could claim more).
constexpr qint64 kMaxValueBytes = 16 * 1024 * 1024;
// fill() asks the device for at least this much, so that small fields do not each cost a read.
constexpr qsizetype kReadPiece = 256 * 1024;

// Reader and writer both count days from these two dates; changing one would shift the dates of
// files already written.
const QDate kDateEpoch(1, 1, 1);
const QDate kDateTimeEpoch(1900, 1, 1);

// Starts at the last byte, the most significant: 2C 01 gives 1, then 1 * 256 + 44 = 300. n may be
// at most 8.
quint64 littleEndian(const char* p, int n) {
  quint64 v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | quint8(p[i]);
  return v;
}

// Only the low n bytes of v are kept, so a negative number cast to quint64 comes out in two's
// complement: -2 in two bytes is FE FF.
void appendLittleEndian(QByteArray& out, quint64 v, int n) {
  for (int i = 0; i < n; ++i) {
    out += char(v & 0xFF);
    v >>= 8;
  }
}

// Two's complement by hand for any width: 65534 in 2 bytes has the sign bit 32768 set, so 65536 is
// subtracted and -2 results.
qint64 signedOf(quint64 v, int bytes) {
  if (bytes >= 8) return qint64(v);
  const quint64 sign = quint64(1) << (bytes * 8 - 1);
  return (v & sign) ? qint64(v) - qint64(sign << 1) : qint64(v);
}

// Decimal text of a 128-bit magnitude with `scale` places.
QString decimalText(unsigned __int128 magnitude, int scale, bool negative) {
  QString digits;
  do {
    digits.prepend(QChar(u'0' + int(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  // Leading zeros are added until a digit stands before the point: magnitude 5 with scale 2
  // becomes "005", then "0.05".
  if (scale > 0) {
    while (digits.size() <= scale) digits.prepend(QLatin1Char('0'));
    digits.insert(digits.size() - scale, QLatin1Char('.'));
  }
  // A negative zero loses its sign, so "-0.00" is never produced.
  const bool zero =
      std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
  if (negative && !zero) digits.prepend(QLatin1Char('-'));
  return digits;
}

}  // namespace

BulkDataReader::BulkDataReader(QIODevice& device, std::vector<BulkField> fields)
    : device_(device), fields_(std::move(fields)) {}

// Makes n unread bytes available at pos_, or returns false when the device ends first; the bytes
// that did arrive stay buffered. It may drop the consumed part and reset pos_ to 0, so an offset
// into the buffer does not survive a call.
bool BulkDataReader::fill(qsizetype n) {
  if (buffer_.size() - pos_ >= n) return true;
  buffer_.remove(0, pos_);
  pos_ = 0;
  while (buffer_.size() < n) {
    const QByteArray more = device_.read(qMax(kReadPiece, n - buffer_.size()));
    if (more.isEmpty()) return false;
    buffer_ += more;
  }
  return true;
}

// On failure neither pos_ nor consumed_ counts any of the n bytes as read.
bool BulkDataReader::take(qsizetype n, QByteArray& out) {
  if (!fill(n)) return false;
  out = buffer_.mid(pos_, n);
  pos_ += n;
  consumed_ += n;
  return true;
}

// rows_ counts finished rows, so the row at fault is rows_ + 1. The false result lets callers
// write "return fail(...)".
bool BulkDataReader::fail(size_t field, const QString& reason) {
  error_ = QStringLiteral("fila %1, campo %2 (%3): %4")
               .arg(rows_ + 1)
               .arg(field + 1)
               .arg(fields_[field].name, reason);
  return false;
}

bool BulkDataReader::readField(size_t index, BulkValue& value) {
  const BulkField& f = fields_[index];
  const QString cut = QStringLiteral("el archivo de datos termina a la mitad del campo");
  QByteArray data;
  bool isNull = false;
  if (f.prefix > 0) {
    QByteArray prefix;
    if (!take(f.prefix, prefix)) return fail(index, cut);
    const quint64 n = littleEndian(prefix.constData(), f.prefix);
    // The mark for null fills the whole prefix: 255 for one byte, 65535 for two. Eight bytes need
    // their own case because a shift by 64 is undefined.
    const quint64 allOnes = f.prefix >= 8 ? ~quint64(0) : (quint64(1) << (f.prefix * 8)) - 1;
    if (n == allOnes) {
      isNull = true;
    } else {
      // Checked before any data is taken, so a damaged prefix cannot make the buffer grow to the
      // length it claims. A length of 0 in the format sets no limit of its own.
      if (n > quint64(kMaxValueBytes) || (f.length > 0 && n > quint64(f.length) && f.type != T::NChar))
        return fail(index, QStringLiteral("longitud %1 mayor que la del campo (%2)").arg(n).arg(f.length));
      if (!take(qsizetype(n), data)) return fail(index, cut);
    }
  } else if (!f.terminator.isEmpty()) {
    // Each round searches again from pos_, which also finds a terminator split between two device
    // reads. pos_ is left on the terminator for the shared check below to consume.
    for (;;) {
      const qsizetype at = buffer_.indexOf(f.terminator, pos_);
      if (at >= 0) {
        data = buffer_.mid(pos_, at - pos_);
        consumed_ += at - pos_;
        pos_ = at;
        break;
      }
      if (buffer_.size() - pos_ > kMaxValueBytes) return fail(index, QStringLiteral("valor sin separador"));
      // Asking for one byte more than is buffered forces a read.
      if (!fill(buffer_.size() - pos_ + 1)) return fail(index, cut);
    }
  } else {
    const int size = bulkFieldSize(f.type);
    // Types with a size of their own ignore f.length. A decimal without a length takes 19 bytes: 3
    // of header and 16 of magnitude.
    if (!take(size > 0 ? size : (f.type == T::Decimal && f.length == 0 ? 19 : f.length), data))
      return fail(index, cut);
  }
  // Runs for null values too; returning earlier would leave the terminator in front of the next
  // field.
  if (!f.terminator.isEmpty()) {
    QByteArray term;
    if (!take(f.terminator.size(), term)) return fail(index, cut);
    if (term != f.terminator) return fail(index, QStringLiteral("falta el separador"));
  }
  if (isNull) {
    value = BulkValue::null();
    return true;
  }
  const int fixed = bulkFieldSize(f.type);
  // No bytes at all means null for a fixed-size type, as with an empty value between terminators.
  // Empty text stays a Text value.
  if (fixed > 0 && data.isEmpty()) {
    value = BulkValue::null();
    return true;
  }
  // The decoding below indexes p without further checks and relies on this exact size.
  if (fixed > 0 && data.size() != fixed)
    return fail(index, QStringLiteral("%1 bytes para un tipo de %2").arg(data.size()).arg(fixed));
  const char* p = data.constData();
  switch (f.type) {
    case T::Char:
      value = BulkValue::ofText(platform::fromWindows1252(data));
      return true;
    case T::NChar:
      if (data.size() % 2 != 0) return fail(index, QStringLiteral("texto UTF-16 de longitud impar"));
      {
        QString s(data.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i) s[i] = QChar(char16_t(littleEndian(p + 2 * i, 2)));
        value = BulkValue::ofText(s);
      }
      return true;
    case T::TinyInt:
    case T::Bit:
      value = BulkValue::ofNumber(QString::number(quint8(p[0])));
      if (f.type == T::Bit && quint8(p[0]) > 1) value = BulkValue::ofNumber(QStringLiteral("1"));
      return true;
    case T::SmallInt:
    case T::Int:
    case T::BigInt:
      value = BulkValue::ofNumber(QString::number(signedOf(littleEndian(p, fixed), fixed)));
      return true;
    case T::Float4: {
      float v = 0;
      std::memcpy(&v, p, 4);
      // 9 significant digits are enough to get the same float back from the text; a double needs
      // 17.
      value = BulkValue::ofNumber(QString::number(double(v), 'g', 9));
      return true;
    }
    case T::Float8: {
      double v = 0;
      std::memcpy(&v, p, 8);
      value = BulkValue::ofNumber(QString::number(v, 'g', 17));
      return true;
    }
    case T::Decimal: {
      if (data.size() < 3 || data.size() > 19)
        return fail(index, QStringLiteral("decimal de %1 bytes").arg(data.size()));
      // Byte 0, the precision, is not used. Scale 2, sign 1 and magnitude bytes 5E 01 give 350 and
      // so "3.50"; sign 0 means negative.
      const int scale = quint8(p[1]);
      if (scale > 38) return fail(index, QStringLiteral("escala %1").arg(scale));
      unsigned __int128 magnitude = 0;
      for (int i = int(data.size()) - 1; i >= 3; --i) magnitude = (magnitude << 8) | quint8(p[i]);
      value = BulkValue::ofNumber(decimalText(magnitude, scale, p[2] == 0));
      return true;
    }
    case T::Date:
      value = BulkValue::ofDate(kDateEpoch.addDays(qint64(littleEndian(p, 3))));
      return true;
    case T::DateTime: {
      // Signed, since dates before 1900 are negative: -1 is 31 December 1899.
      const qint64 days = signedOf(littleEndian(p, 4), 4);
      const quint64 ticks = littleEndian(p + 4, 4);
      if (ticks > 25920000) return fail(index, QStringLiteral("hora fuera de rango"));
      value = BulkValue::ofDateTime(kDateTimeEpoch.addDays(days),
                                    QTime(0, 0).addMSecs(int((ticks * 10 + 1) / 3)));
      return true;
    }
    case T::DateTime4: {
      const quint64 days = littleEndian(p, 2);
      const quint64 minutes = littleEndian(p + 2, 2);
      if (minutes >= 1440) return fail(index, QStringLiteral("hora fuera de rango"));
      value =
          BulkValue::ofDateTime(kDateTimeEpoch.addDays(qint64(days)), QTime(0, 0).addSecs(int(minutes) * 60));
      return true;
    }
  }
  return fail(index, QStringLiteral("tipo no soportado"));
}

// Asking for one byte first separates the end of the data from a row cut short. After a fault the
// row is partly filled and the position lies inside it, so a further call would not start at a row
// boundary.
bool BulkDataReader::next(std::vector<BulkValue>& row) {
  error_.clear();
  if (!fill(1)) return false;  // the clean end of the data
  row.resize(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i)
    if (!readField(i, row[i])) return false;
  ++rows_;
  return true;
}

QByteArray BulkDataWriter::row(const std::vector<BulkValue>& row) const {
  QByteArray out;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const BulkField& f = fields_[i];
    // A row shorter than the field list is filled up with nulls.
    const BulkValue v = i < row.size() ? row[i] : BulkValue::null();
    QByteArray data;
    switch (f.type) {
      case T::Char:
        data = platform::toWindows1252(v.text);
        break;
      case T::NChar:
        for (QChar c : v.text) appendLittleEndian(data, c.unicode(), 2);
        break;
      case T::TinyInt:
      case T::Bit:
      case T::SmallInt:
      case T::Int:
      case T::BigInt:
        if (v.kind != BulkValue::Kind::Null)
          appendLittleEndian(data, quint64(v.text.toLongLong()), bulkFieldSize(f.type));
        break;
      case T::Float4:
        if (v.kind != BulkValue::Kind::Null) {
          const float d = v.text.toFloat();
          data = QByteArray(reinterpret_cast<const char*>(&d), 4);
        }
        break;
      case T::Float8:
        if (v.kind != BulkValue::Kind::Null) {
          const double d = v.text.toDouble();
          data = QByteArray(reinterpret_cast<const char*>(&d), 8);
        }
        break;
      case T::Decimal:
        if (v.kind != BulkValue::Kind::Null) {
          QString t = v.text.trimmed();
          const bool negative = t.startsWith(QLatin1Char('-'));
          if (negative) t.remove(0, 1);
          const qsizetype point = t.indexOf(QLatin1Char('.'));
          // "-3.50" has its sign taken off, gives scale 2 and is then read as 350. The text may
          // hold only digits and a point after the sign, because each character is converted
          // unchecked.
          const int scale = point < 0 ? 0 : int(t.size() - point - 1);
          t.remove(QLatin1Char('.'));
          unsigned __int128 m = 0;
          for (QChar c : t) m = m * 10 + (c.unicode() - u'0');
          data += char(38);
          data += char(scale);
          data += char(negative ? 0 : 1);
          for (int b = 0; b < 16; ++b) {
            data += char(quint8(m & 0xFF));
            m >>= 8;
          }
        }
        break;
      case T::Date:
        if (v.kind != BulkValue::Kind::Null) appendLittleEndian(data, quint64(kDateEpoch.daysTo(v.date)), 3);
        break;
      case T::DateTime:
        if (v.kind != BulkValue::Kind::Null) {
          appendLittleEndian(data, quint64(kDateTimeEpoch.daysTo(v.date)), 4);
          appendLittleEndian(data, quint64(QTime(0, 0).msecsTo(v.time)) * 3 / 10, 4);
        }
        break;
      case T::DateTime4:
        if (v.kind != BulkValue::Kind::Null) {
          appendLittleEndian(data, quint64(kDateTimeEpoch.daysTo(v.date)), 2);
          // Whole minutes only: 10:30:59 is stored as 630.
          appendLittleEndian(data, quint64(QTime(0, 0).secsTo(v.time) / 60), 2);
        }
        break;
    }
    if (f.prefix > 0) {
      // Cut to the prefix width, all ones is exactly the value readField() takes for null.
      if (v.kind == BulkValue::Kind::Null)
        appendLittleEndian(out, ~quint64(0), f.prefix);
      else
        appendLittleEndian(out, quint64(data.size()), f.prefix);
      out += data;
    } else if (!f.terminator.isEmpty()) {
      out += data;
    } else {
      // Pads or cuts to the fixed size, text with blanks and other types with zero bytes: "abc" in
      // 5 bytes gets two blanks. A null number therefore reads back as 0.
      const int size = bulkFieldSize(f.type) > 0 ? bulkFieldSize(f.type) : f.length;
      out += data.leftJustified(size, f.type == T::Char ? ' ' : '\0', true);
    }
    if (!f.terminator.isEmpty()) out += f.terminator;
  }
  return out;
}

// The field type matters only for dates; text and numbers pass through as they are.
QString bulkValueText(const BulkValue& value, data::FieldType type) {
  using data::FieldType;
  switch (value.kind) {
    case BulkValue::Kind::Null:
      return {};
    case BulkValue::Kind::Text:
    case BulkValue::Kind::Number:
      return value.text;
    case BulkValue::Kind::Date:
    case BulkValue::Kind::DateTime:
      break;
  }
  switch (type) {
    case FieldType::Char:
    case FieldType::Text:
      return value.kind == BulkValue::Kind::Date ? value.date.toString(Qt::ISODate)
                                                 : value.date.toString(Qt::ISODate) + QLatin1Char(' ') +
                                                       value.time.toString(QStringLiteral("HH:mm:ss.zzz"));
    case FieldType::Time:
      // A date without a time of day gives the clock value 0.
      return QString::number(value.kind == BulkValue::Kind::DateTime ? platform::clockFromTime(value.time)
                                                                     : 0);
    default:
      // Numeric fields end up here as well, and the time of day is dropped.
      return QString::number(platform::dayNumberFromDate(value.date));
  }
}

}  // namespace orvek::admin
