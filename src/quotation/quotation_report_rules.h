#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

// What the quotation report (RepGCotizadorImpuestos) decides without tables:
// its follow-up line, its legend texts and the order of its sections.
namespace orvek::quotation {

// Capacity of the import and export legend texts (characters).
inline constexpr int kImportLegendCapacity = 25000;
inline constexpr int kExportLegendCapacity = 15000;
// Capacity of the follow-up text (characters).
inline constexpr int kFollowUpCapacity = 500;

// The legends of one tariff line and operation as the report prints them: for
// each row, in the order given, a blank, the legend without trailing blanks
// and CR LF CR LF; the whole cut at `capacity` characters.
QString legendText(const QStringList& legends, int capacity);

// The follow-up section. `doneCount` is the number of the quotation's steps
// marked done; `lastDone` the concept of the done step with the highest order,
// nullopt when that selection gave no row. Nothing is printed when no step is
// done; when steps are counted done but none is selected the report ends
// there (the pages built so far are its output).
struct FollowUpDecision {
  bool print = false;
  bool stopReport = false;
  QString text;  // without trailing blanks, at most kFollowUpCapacity characters
};
FollowUpDecision followUpDecision(long long doneCount, const std::optional<QString>& lastDone);

// The bands of the report in the order they print.
enum class ReportSection {
  Separator,
  Line,
  LineDetail,
  LineObservations,
  LineSeparator,
  Totals,
  Note,
  ForeignObservations,
  FollowUp,
  GeneralHeading,
  ImportLegends,
  ExportLegends,
};

struct SectionEntry {
  ReportSection section;
  int line = -1;  // index into the quotation's lines (line bands and legends), -1 otherwise
  bool operator==(const SectionEntry&) const = default;
};

// What decides the sections of one quotation.
struct ReportLineShape {
  bool observations = false;   // the line's observations are not blank
  bool importLegends = false;  // the line's import legends were counted above 0
  bool exportLegends = false;
};
struct ReportShape {
  std::vector<ReportLineShape> lines;  // in line order
  bool note = false;                   // SCTS:NOTA is not blank
  bool foreignObservations = false;    // SCTS:OBSERVACIONOTROSEXTRANJERO is not blank
  FollowUpDecision followUp;
};

// The separator; per line its band, detail, observations (when not blank) and
// separator; the totals; the note; the separator and the foreign-account
// observations; the follow-up; then, unless the follow-up stopped the report,
// per line a separator, the general-information heading, a separator and the
// import and export legends that exist.
std::vector<SectionEntry> sectionOrder(const ReportShape& shape);

}  // namespace orvek::quotation
