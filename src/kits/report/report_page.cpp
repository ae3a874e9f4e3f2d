#include "kits/report/report_page.h"

#include <algorithm>

#include <QPainter>

namespace orvek::report {

namespace {

// The state every page starts from: black pen, no brush, the default font.
void setPageStartState(QPainter& painter) {
  painter.setPen(QPen(Qt::black));
  painter.setBrush(Qt::NoBrush);
  painter.setFont(QFont());
}

}  // namespace

void startRecordedPage(QPainter& painter) {
  // A picture records a state only when it changes: each one is first changed
  // away from the page's start state so that the start state itself is recorded,
  // and texts drawn before the page's first line replay in black whatever pen
  // the replaying painter holds.
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::SolidPattern);
  QFont other;
  other.setPointSize(other.pointSize() > 0 ? other.pointSize() + 1 : 10);
  painter.setFont(other);
  setPageStartState(painter);
}

void PageList::assignPageOfPages() {
  if (total_ >= 0) return;
  total_ = count();
  const QString total = QString::number(total_);
  const QString placeholder = QString::fromUtf16(kPageOfPagesPlaceholder);
  for (ReportPage& page : pages_) {
    for (DeferredText& text : page.deferred) {
      text.text.replace(placeholder, total);
      if (text.textIndex >= 0 && text.textIndex < page.texts.size()) page.texts[text.textIndex] = text.text;
    }
  }
}

std::vector<int> PageList::printSequence(PageRange range, int copies) const {
  std::vector<int> sequence;
  if (pages_.empty() || copies < 1) return sequence;
  int from = range.from <= 0 ? 1 : range.from;
  int to = range.to <= 0 ? count() : std::min(range.to, count());
  if (from > to) return sequence;
  for (int copy = 0; copy < copies; ++copy) {
    for (int number = from; number <= to; ++number) sequence.push_back(number - 1);
  }
  return sequence;
}

void PageList::render(int index, QPainter& painter, const QRectF& target) const {
  const ReportPage& shown = page(index);
  if (!shown.behind.empty()) {
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / paperSize_.width(), target.height() / paperSize_.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PlacedImage& placed : shown.behind) painter.drawImage(placed.rect, placed.image);
    painter.restore();
  }
  const QPicture& picture = shown.picture;
  // QPicture replays scaled by the device's resolution over the screen's default
  // one; the page is already placed in device coordinates, so that factor is undone.
  double dpiX = painter.device() ? painter.device()->logicalDpiX() : picture.logicalDpiX();
  double dpiY = painter.device() ? painter.device()->logicalDpiY() : picture.logicalDpiY();
  painter.save();
  setPageStartState(painter);
  painter.translate(target.topLeft());
  painter.scale(target.width() / paperSize_.width() * picture.logicalDpiX() / dpiX,
                target.height() / paperSize_.height() * picture.logicalDpiY() / dpiY);
  painter.drawPicture(0, 0, picture);
  painter.restore();
  if (shown.deferred.empty()) return;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / paperSize_.width(), target.height() / paperSize_.height());
  setPageStartState(painter);
  for (const DeferredText& text : shown.deferred) {
    painter.setFont(text.font);
    painter.drawText(text.rect, text.flags, text.text);
  }
  painter.restore();
}

}  // namespace orvek::report
