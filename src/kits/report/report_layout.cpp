#include "kits/report/report_layout.h"

#include <algorithm>

#include <QPainter>

namespace orvek::report {

ReportWriter::ReportWriter(const ReportLayout& layout) : layout_(layout), pages_(layout.page.paperSize) {}

ReportWriter::~ReportWriter() = default;

double ReportWriter::bodyTop(const PrintContext& context) const {
  if (layout_.detailArea) return layout_.detailArea->rect.top();
  return layout_.page.margins.top() + layout_.header.measure(context);
}

double ReportWriter::bodyBottom(const PrintContext& context) const {
  if (layout_.detailArea) return layout_.detailArea->rect.bottom();
  return layout_.page.paperSize.height() - layout_.page.margins.bottom() - layout_.footer.measure(context);
}

double ReportWriter::footerTop(const PrintContext& context) const {
  return layout_.page.paperSize.height() - layout_.page.margins.bottom() - layout_.footer.measure(context);
}

void ReportWriter::beginPage() {
  ++pageNumber_;
  current_ = ReportPage();
  picture_ = QPicture(-1);
  painter_ = std::make_unique<QPainter>(&picture_);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  startRecordedPage(*painter_);
  PageCanvas canvas(*painter_, current_.texts, current_.deferred, current_.behind);
  PrintContext context{pageNumber_};
  layout_.form.draw(canvas, QPointF(0, 0), context);
  QPointF origin(layout_.page.margins.left(), layout_.page.margins.top());
  layout_.header.draw(canvas, origin, context);
  cursor_ = bodyTop(context);
  rowLeft_ = layout_.detailArea ? layout_.detailArea->rect.left() : layout_.page.margins.left();
  rowHeight_ = 0;
}

void ReportWriter::print(const ReportBand& band) {
  if (layout_.detailArea && layout_.detailArea->placement == DetailArea::Placement::Across) {
    printAcross(band);
    return;
  }
  if (!painter_) beginPage();
  PrintContext context{pageNumber_};
  double height = band.measure(context);
  // A band that does not fit starts a new page, unless the page holds nothing yet
  // (a band taller than a whole page is printed cut rather than never).
  if (cursor_ + height > bodyBottom(context) && cursor_ > bodyTop(context)) {
    endPage();
    beginPage();
    context.pageNumber = pageNumber_;
  }
  PageCanvas canvas(*painter_, current_.texts, current_.deferred, current_.behind);
  band.draw(canvas, QPointF(rowLeft_, cursor_), context);
  cursor_ += height;
}

void ReportWriter::printAcross(const ReportBand& band) {
  if (!painter_) beginPage();
  const QRectF& area = layout_.detailArea->rect;
  PrintContext context{pageNumber_};
  const double width = band.width() > 0 ? band.width() : area.width();
  const double height = band.measure(context);
  // A band that does not fit beside the others of its row begins the next row,
  // unless the row holds nothing yet (a band wider than the area is cut).
  if (rowLeft_ + width > area.right() && rowLeft_ > area.left()) {
    cursor_ += rowHeight_;
    rowLeft_ = area.left();
    rowHeight_ = 0;
  }
  // A row that does not fit below the others begins the next page, unless it is
  // the page's first row.
  if (rowLeft_ == area.left() && cursor_ + height > area.bottom() && cursor_ > area.top()) {
    endPage();
    beginPage();
    context.pageNumber = pageNumber_;
  }
  PageCanvas canvas(*painter_, current_.texts, current_.deferred, current_.behind);
  band.draw(canvas, QPointF(rowLeft_, cursor_), context);
  rowLeft_ += width;
  rowHeight_ = std::max(rowHeight_, height);
}

void ReportWriter::endPage() {
  if (!painter_) return;
  PrintContext context{pageNumber_};
  PageCanvas canvas(*painter_, current_.texts, current_.deferred, current_.behind);
  layout_.footer.draw(canvas, QPointF(layout_.page.margins.left(), footerTop(context)), context);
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
  pageNumber_ = 0;
  return result;
}

}  // namespace orvek::report
