#pragma once

#include <QSqlDatabase>

namespace orvek::data {
class DataContext;
}

namespace orvek::bench {

// Lines of the generated browse tariff with measure rows (chapters 01 to 10)
// and without any (chapters 11 to 99).
inline constexpr int kBrowseMeasureLines = 1000;
inline constexpr int kBrowseBareLines = 11000;

// Creates the tariff browse's tables in the empty database of `context`
// (`db`) and fills them: 10 chapters, 100 headings, 200 subheadings and
// kBrowseMeasureLines lines with NICO "00", every line with 21 measure rows
// and 2 pictures; then kBrowseBareLines lines without measures. False (with
// the reason printed) on failure.
bool buildBrowseTariff(QSqlDatabase db, data::DataContext& context);

}  // namespace orvek::bench
