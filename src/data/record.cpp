/*
 * Keeps one table row in memory and converts its values between what callers hand in, the form
 * held for each field type, text, and what the database binds. setAt() and fromSql() pass values
 * through normalize(), which builds on the tolerant helpers toDecimal(), integerOf(), toDate() and
 * toTime(); the typed getters convert the held value again on the way out. Labels are resolved
 * through a lookup table that copies of a record share, while each copy has its own values.
 * Numbers too large for their field are not refused on the way in, so fits() has to be asked
 * before writing.
 */
#include "data/record.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvek::data {

// Upper-cased labels and column names mapped to positions in TableDef::fields. Records hold it as
// const, which lets copies share one instance. QHash::insert() replaces an existing entry, so when
// two names collide the later field wins.
class RecordLayout {
 public:
  explicit RecordLayout(const TableDef& def) {
    prefix = def.prefix.toUpper();
    for (size_t i = 0; i < def.fields.size(); ++i) {
      byLabel.insert(def.fields[i].label.toUpper(), static_cast<int>(i));
      if (!def.fields[i].column.isEmpty())
        byLabel.insert(def.fields[i].column.toUpper(), static_cast<int>(i));
    }
  }
  int find(const QString& label) const {
    auto it = byLabel.constFind(label.toUpper());
    if (it != byLabel.cend()) return it.value();
    const qsizetype colon = label.indexOf(QLatin1Char(':'));
    // The prefix is taken off only after the whole label has failed: with prefix SFRACC,
    // "SFRACC:FRACCION" is looked up whole and then as "FRACCION". Another table's prefix gives
    // -1, and a colon in first place is not treated as a prefix.
    if (colon > 0 && label.left(colon).compare(prefix, Qt::CaseInsensitive) == 0) {
      it = byLabel.constFind(label.mid(colon + 1).toUpper());
      if (it != byLabel.cend()) return it.value();
    }
    return -1;
  }

  QString prefix;
  QHash<QString, int> byLabel;
};

namespace {

// Empty but not null. Qt tells the two apart, and its SQL binding treats a null QString as NULL,
// so text fields use this value to stay an empty string in the database.
const QString& emptyText() {
  static const QString e = QString(QLatin1String(""));
  return e;
}

bool isDecimal(const QVariant& v) { return v.metaType() == QMetaType::fromType<Decimal>(); }

// Limits the result to the digits that the binary type really carries (callers pass 15 for double,
// 7 for float), so that binary noise does not become decimal places. A value that cannot be
// converted gives zero.
Decimal fromFloating(double value, int significant, int places) {
  return Decimal::fromDouble(value, qBound(0, places, Decimal::kMaxPlaces), significant).value_or(Decimal());
}

// The places argument matters only for floating values and for texts that have to go through
// double; integers and plain decimal texts keep their own digits. Callers that need the field's
// scale must round the result themselves, as normalize() does.
Decimal toDecimal(const QVariant& v, int places) {
  if (isDecimal(v)) return v.value<Decimal>();
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Bool:
      return Decimal(v.toLongLong());
    case QMetaType::Double:
      return fromFloating(v.toDouble(), 15, places);
    case QMetaType::Float:
      return fromFloating(v.toDouble(), 7, places);
    default:
      break;
  }
  const QString s = v.toString().trimmed();
  if (auto d = Decimal::fromString(s)) return *d;
  // Texts with more places than a Decimal holds, or in exponent form.
  bool ok = false;
  // This detour keeps at most 15 significant digits, so it comes after the exact parse. A text
  // such as "1.5e3" gives 1500 here; one that is no number ends as zero.
  const double dv = s.toDouble(&ok);
  if (ok) return fromFloating(dv, 15, places);
  return Decimal();
}

// The whole number of a value as the record takes it (decimals and texts
// toward zero, floating values rounded as QVariant converts them); beyond 64
// bits the nearest end of that range, which no field holds either.
qlonglong integerOf(const QVariant& v) {
  constexpr qlonglong kMax = std::numeric_limits<qlonglong>::max();
  constexpr qlonglong kMin = std::numeric_limits<qlonglong>::min();
  if (isDecimal(v) || v.typeId() == QMetaType::QString) {
    const Decimal d = isDecimal(v) ? v.value<Decimal>() : toDecimal(v, 0);
    // Decimal::toInt() throws when the number exceeds 64 bits; the sign then decides which end of
    // the range is returned.
    try {
      return d.toInt();
    } catch (const std::overflow_error&) {
      return d.isNegative() ? kMin : kMax;
    }
  }
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
    const double d = v.toDouble();
    if (std::isnan(d)) return 0;
    // 2^63 is about 9.223e18, and converting a double at or beyond it to an integer is undefined.
    // The bound sits slightly below that, so values from 9.2e18 up already count as the maximum.
    if (d >= 9.2e18) return kMax;
    if (d <= -9.2e18) return kMin;
    return qRound64(d);  // as QVariant converts a floating value
  }
  // toLongLong() would wrap such a value to a negative number: 2^63 would come out as -2^63.
  if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > static_cast<qulonglong>(kMax)) return kMax;
  return v.toLongLong();
}

// An integer in the form the record holds it: int where it fits (UInt32 always
// qlonglong), else qlonglong, never wrapped.
QVariant integerVariant(const FieldDef& f, qlonglong n) {
  if (f.type == FieldType::UInt32 || n < std::numeric_limits<int>::min() ||
      n > std::numeric_limits<int>::max())
    return QVariant(n);
  return QVariant(static_cast<int>(n));
}

// Strips the blank character alone, since that is what Char padding consists of; tabs and other
// white space at the end are kept.
QString rtrimmed(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return n == s.size() ? s : s.left(n);
}

QDate toDate(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  const QString s = v.toString().trimmed();
  if (s.isEmpty()) return {};
  // The first ten characters are the date part of an ISO timestamp: "2024-03-05T10:20:00" gives
  // 2024-03-05. Text in another layout gives a null date.
  return QDate::fromString(s.left(10), Qt::ISODate);
}

QTime toTime(const QVariant& v) {
  if (v.typeId() == QMetaType::QTime) return v.toTime();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
  QString s = v.toString().trimmed();
  if (s.isEmpty()) return {};
  // Drops a date in front of the time, whether it is joined by T or by a blank.
  const qsizetype t = s.indexOf(QLatin1Char('T'));
  if (t >= 0) s = s.mid(t + 1);
  const qsizetype sp = s.indexOf(QLatin1Char(' '));
  if (sp >= 0) s = s.mid(sp + 1);
  QTime time = QTime::fromString(s, Qt::ISODateWithMs);
  if (!time.isValid()) time = QTime::fromString(s, Qt::ISODate);
  // Last attempt for fractions finer than milliseconds: "10:20:30.123456" is cut to its first 12
  // characters, "10:20:30.123".
  if (!time.isValid() && s.size() > 12) time = QTime::fromString(s.left(12), Qt::ISODateWithMs);
  return time;
}

// Lets QVariant::toString() and views show a Decimal as its exact text.
bool registerDecimalConversions() {
  QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.toString(); });
  return true;
}

}  // namespace

// Keeps a pointer to the table definition, which must outlive the record and its copies and keep
// its field list unchanged, because values_ is sized from it once.
Record::Record(const TableDef& table)
    : def_(&table), layout_(std::make_shared<RecordLayout>(table)), values_(table.fields.size()) {
  // A function-local static runs the registration once per process, at the first Record; the
  // language makes concurrent first constructions wait for it.
  static const bool registered = registerDecimalConversions();
  Q_UNUSED(registered);
  clear();
}

int Record::indexOf(const QString& label) const { return layout_->find(label); }

// Turns the -1 of a failed lookup into an exception, so callers can index values_ with the result
// unchecked.
int Record::require(const QString& label) const {
  const int i = layout_->find(label);
  if (i < 0)
    throw std::out_of_range(QStringLiteral("%1 has no field %2").arg(def_->label, label).toStdString());
  return i;
}

// The index is not checked: a -1 from indexOf() would become a huge size_t, so callers test it
// first.
void Record::setAt(int index, const QVariant& value) {
  values_[static_cast<size_t>(index)] = normalize(def_->fields[static_cast<size_t>(index)], value);
}

const QVariant& Record::value(const QString& label) const {
  return values_[static_cast<size_t>(require(label))];
}

void Record::setValue(const QString& label, const QVariant& value) { setAt(require(label), value); }

QString Record::text(const QString& label) const {
  const int i = require(label);
  return toText(def_->fields[static_cast<size_t>(i)], values_[static_cast<size_t>(i)]);
}

QString Record::clipped(const QString& label) const { return rtrimmed(text(label)); }

qlonglong Record::toInt(const QString& label) const {
  const QVariant& v = value(label);
  // An overflow_error from Decimal::toInt() reaches the caller here, whereas integerOf() clamps.
  if (isDecimal(v)) return v.value<Decimal>().toInt();
  return v.toLongLong();
}

Decimal Record::decimal(const QString& label) const {
  const int i = require(label);
  return toDecimal(values_[static_cast<size_t>(i)], def_->fields[static_cast<size_t>(i)].places);
}

QDate Record::date(const QString& label) const { return toDate(value(label)); }

QTime Record::time(const QString& label) const { return toTime(value(label)); }

void Record::clear() {
  for (size_t i = 0; i < values_.size(); ++i) values_[i] = cleared(def_->fields[i]);
}

void Record::clearField(int index) {
  values_[static_cast<size_t>(index)] = cleared(def_->fields[static_cast<size_t>(index)]);
}

bool Record::operator==(const Record& other) const {
  // Definitions are compared by address: records built on two separate TableDef objects are
  // unequal even when the contents agree.
  if (def_ != other.def_ || values_.size() != other.values_.size()) return false;
  for (size_t i = 0; i < values_.size(); ++i)
    if (!sameValue(def_->fields[i], values_[i], other.values_[i])) return false;
  return true;
}

QVariant Record::cleared(const FieldDef& f) {
  switch (f.type) {
    case FieldType::UInt8:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Int32:
      return QVariant(0);
    case FieldType::UInt32:
      // Same type that integerVariant() gives for UInt32, so the held type does not depend on
      // whether the field was ever set.
      return QVariant(qlonglong(0));
    case FieldType::Float32:
    case FieldType::Float64:
      return QVariant(0.0);
    case FieldType::Decimal:
      return QVariant::fromValue(Decimal());
    case FieldType::Char:
      return QVariant(QString(qMax(0, f.size), QLatin1Char(' ')));
    case FieldType::Text:
      return QVariant(emptyText());
    case FieldType::Date:
      return QVariant(QDate());
    case FieldType::Time:
      return QVariant(QTime());
  }
  return {};
}

QVariant Record::normalize(const FieldDef& f, const QVariant& v) {
  // Char and Text go on to their branches below, where a null reads as an empty string and is then
  // padded or replaced by emptyText().
  if (!v.isValid() || v.isNull()) {
    if (f.type != FieldType::Char && f.type != FieldType::Text) return cleared(f);
  }
  switch (f.type) {
    case FieldType::UInt8:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Int32:
    case FieldType::UInt32:
      return integerVariant(f, integerOf(v));
    case FieldType::Float32:
      if (isDecimal(v)) return QVariant(double(float(v.value<Decimal>().toString().toDouble())));
      // Narrowing to float and back leaves the value at single precision: 0.1 is held as about
      // 0.100000001.
      return QVariant(double(float(v.toDouble())));
    case FieldType::Float64:
      if (isDecimal(v)) return QVariant(v.value<Decimal>().toString().toDouble());
      return QVariant(v.toDouble());
    case FieldType::Decimal: {
      const int places = qBound(0, f.places, Decimal::kMaxPlaces);
      // Only the fraction is adjusted, for instance 12.346 to 12.35 with two places. Excess
      // integer digits stay for fits() to find.
      return QVariant::fromValue(toDecimal(v, places).rounded(places));
    }
    case FieldType::Char: {
      QString s = isDecimal(v) ? v.value<Decimal>().toString() : v.toString();
      // With size 5, "AB" gains three blanks and "ABCDEFG" becomes "ABCDE". A size of 0 means
      // neither cut nor padding.
      if (f.size > 0) {
        if (s.size() > f.size) s.truncate(f.size);
        if (s.size() < f.size) s = s.leftJustified(f.size, QLatin1Char(' '));
      }
      return QVariant(s);
    }
    case FieldType::Text: {
      QString s = isDecimal(v) ? v.value<Decimal>().toString() : v.toString();
      if (f.size > 0 && s.size() > f.size) s.truncate(f.size);
      if (s.isNull()) s = emptyText();
      return QVariant(s);
    }
    case FieldType::Date:
      return QVariant(toDate(v));
    case FieldType::Time:
      return QVariant(toTime(v));
  }
  return v;
}

QString Record::toText(const FieldDef& f, const QVariant& v) {
  switch (f.type) {
    case FieldType::UInt8:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Int32:
    case FieldType::UInt32:
      return QString::number(v.toLongLong());
    case FieldType::Float32:
    case FieldType::Float64:
      // Seven or 15 digits hide the binary tail, so a Float32 holding 0.100000001 reads "0.1".
      return QString::number(v.toDouble(), 'g', f.type == FieldType::Float32 ? 7 : 15);
    case FieldType::Decimal:
      return toDecimal(v, f.places).toString(qBound(0, f.places, Decimal::kMaxPlaces));
    case FieldType::Char:
    case FieldType::Text:
      return v.toString();
    case FieldType::Date: {
      const QDate d = toDate(v);
      return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    case FieldType::Time: {
      const QTime t = toTime(v);
      if (!t.isValid()) return {};
      // Milliseconds appear only when they are not zero: "10:20:30" but "10:20:30.250".
      return t.msec() ? t.toString(Qt::ISODateWithMs) : t.toString(Qt::ISODate);
    }
  }
  return v.toString();
}

QString Record::ruleText(const FieldDef& f, const QVariant& v) {
  switch (f.type) {
    case FieldType::Char:
      return rtrimmed(v.toString());
    case FieldType::Text:
      return v.toString();
    case FieldType::Decimal:
      // Without a places argument 5 reads "5", where toText() gives "5.00" for a field with two
      // places.
      return toDecimal(v, f.places).toString();
    default:
      return toText(f, v);
  }
}

QVariant Record::toSql(const FieldDef& f, const QVariant& v) {
  switch (f.type) {
    case FieldType::UInt8:
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Int32:
    case FieldType::UInt32:
      return integerVariant(f, v.toLongLong());
    case FieldType::Float32:
    case FieldType::Float64:
      return QVariant(v.toDouble());
    case FieldType::Decimal:
      // Bound as text so that the exact digits do not pass through a double.
      return QVariant(toDecimal(v, f.places).toString(qBound(0, f.places, Decimal::kMaxPlaces)));
    case FieldType::Char: {
      QString s = rtrimmed(v.toString());
      if (s.isNull()) s = emptyText();
      return QVariant(s);
    }
    case FieldType::Text: {
      QString s = v.toString();
      if (s.isNull()) s = emptyText();
      return QVariant(s);
    }
    case FieldType::Date: {
      const QDate d = toDate(v);
      // A null of the date type binds as NULL; cleared dates therefore go back as NULL, unlike
      // cleared numbers and texts.
      return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
    }
    case FieldType::Time: {
      const QTime t = toTime(v);
      return t.isValid() ? QVariant(t) : QVariant(QMetaType::fromType<QTime>());
    }
  }
  return v;
}

QVariant Record::fromSql(const FieldDef& f, const QVariant& v) {
  // NULL and the cleared value cannot be told apart after this: a NULL number that is read and
  // written back is stored as 0.
  if (v.isNull()) return cleared(f);
  return normalize(f, v);
}

bool Record::fits(const FieldDef& f, const QVariant& v, int significant) {
  if (const auto range = integerRange(f.type)) {
    const qlonglong n = integerOf(v);
    return n >= range->low && n <= range->high;
  }
  if (f.type != FieldType::Decimal) return true;
  // A Decimal is held rounded to its field's places already.
  const int places = qBound(0, f.places, Decimal::kMaxPlaces);
  const Decimal d = isDecimal(v) ? v.value<Decimal>() : toDecimal(v, places).rounded(places);
  // The size counts all digits, so a decimal(7,2) leaves 7 - 2 = 5 before the point: 99999.99 fits
  // and 100000 does not. Size 0 sets no limit.
  if (f.size > 0 && !d.fitsDigits(f.size - places)) return false;
  // Passing the maximum of integer digits leaves only the significant digits to be tested. The
  // exception below stops at 18 digits because any such number is under 2^63, while some with 19
  // are not.
  if (significant <= 0 || d.fitsDigits(Decimal::kMaxIntegerDigits, significant)) return true;
  // A whole number within 64 bits is kept as an integer, exactly.
  return d.scale() == 0 && d.fitsDigits(18);
}

// Both sides are converted first, so values of differing QVariant types can be equal. Floating
// values are compared exactly, without tolerance, and two null dates or times count as equal.
bool Record::sameValue(const FieldDef& f, const QVariant& a, const QVariant& b) {
  switch (f.type) {
    case FieldType::Char:
      return rtrimmed(a.toString()) == rtrimmed(b.toString());
    case FieldType::Text:
      return a.toString() == b.toString();
    case FieldType::Decimal:
      return toDecimal(a, f.places) == toDecimal(b, f.places);
    case FieldType::Float32:
    case FieldType::Float64:
      return a.toDouble() == b.toDouble();
    case FieldType::Date:
      return toDate(a) == toDate(b);
    case FieldType::Time:
      return toTime(a) == toTime(b);
    default:
      return a.toLongLong() == b.toLongLong();
  }
}

}  // namespace orvek::data
