#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

// How the tables without an auto-numbered key get their numbers: quotation
// numbers, work-sheet folios, "largest plus one" and the smallest free number.
namespace orvek::data::rules {

// The three-digit sequence of a quotation number or folio "yyyymmdd-NNN-key":
// characters 10 to 12 as a whole number; 0 when they are not a number or the
// text is shorter.
int sequenceOf(QStringView numberOrFolio);

// "yyyymmdd-NNN-key": the date of `dayNumber` (a day number), the sequence with
// three digits and leading zeros, and the company key without trailing blanks.
// A sequence above 999 is written with all its digits.
QString dailyNumber(int dayNumber, int sequence, QStringView companyKey);

// The next quotation number of a date. `greatestOfDate` is the greatest
// NUMCOTIZACION stored with that FECHA, whatever its company (nullopt when the
// date has none): its sequence plus one.
QString nextQuotationNumber(int dayNumber, const std::optional<QString>& greatestOfDate,
                            QStringView companyKey);

// The number of a stored quotation whose company changed: its first 13
// characters (date, sequence, both dashes) followed by the new company key
// without trailing blanks.
QString numberForCompany(QStringView number, QStringView companyKey);

// The next folio of a work sheet of `companyKey` made on `dayNumber` (today).
// `folios` are the FOLIO values of that date and company already stored; the
// counter is one above the highest counter among them (1 when none).
QString nextWorksheetFolio(int dayNumber, const std::vector<QString>& folios, QStringView companyKey);

// The stored maximum plus one (1 when the table is empty): how rows, line
// numbers and address-book entries are numbered by the forms that add them.
int nextNumber(const std::optional<int>& storedMaximum);

// The smallest number counting up from 1 that is not in `taken` (the mail
// window's number for a new address-book entry).
int smallestFreeNumber(std::vector<int> taken);

}  // namespace orvek::data::rules
