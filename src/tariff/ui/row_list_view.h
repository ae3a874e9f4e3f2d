#pragma once

class QTableView;

namespace orvek::tariff {

// Sets up a list of whole rows as every tariff list shows them: one row
// selected at a time, read-only, no row numbers, compact rows.
void setUpRowList(QTableView* view);

}  // namespace orvek::tariff
