#pragma once

#include <QString>

// The field and file-name rules of the CSV files the program writes for a
// spreadsheet to open (the lines themselves: textFileLine, Windows-1252, CR LF).
namespace orvek::platform {

// One value as written: bare, or between double quotes with its quotes doubled
// when it holds a comma, a double quote, CR or LF (so that a reader keeps it
// one field). No other change: a leading "=" stays as it is.
QString csvField(const QString& value);

// The file name an export writes to: `chosen` with ".csv" appended unless its
// last four characters, lower-cased, are already ".csv" ("x.xls" -> "x.xls.csv").
QString csvFileName(const QString& chosen);

}  // namespace orvek::platform
