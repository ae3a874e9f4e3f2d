/*
 * Turns bands into recorded pages. print opens a page when needed, draws at cursor_ and moves it
 * down; beginPage draws the form and header, endPage the footer, and takePages closes the last
 * page and hands over the list.
 */
#include "output/report_layout.h"

#include <QPainter>

namespace orvek::output {

ReportWriter::ReportWriter(const ReportLayout& layout) : layout_(layout), pages_(layout.page.paperSize) {}

ReportWriter::~ReportWriter() = default;

double ReportWriter::bodyBottom(const PrintContext& context) const {
  return layout_.page.paperSize.height() - layout_.page.margins.bottom() - layout_.footer.measure(context);
}

void ReportWriter::beginPage() {
  ++pageNumber_;
  // Each page records into a fresh picture, with its texts and deferred items gathered in
  // current_.
  current_ = ReportPage();
  picture_ = QPicture(-1);
  painter_ = std::make_unique<QPainter>(&picture_);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  PageCanvas canvas(*painter_, current_.texts, current_.deferred);
  PrintContext context{pageNumber_};
  layout_.form.draw(canvas, QPointF(0, 0), context);
  QPointF origin(layout_.page.margins.left(), layout_.page.margins.top());
  layout_.header.draw(canvas, origin, context);
  cursor_ = origin.y() + layout_.header.measure(context);
}

void ReportWriter::print(const ReportBand& band) {
  if (!painter_) beginPage();
  PrintContext context{pageNumber_};
  double height = band.measure(context);
  // A band that does not fit starts a new page, unless the page holds nothing yet
  // (a band taller than a whole page is printed cut rather than never).
  double headerBottom = layout_.page.margins.top() + layout_.header.measure(context);
  // With a body bottom of 10000, a band 190 high still fits at 9810 but moves to a new page from
  // 9811 on.
  if (cursor_ + height > bodyBottom(context) && cursor_ > headerBottom) {
    endPage();
    beginPage();
    context.pageNumber = pageNumber_;
  }
  PageCanvas canvas(*painter_, current_.texts, current_.deferred);
  band.draw(canvas, QPointF(layout_.page.margins.left(), cursor_), context);
  cursor_ += height;
}

void ReportWriter::endPage() {
  if (!painter_) return;
  PrintContext context{pageNumber_};
  PageCanvas canvas(*painter_, current_.texts, current_.deferred);
  layout_.footer.draw(canvas, QPointF(layout_.page.margins.left(), bodyBottom(context)), context);
  // The painter must end before the picture is copied, since only then is the recording complete.
  painter_->end();
  painter_.reset();
  current_.picture = picture_;
  pages_.append(std::move(current_));
  current_ = ReportPage();
}

PageList ReportWriter::takePages() {
  endPage();
  PageList result = std::move(pages_);
  pages_ = PageList(layout_.page.paperSize);
  // The next page opened is numbered 1 again.
  pageNumber_ = 0;
  return result;
}

}  // namespace orvek::output
