#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

namespace orvek::platform {

// Dates and times as the database and the outside files hold them.
//
// Day number: an int32 counting the days elapsed since 28 December 1800, so that
// 1 January 1801 is 4, 1 January 1900 is 36163 and 1 January 2024 is 81453.
// Valid day numbers run from 1 (29 December 1800) to kMaxDayNumber (31 December
// 9999); 0 means "no date" and every function below treats any number outside
// the valid range as no date.
//
// Clock value: an int32 time of day in hundredths of a second since midnight,
// plus one: 00:00:00.00 is 1, 12:00:00.00 is 4320001, 23:59:59.99 is 8640000.
// 0 means "no time"; values outside 1..8640000 are treated as no time.

inline constexpr int kNoDate = 0;
inline constexpr int kMaxDayNumber = 2994626;  // 31 December 9999
inline constexpr int kNoTime = 0;
inline constexpr int kMaxClock = 8640000;  // 23:59:59.99

// Day number of a date; kNoDate for an invalid date or one outside the range.
int dayNumberFromDate(const QDate& date);
// Date of a day number; an invalid QDate for kNoDate or a number out of range.
QDate dateFromDayNumber(int dayNumber);
// Today's day number on the local clock.
int todayDayNumber();

// Clock value of a time (hundredths kept, thousandths dropped); kNoTime for an
// invalid time.
int clockFromTime(const QTime& time);
// Time of a clock value; an invalid QTime for kNoTime or a value out of range.
QTime timeFromClock(int clock);
// The current local time as a clock value.
int clockNow();

// Spanish names that the program shows, as set at start-up. month 1..12,
// dayOfWeek 1..7 with 1 = Monday (as QDate::dayOfWeek); empty text outside.
QString spanishMonthName(int month);          // "Enero" ... "Diciembre"
QString spanishMonthAbbreviation(int month);  // "Ene" ... "Dic"
QString spanishDayName(int dayOfWeek);        // "Lunes" ... "Domingo"

// The date forms the program writes and reads. A two-digit year yy means 19yy
// for 90..99 and 20yy for 00..89 (the rule of the publication dates).
enum class DatePicture {
  DayMonthYear2,      // "dd/mm/yy"      (@d5)  17/12/26
  DayMonthYear4,      // "dd/mm/yyyy"    (@d6)  17/12/2026
  DayMonthAbbrYear2,  // "dd mmm yy"     (@d7)  17 Dic 26
  DayMonthAbbrYear4,  // "dd mmm yyyy"   (@d8)  17 Dic 2026
  YearMonthDay,       // "yyyymmdd"      (@d12) 20261217
  IsoDate,            // "yyyy-mm-dd"    (@d10-) 2026-12-17
  LongDate,           // the Windows long date of Spanish (Mexico) (@d18):
                      // "jueves, 17 de diciembre de 2026" (names in lower case,
                      // day without leading zero)
};

// The time forms. Hundredths are never shown; hours run 00..23.
enum class TimePicture {
  HourMinute,        // "hh:mm"     (@t1) 09:05
  HourMinuteSecond,  // "hh:mm:ss"  (@t4) 09:05:07
};

// Picture of a picture code such as "@d6" or "@D10-" (letter case ignored);
// nullopt for a code not listed above.
std::optional<DatePicture> datePictureFromCode(QStringView code);
std::optional<TimePicture> timePictureFromCode(QStringView code);

// Text of a day number in the picture; empty text for no date.
QString formatDate(int dayNumber, DatePicture picture);
// Day number of a text in the picture. Blank text gives kNoDate; text that does
// not match the picture or names no real date gives nullopt. Surrounding blanks
// are ignored; day and month may have one digit in the forms with separators;
// month abbreviations and names match without regard to case.
std::optional<int> parseDate(QStringView text, DatePicture picture);

// Text of a clock value in the picture; empty text for no time.
QString formatTime(int clock, TimePicture picture);
// Clock value of a text in the picture. Blank text gives kNoTime; text that does
// not match or names no real time (25:00) gives nullopt. The hour may have one
// digit.
std::optional<int> parseTime(QStringView text, TimePicture picture);

}  // namespace orvek::platform
