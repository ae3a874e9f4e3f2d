/*
 * Pins down the conversions between Qt dates and times and their integer forms, and between those
 * integers and text, partly in Spanish. Day numbers start at 1 on 29 December 1800, and clock
 * values count hundredths of a second from 1 at midnight, so 0 is not a valid date or time. The
 * tables run their conversions in both directions where the text keeps the full value. Parsing
 * keeps two outcomes apart: blank text gives the no-date or no-time value, while text that does
 * not fit the picture gives nullopt.
 */
#include "platform/day_numbers.h"

#include <gtest/gtest.h>

namespace orvek::platform {
namespace {

// Counting from 29 December as 1 puts 1 January 1801 at 4. From 36163 to 36222 are 59 days, 31 for
// January and 28 for February 1900. From 81453 to 81818 are 365 steps, so 2024 has 366 days.
TEST(DayNumbers, KnownDates) {
  const struct {
    int y, m, d, n;
  } cases[] = {
      {1800, 12, 29, 1},     {1801, 1, 1, 4},
      {1900, 1, 1, 36163},   {1900, 3, 1, 36222},  // 1900 not a leap year
      {2000, 2, 29, 72746},  {2024, 1, 1, 81453},
      {2024, 12, 31, 81818}, {9999, 12, 31, kMaxDayNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.y).arg(c.m).arg(c.d).toStdString());
    EXPECT_EQ(dayNumberFromDate(QDate(c.y, c.m, c.d)), c.n);
    EXPECT_EQ(dateFromDayNumber(c.n), QDate(c.y, c.m, c.d));
  }
}

TEST(DayNumbers, OutOfRangeIsNoDate) {
  EXPECT_EQ(dayNumberFromDate(QDate()), kNoDate);
  // One day before the first number and, below, one day after the last, so both limits are tested
  // at their exact edge.
  EXPECT_EQ(dayNumberFromDate(QDate(1800, 12, 28)), kNoDate);
  EXPECT_EQ(dayNumberFromDate(QDate(10000, 1, 1)), kNoDate);
  for (int n : {0, -1, kMaxDayNumber + 1}) EXPECT_FALSE(dateFromDayNumber(n).isValid()) << n;
  EXPECT_EQ(dateFromDayNumber(todayDayNumber()), QDate::currentDate());
}

// The value is the hundredths since midnight plus one: one second gives 100 + 1, noon gives 43200
// * 100 + 1 = 4320001, and 23:59:59.99 gives 8639999 + 1, the maximum.
TEST(ClockValues, KnownTimes) {
  const struct {
    QTime time;
    int clock;
  } cases[] = {
      {QTime(0, 0, 0, 0), 1},
      {QTime(0, 0, 0, 10), 2},
      {QTime(0, 0, 1, 0), 101},
      {QTime(12, 0, 0, 0), 4320001},
      {QTime(23, 59, 59, 990), kMaxClock},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time.toString().toStdString());
    EXPECT_EQ(clockFromTime(c.time), c.clock);
    EXPECT_EQ(timeFromClock(c.clock), c.time);
  }
  // 19 ms holds one whole hundredth, so the value is 1 + 1 = 2; rounding would have given 3.
  EXPECT_EQ(clockFromTime(QTime(0, 0, 0, 19)), 2);  // thousandths dropped
  EXPECT_EQ(clockFromTime(QTime()), kNoTime);
  for (int v : {0, -5, kMaxClock + 1}) EXPECT_FALSE(timeFromClock(v).isValid()) << v;
}

// Months run from 1 to 12 and days from Monday as 1 to Sunday as 7. A number outside its range
// gives an empty name instead of an error.
TEST(SpanishNames, MonthsAndDays) {
  EXPECT_EQ(spanishMonthName(1), QStringLiteral("Enero"));
  EXPECT_EQ(spanishMonthName(9), QStringLiteral("Septiembre"));
  EXPECT_EQ(spanishMonthAbbreviation(8), QStringLiteral("Ago"));
  EXPECT_EQ(spanishMonthAbbreviation(12), QStringLiteral("Dic"));
  EXPECT_EQ(spanishDayName(3), QStringLiteral("Miércoles"));
  EXPECT_EQ(spanishDayName(7), QStringLiteral("Domingo"));
  EXPECT_TRUE(spanishMonthName(0).isEmpty());
  EXPECT_TRUE(spanishMonthName(13).isEmpty());
  EXPECT_TRUE(spanishDayName(8).isEmpty());
}

// One date has two-digit parts and the other needs leading zeros, which the long form leaves out
// ("5 de enero"). The two-digit years still parse back to the same day, because 26 is read as 2026
// and 95 as 1995.
TEST(DatePictures, FormatAndParseBack) {
  const int dec17 = dayNumberFromDate(QDate(2026, 12, 17));
  const int jan5 = dayNumberFromDate(QDate(1995, 1, 5));
  const struct {
    DatePicture picture;
    int day;
    const char* text;
  } cases[] = {
      {DatePicture::DayMonthYear2, dec17, "17/12/26"},
      {DatePicture::DayMonthYear2, jan5, "05/01/95"},
      {DatePicture::DayMonthYear4, dec17, "17/12/2026"},
      {DatePicture::DayMonthYear4, jan5, "05/01/1995"},
      {DatePicture::DayMonthAbbrYear2, dec17, "17 Dic 26"},
      {DatePicture::DayMonthAbbrYear2, jan5, "05 Ene 95"},
      {DatePicture::DayMonthAbbrYear4, dec17, "17 Dic 2026"},
      {DatePicture::YearMonthDay, dec17, "20261217"},
      {DatePicture::IsoDate, jan5, "1995-01-05"},
      {DatePicture::LongDate, dec17, "jueves, 17 de diciembre de 2026"},
      {DatePicture::LongDate, jan5, "jueves, 5 de enero de 1995"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatDate(c.day, c.picture), QString::fromUtf8(c.text));
    EXPECT_EQ(parseDate(QString::fromUtf8(c.text), c.picture), c.day);
    // Each picture treats the absent date as blank text in both directions, so an empty field
    // survives a round trip.
    EXPECT_EQ(formatDate(kNoDate, c.picture), QString());
    EXPECT_EQ(parseDate(QStringLiteral("   "), c.picture), kNoDate);
  }
}

TEST(DatePictures, ParsingRules) {
  const auto day = [](int y, int m, int d) { return dayNumberFromDate(QDate(y, m, d)); };
  const struct {
    DatePicture picture;
    const char* text;
    // nullopt means the text is refused; a blank field is a different result, kNoDate.
    std::optional<int> day;
  } cases[] = {
      {DatePicture::DayMonthYear2, "30/11/18", day(2018, 11, 30)},
      {DatePicture::DayMonthYear2, "01/01/89", day(2089, 1, 1)},  // 00..89 are 20yy
      {DatePicture::DayMonthYear2, "01/01/90", day(1990, 1, 1)},  // 90..99 are 19yy
      {DatePicture::DayMonthYear2, " 1/2/03 ", day(2003, 2, 1)},
      {DatePicture::DayMonthYear2, "31/02/20", std::nullopt},
      {DatePicture::DayMonthYear2, "17/12/2026", std::nullopt},
      {DatePicture::DayMonthYear4, "29/02/2024", day(2024, 2, 29)},
      {DatePicture::DayMonthYear4, "29/02/2023", std::nullopt},
      {DatePicture::DayMonthYear4, "12/31/2024", std::nullopt},
      {DatePicture::DayMonthAbbrYear2, "05 ene 95", day(1995, 1, 5)},
      {DatePicture::DayMonthAbbrYear2, "05 Jan 95", std::nullopt},
      {DatePicture::YearMonthDay, "2024131", std::nullopt},
      {DatePicture::IsoDate, "2024-13-01", std::nullopt},
      {DatePicture::LongDate, "17 de Diciembre de 2026", day(2026, 12, 17)},
      {DatePicture::LongDate, "lunes, 17 de diciembre de 2026", std::nullopt},  // 17 Dec 2026 is a Thursday
      {DatePicture::DayMonthYear4, "garbage", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseDate(QString::fromUtf8(c.text), c.picture), c.day);
  }
}

// The table holds only values without a finer part than the picture shows, since a dropped part
// could not be parsed back. 09:05:07 is 32707 seconds, so its value is 3270701; kMaxClock - 99 is
// 23:59:59 with zero hundredths.
TEST(TimePictures, FormatAndParse) {
  const struct {
    TimePicture picture;
    int clock;
    const char* text;
  } cases[] = {
      {TimePicture::HourMinuteSecond, 1, "00:00:00"},
      {TimePicture::HourMinuteSecond, ((9 * 60 + 5) * 60 + 7) * 100 + 1, "09:05:07"},
      {TimePicture::HourMinuteSecond, kMaxClock - 99, "23:59:59"},
      {TimePicture::HourMinute, ((9 * 60 + 5) * 60) * 100 + 1, "09:05"},
      {TimePicture::HourMinute, 1, "00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatTime(c.clock, c.picture), QString::fromLatin1(c.text));
    EXPECT_EQ(parseTime(QString::fromLatin1(c.text), c.picture), c.clock);
  }
  EXPECT_EQ(formatTime(kMaxClock, TimePicture::HourMinuteSecond),
            QStringLiteral("23:59:59"));  // hundredths dropped
  EXPECT_EQ(formatTime(kNoTime, TimePicture::HourMinute), QString());
  EXPECT_EQ(parseTime(QStringLiteral(""), TimePicture::HourMinute), kNoTime);
  // Parsing accepts a one-digit hour although formatting writes two digits.
  EXPECT_EQ(parseTime(QStringLiteral("9:05"), TimePicture::HourMinute), ((9 * 60 + 5) * 60) * 100 + 1);
  // Each of hour, minute and second is taken one past its range in turn, followed by a missing
  // part and by letters.
  for (const char* bad : {"24:00:00", "12:60:00", "12:00:60", "12:00", "ab:cd:ef"}) {
    EXPECT_EQ(parseTime(QString::fromLatin1(bad), TimePicture::HourMinuteSecond), std::nullopt) << bad;
  }
}

// The letter's case does not matter, and a trailing separator may follow the number, as in
// "@d10-". Unknown numbers give nullopt instead of a default picture.
TEST(Pictures, CodesMapToPictures) {
  EXPECT_EQ(datePictureFromCode(u"@d6"), DatePicture::DayMonthYear4);
  EXPECT_EQ(datePictureFromCode(u"@D5"), DatePicture::DayMonthYear2);
  EXPECT_EQ(datePictureFromCode(u"@d10-"), DatePicture::IsoDate);
  EXPECT_EQ(datePictureFromCode(u"@d99"), std::nullopt);
  EXPECT_EQ(timePictureFromCode(u"@T4"), TimePicture::HourMinuteSecond);
  EXPECT_EQ(timePictureFromCode(u"@t1"), TimePicture::HourMinute);
  EXPECT_EQ(timePictureFromCode(u"@t9"), std::nullopt);
}

}  // namespace
}  // namespace orvek::platform
