/*
 * Decides on plain values what a quotation report prints, before a band is drawn. The follow-up
 * decision has to be made first, because sectionOrder receives it inside the shape and either adds
 * the section or ends the report on it.
 */
#include "quotation/quotation_report_rules.h"

#include "platform/clip.h"

namespace orvek::quotation {

QString legendText(const QStringList& legends, int capacity) {
  QString text;
  for (const QString& legend : legends) {
    text += QLatin1Char(' ');
    text += platform::withoutTrailingBlanks(legend);
    text += QStringLiteral("\r\n\r\n");
    // Further legends would be cut anyway; the last one added may overshoot, which the truncation
    // below corrects.
    if (text.size() >= capacity) break;
  }
  text.truncate(capacity);
  return text;
}

FollowUpDecision followUpDecision(long long doneCount, const std::optional<QString>& lastDone) {
  FollowUpDecision d;
  if (doneCount <= 0) return d;
  if (!lastDone) {
    d.stopReport = true;
    return d;
  }
  d.print = true;
  d.text = platform::clipped(*lastDone).left(kFollowUpCapacity);
  return d;
}

std::vector<SectionEntry> sectionOrder(const ReportShape& shape) {
  using S = ReportSection;
  std::vector<SectionEntry> order;
  order.push_back({S::Separator});
  const int count = static_cast<int>(shape.lines.size());
  // One line with nothing optional gives Separator, Line, LineDetail, LineSeparator, Totals, and
  // then Separator, GeneralHeading, Separator from the second loop.
  for (int i = 0; i < count; ++i) {
    order.push_back({S::Line, i});
    order.push_back({S::LineDetail, i});
    if (shape.lines[static_cast<size_t>(i)].observations) order.push_back({S::LineObservations, i});
    order.push_back({S::LineSeparator, i});
  }
  order.push_back({S::Totals});
  if (shape.note) order.push_back({S::Note});
  if (shape.foreignObservations) {
    order.push_back({S::Separator});
    order.push_back({S::ForeignObservations});
  }
  // Leaving here also drops the general information of every line, while the totals and notes
  // already queued still print.
  if (shape.followUp.stopReport) return order;
  if (shape.followUp.print) order.push_back({S::FollowUp});
  for (int i = 0; i < count; ++i) {
    const ReportLineShape& line = shape.lines[static_cast<size_t>(i)];
    order.push_back({S::Separator, i});
    order.push_back({S::GeneralHeading, i});
    order.push_back({S::Separator, i});
    if (line.importLegends) order.push_back({S::ImportLegends, i});
    if (line.exportLegends) order.push_back({S::ExportLegends, i});
  }
  return order;
}

}  // namespace orvek::quotation
