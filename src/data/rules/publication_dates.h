#pragma once

#include <optional>
#include <vector>

#include <QStringView>

// Dates of the legal-document tables: the two-digit years of DOF texts, the
// day-number range of a month and the year lists of the rules and publications
// viewers. Day numbers as in platform/day_numbers.h.
namespace orvek::data::rules {

// One part of a publication date held as "dd/mm/yy" (its day, month or
// two-digit year) as a number; 0 when the part is empty or not all digits.
int dofPart(QStringView part);

// Four-digit year of a publication date held as "dd/mm/yy": characters 7 and 8
// as a number; 90 to 99 belong to the 1900s, everything else (also text that
// is not a number, read as 0) to the 2000s.
int dofYear(QStringView dof);

// First and last day of a month as day numbers, both inclusive: a publication
// dated on the last day belongs to the month. nullopt for a month outside 1..12
// or a year outside the calendar.
struct DayRange {
  int first = 0;
  int last = 0;
};
std::optional<DayRange> monthRange(int year, int month);

// Years offered by the rules viewer: the stored years of sAnosReglasCE, or 2006
// to 2010 when the table holds none.
std::vector<int> rulesYears(const std::vector<int>& stored);

// Years offered by the publications log: the stored years of
// sAnosBitacoraPublicacion, or 2006 to `currentYear` when it holds none.
std::vector<int> publicationYears(const std::vector<int>& stored, int currentYear);

}  // namespace orvek::data::rules
