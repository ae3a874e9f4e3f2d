#pragma once

#include <vector>

#include <QFont>
#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace orvek::report {

// The placeholder that a page-of-pages text carries until the run knows how many
// pages the report has; PageList::assignPageOfPages() replaces it on every page.
inline constexpr char16_t kPageOfPagesPlaceholder[] = u"?PP?";

// A text whose final wording is known only when every page exists. It is kept out
// of the page's picture and drawn over it when the page is rendered.
struct DeferredText {
  QRectF rect;         // layout units
  int flags = 0;       // Qt::AlignmentFlag | Qt::TextFlag
  QFont font;          // pixel size in layout units
  QString text;        // holds kPageOfPagesPlaceholder
  int textIndex = -1;  // index into ReportPage::texts that shows this text
};

// A picture drawn behind everything else on a page (a logo behind every page).
// The image is shared, not copied, by every page that shows it.
struct PlacedImage {
  QRectF rect;  // layout units
  QImage image;
};

// One finished page: the drawing as a QPicture in layout units (thousandths of an
// inch, origin at the paper's top left corner) and, in drawing order, every text
// drawn on it, so that tests and searches can read a page without rendering it.
struct ReportPage {
  QPicture picture;
  QStringList texts;
  std::vector<DeferredText> deferred;
  std::vector<PlacedImage> behind;  // drawn before the picture
};

// Records the start state of a page (black pen, no brush, the default font) into
// the picture `painter` has just begun, so that the page does not take the state
// of whatever painter replays it.
void startRecordedPage(QPainter& painter);

// Inclusive 1-based page range; {0, 0} means every page.
struct PageRange {
  int from = 0;
  int to = 0;
};

// The ordered pages of one report run, collected before anything is output.
// Belongs to the thread of the run.
class PageList {
 public:
  // Size of the paper in layout units (thousandths of an inch), portrait or
  // landscape as the report's layout gives it.
  explicit PageList(QSizeF paperSize = QSizeF(8500, 11000)) : paperSize_(paperSize) {}

  QSizeF paperSize() const { return paperSize_; }
  int count() const { return static_cast<int>(pages_.size()); }
  bool isEmpty() const { return pages_.empty(); }
  const ReportPage& page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  void append(ReportPage page) { pages_.push_back(std::move(page)); }
  void clear() { pages_.clear(); }

  // Replaces the page-of-pages placeholder with the number of pages on every page,
  // in the rendered pages and in the recorded texts. Later calls change nothing more.
  void assignPageOfPages();
  bool pageOfPagesAssigned() const { return total_ >= 0; }

  // The page indices (0-based) to send to a printer for the range and number of
  // copies: the range in order, repeated `copies` times (collated). A range that
  // lies partly outside the list is clipped; an empty result means nothing to send.
  std::vector<int> printSequence(PageRange range, int copies) const;

  // Draws the page scaled into `target` (device coordinates of the painter),
  // from the page's start state whatever pen, brush and font the painter holds.
  void render(int index, QPainter& painter, const QRectF& target) const;

 private:
  QSizeF paperSize_;
  std::vector<ReportPage> pages_;
  int total_ = -1;
};

}  // namespace orvek::report
