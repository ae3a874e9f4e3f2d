#pragma once

#include <memory>
#include <optional>

#include <QMarginsF>
#include <QPageSize>
#include <QPicture>
#include <QSizeF>
#include <QString>

#include "kits/report/report_band.h"
#include "kits/report/report_page.h"

class QPainter;

namespace orvek::report {

// Paper of a report, in layout units (thousandths of an inch), as printed
// (landscape reports give the landscape width and height).
struct PageSetup {
  QSizeF paperSize{8500, 11000};
  bool landscape = false;
  // The standard paper the size belongs to, or nullopt for a size of its own.
  std::optional<QPageSize::PageSizeId> standardPaper = QPageSize::Letter;
  // Distance of the page header from the top edge and of the page footer from
  // the bottom edge, and of every band from the left edge.
  QMarginsF margins{500, 500, 500, 500};

  static PageSetup letter() { return {}; }
};

// A detail area of the layout's own, in layout units from the paper's top left
// corner. Down: each detail band below the previous one (the default of a layout
// without area). Across: successive bands side by side from the area's left edge,
// each as wide as its band's width; a band that does not fit beside the previous
// ones starts a new row below the tallest band of the row, and a row that does not
// fit below the previous rows starts a new page.
struct DetailArea {
  enum class Placement { Down, Across };
  QRectF rect;
  Placement placement = Placement::Down;
};

// One report's layout: a form drawn behind every page (at the paper's origin), a
// page header at the top margin, detail bands printed on demand below it (or in
// the layout's own detail area), and a page footer whose bottom rests on the
// bottom margin.
struct ReportLayout {
  PageSetup page;
  ReportBand form;
  ReportBand header;
  ReportBand footer;
  // Where the detail bands go; none: below the header, down to the footer.
  std::optional<DetailArea> detailArea;
  // Name of the print job; empty means the report's procedure name.
  QString jobTitle;
};

// Prints bands into pages: a detail band that does not fit in what is left of the
// page ends the page (footer printed) and starts a new one (form and header
// printed). Nothing is drawn on a device: every page is recorded as a QPicture in
// the page list. Belongs to the thread of its run.
class ReportWriter {
 public:
  explicit ReportWriter(const ReportLayout& layout);
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Prints one detail band with the current values of what it shows.
  void print(const ReportBand& band);
  // Ends the page being printed, if any (its footer is printed); the next band
  // starts a new page.
  void endPage();

  // Number of the page being printed, or of the last one printed (0 before any).
  int pageNumber() const { return pageNumber_; }
  bool pageOpen() const { return painter_ != nullptr; }
  // Finished pages so far (the open page is not among them).
  const PageList& pages() const { return pages_; }
  // Ends the open page and hands over every page; the writer starts empty again.
  PageList takePages();

 private:
  void beginPage();
  double bodyTop(const PrintContext& context) const;
  double bodyBottom(const PrintContext& context) const;
  double footerTop(const PrintContext& context) const;
  void printAcross(const ReportBand& band);

  const ReportLayout& layout_;
  PageList pages_;
  ReportPage current_;
  QPicture picture_;
  std::unique_ptr<QPainter> painter_;
  double cursor_ = 0;     // top of the next band (of the current row, across)
  double rowLeft_ = 0;    // across: left edge of the next band in the row
  double rowHeight_ = 0;  // across: height of the tallest band of the current row
  int pageNumber_ = 0;
};

}  // namespace orvek::report
