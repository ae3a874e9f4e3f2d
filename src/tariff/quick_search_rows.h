#pragma once

#include <QString>

#include "kits/statements/statement_runner.h"

namespace orvek::tariff {

// Positions in a row of the quick search's short list (quickSearchStatement).
enum class QuickSearchColumn { Fraccion = 0, Corta = 1, Consecutivo = 2, Larga = 3 };

// Puts the short list in the order the quick search shows and locates it:
// short descriptions in the program's Spanish collation order, letter case
// ignored, equal ones by CONSECUTIVO. The order is the program's own, so it is
// the same on every backend whatever the database's collation.
void sortQuickSearchRows(statements::TextRows& rows);

// In a list sorted by sortQuickSearchRows: the first row whose short
// description is at or after `text` in that order; the last row when every
// description is before it; -1 when the list is empty.
int locateQuickSearchRow(const statements::TextRows& rows, const QString& text);

}  // namespace orvek::tariff
