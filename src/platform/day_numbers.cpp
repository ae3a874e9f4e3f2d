/*
 * Converts dates and times of day to and from whole numbers, and these to and from text in a set
 * of pictures. A day number counts days from a fixed epoch; a clock value counts hundredths of a
 * second from midnight, starting at 1. Formatting turns the number into a Qt date or time first
 * and gives empty text when it is out of range. Parsing keeps two outcomes apart: blank text is a
 * valid "no date" or "no time", while text that does not fit the picture gives nullopt.
 */
#include "platform/day_numbers.h"

#include <array>

#include <QRegularExpression>

namespace orvek::platform {
namespace {

// Julian day of 28 December 1800, day number 0.
constexpr qint64 kEpochJulianDay = 2378858;

constexpr std::array<const char*, 12> kMonths = {"Enero",      "Febrero", "Marzo",     "Abril",
                                                 "Mayo",       "Junio",   "Julio",     "Agosto",
                                                 "Septiembre", "Octubre", "Noviembre", "Diciembre"};
constexpr std::array<const char*, 12> kMonthAbbr = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                                    "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
// Monday first, as QDate::dayOfWeek.
constexpr std::array<const char*, 7> kDays = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                              "Viernes", "Sábado", "Domingo"};

// Pads with zeros to at least two digits: 7 gives "07".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
QString four(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// Two-digit years cover 1990 to 2089: 90 gives 1990, 24 gives 2024 and 89 gives 2089.
int fullYear(int yy) { return yy >= 90 ? 1900 + yy : 2000 + yy; }

std::optional<int> dayNumberOf(int y, int m, int d) {
  const QDate date(y, m, d);
  const int n = dayNumberFromDate(date);
  // An impossible date such as 31 February, or one outside the day-number range, becomes nullopt,
  // so that parseDate does not report it as a blank field.
  if (n == kNoDate) return std::nullopt;
  return n;
}

// The month as 1 to 12, or 0 when nothing matches. The whole name must match, in any letter case.
int monthFromName(const QString& s, bool abbreviation) {
  for (int i = 0; i < 12; ++i) {
    const QString name = QString::fromUtf8(abbreviation ? kMonthAbbr[static_cast<size_t>(i)]
                                                        : kMonths[static_cast<size_t>(i)]);
    if (name.compare(s, Qt::CaseInsensitive) == 0) return i + 1;
  }
  return 0;
}

}  // namespace

int dayNumberFromDate(const QDate& date) {
  if (!date.isValid()) return kNoDate;
  const qint64 n = date.toJulianDay() - kEpochJulianDay;
  // 29 December 1800 is day 1. The epoch itself would be 0 and is refused, as are earlier dates
  // and those past kMaxDayNumber.
  if (n < 1 || n > kMaxDayNumber) return kNoDate;
  return static_cast<int>(n);
}

QDate dateFromDayNumber(int dayNumber) {
  if (dayNumber < 1 || dayNumber > kMaxDayNumber) return {};
  return QDate::fromJulianDay(kEpochJulianDay + dayNumber);
}

int todayDayNumber() { return dayNumberFromDate(QDate::currentDate()); }

int clockFromTime(const QTime& time) {
  if (!time.isValid()) return kNoTime;
  // Midnight is 1, not 0, and one second past it is 101. The division drops single milliseconds,
  // so the last value of the day is 8640000.
  return time.msecsSinceStartOfDay() / 10 + 1;
}

QTime timeFromClock(int clock) {
  if (clock < 1 || clock > kMaxClock) return {};
  // Takes the 1 off again before scaling: 101 gives 1000 ms, one second past midnight.
  return QTime::fromMSecsSinceStartOfDay((clock - 1) * 10);
}

int clockNow() { return clockFromTime(QTime::currentTime()); }

QString spanishMonthName(int month) {
  return month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[static_cast<size_t>(month - 1)]) : QString();
}

QString spanishMonthAbbreviation(int month) {
  return month >= 1 && month <= 12 ? QString::fromUtf8(kMonthAbbr[static_cast<size_t>(month - 1)])
                                   : QString();
}

QString spanishDayName(int dayOfWeek) {
  return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(kDays[static_cast<size_t>(dayOfWeek - 1)])
                                          : QString();
}

std::optional<DatePicture> datePictureFromCode(QStringView code) {
  // Codes match in any letter case and with blanks around them, but otherwise whole: "@d10"
  // without its dash is not known.
  const QString c = code.trimmed().toString().toLower();
  if (c == QLatin1String("@d5")) return DatePicture::DayMonthYear2;
  if (c == QLatin1String("@d6")) return DatePicture::DayMonthYear4;
  if (c == QLatin1String("@d7")) return DatePicture::DayMonthAbbrYear2;
  if (c == QLatin1String("@d8")) return DatePicture::DayMonthAbbrYear4;
  if (c == QLatin1String("@d12")) return DatePicture::YearMonthDay;
  if (c == QLatin1String("@d10-")) return DatePicture::IsoDate;
  if (c == QLatin1String("@d18")) return DatePicture::LongDate;
  return std::nullopt;
}

std::optional<TimePicture> timePictureFromCode(QStringView code) {
  const QString c = code.trimmed().toString().toLower();
  if (c == QLatin1String("@t1")) return TimePicture::HourMinute;
  if (c == QLatin1String("@t4")) return TimePicture::HourMinuteSecond;
  return std::nullopt;
}

QString formatDate(int dayNumber, DatePicture picture) {
  const QDate d = dateFromDayNumber(dayNumber);
  // A number without a date gives empty text, so worksheetCsv then writes "Fecha:" with nothing
  // after it.
  if (!d.isValid()) return {};
  const QChar sp(QLatin1Char(' '));
  switch (picture) {
    case DatePicture::DayMonthYear2:
      return two(d.day()) + QLatin1Char('/') + two(d.month()) + QLatin1Char('/') + two(d.year() % 100);
    case DatePicture::DayMonthYear4:
      return two(d.day()) + QLatin1Char('/') + two(d.month()) + QLatin1Char('/') + four(d.year());
    case DatePicture::DayMonthAbbrYear2:
      return two(d.day()) + sp + spanishMonthAbbreviation(d.month()) + sp + two(d.year() % 100);
    case DatePicture::DayMonthAbbrYear4:
      return two(d.day()) + sp + spanishMonthAbbreviation(d.month()) + sp + four(d.year());
    case DatePicture::YearMonthDay:
      return four(d.year()) + two(d.month()) + two(d.day());
    case DatePicture::IsoDate:
      return four(d.year()) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day());
    case DatePicture::LongDate:
      // The day is not padded and the names are lower-cased: 15 June 2024 gives "sábado, 15 de
      // junio de 2024".
      return spanishDayName(d.dayOfWeek()).toLower() + QStringLiteral(", ") + QString::number(d.day()) +
             QStringLiteral(" de ") + spanishMonthName(d.month()).toLower() + QStringLiteral(" de ") +
             QString::number(d.year());
  }
  return {};
}

std::optional<int> parseDate(QStringView text, DatePicture picture) {
  const QString t = text.trimmed().toString();
  if (t.isEmpty()) return kNoDate;
  QRegularExpressionMatch m;
  // Leaves its result in `m`, from which `num` reads the groups, so `num` has a meaning just after
  // a successful match.
  auto match = [&](const char* pattern) {
    m = QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption).match(t);
    return m.hasMatch();
  };
  auto num = [&](int i) { return m.captured(i).toInt(); };
  switch (picture) {
    case DatePicture::DayMonthYear2:
      if (!match(R"(^(\d{1,2})/(\d{1,2})/(\d{2})$)")) return std::nullopt;
      return dayNumberOf(fullYear(num(3)), num(2), num(1));
    case DatePicture::DayMonthYear4:
      if (!match(R"(^(\d{1,2})/(\d{1,2})/(\d{4})$)")) return std::nullopt;
      return dayNumberOf(num(3), num(2), num(1));
    case DatePicture::DayMonthAbbrYear2:
    case DatePicture::DayMonthAbbrYear4: {
      const bool y4 = picture == DatePicture::DayMonthAbbrYear4;
      // Parts may be separated by several spaces. "15 Jun 24" gives day 15, month 6 and, through
      // fullYear, 2024; the four-digit picture takes the year as written.
      if (!match(y4 ? R"(^(\d{1,2}) +(\p{L}{3}) +(\d{4})$)" : R"(^(\d{1,2}) +(\p{L}{3}) +(\d{2})$)"))
        return std::nullopt;
      const int month = monthFromName(m.captured(2), true);
      if (month == 0) return std::nullopt;
      return dayNumberOf(y4 ? num(3) : fullYear(num(3)), month, num(1));
    }
    case DatePicture::YearMonthDay:
      if (!match(R"(^(\d{4})(\d{2})(\d{2})$)")) return std::nullopt;
      return dayNumberOf(num(1), num(2), num(3));
    case DatePicture::IsoDate:
      if (!match(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)")) return std::nullopt;
      return dayNumberOf(num(1), num(2), num(3));
    case DatePicture::LongDate: {
      // The weekday and its comma may be left out. \p{L} is used for the names because they can
      // hold accented letters, as in "miércoles".
      if (!match(R"(^(?:(\p{L}+), *)?(\d{1,2}) de (\p{L}+) de (\d{4})$)")) return std::nullopt;
      const int month = monthFromName(m.captured(3), false);
      if (month == 0) return std::nullopt;
      const auto n = dayNumberOf(num(4), month, num(2));
      // A weekday that was typed must agree with the date: "lunes, 15 de junio de 2024" is refused
      // because that day is a Saturday.
      if (n && !m.captured(1).isEmpty() &&
          spanishDayName(dateFromDayNumber(*n).dayOfWeek()).compare(m.captured(1), Qt::CaseInsensitive) !=
              0) {
        return std::nullopt;  // the weekday contradicts the date
      }
      return n;
    }
  }
  return std::nullopt;
}

QString formatTime(int clock, TimePicture picture) {
  const QTime t = timeFromClock(clock);
  if (!t.isValid()) return {};
  QString s = two(t.hour()) + QLatin1Char(':') + two(t.minute());
  // Seconds are cut off rather than rounded in the shorter picture: 08:30:59 shows as "08:30".
  if (picture == TimePicture::HourMinuteSecond) s += QLatin1Char(':') + two(t.second());
  return s;
}

std::optional<int> parseTime(QStringView text, TimePicture picture) {
  const QString t = text.trimmed().toString();
  if (t.isEmpty()) return kNoTime;
  static const QRegularExpression hm(QStringLiteral(R"(^(\d{1,2}):(\d{2})$)"));
  static const QRegularExpression hms(QStringLiteral(R"(^(\d{1,2}):(\d{2}):(\d{2})$)"));
  // The text must have exactly the parts of its picture: "08:30:00" fails for HourMinute and
  // "08:30" for HourMinuteSecond. The hour may have one digit, the others need two.
  const QRegularExpressionMatch m = (picture == TimePicture::HourMinute ? hm : hms).match(t);
  if (!m.hasMatch()) return std::nullopt;
  const int h = m.captured(1).toInt();
  const int min = m.captured(2).toInt();
  const int sec = picture == TimePicture::HourMinuteSecond ? m.captured(3).toInt() : 0;
  if (h > 23 || min > 59 || sec > 59) return std::nullopt;
  // The same scale as clockFromTime: "08:30" is 30600 seconds and gives 3060001, "00:00" gives 1.
  return ((h * 60 + min) * 60 + sec) * 100 + 1;
}

}  // namespace orvek::platform
