/*
 * Lays out and paints the bands of a report page. A ReportBand collects controls through its
 * chained calls, measure() finds how tall the band becomes with the current values, and draw()
 * paints it at an origin on a PageCanvas. Both go through valueOf(), wrappedHeight() and
 * boxHeight(), which keeps the measured and the drawn heights in step. The canvas records the
 * texts, remembers the painter's font and pen between calls, and sets aside texts and images that
 * are not painted in turn.
 */
#include "kits/report/report_band.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace orvek::report {

QFont TextStyle::font() const {
  QFont result(family);
  // The size is in layout units, rounded because setPixelSize takes whole numbers, and at least 1
  // because Qt rejects zero. Outline fonts without hinting keep text widths in proportion when the
  // page is scaled.
  result.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * kUnitsPerPoint))));
  result.setBold(bold);
  result.setItalic(italic);
  result.setUnderline(underline);
  result.setStyleStrategy(QFont::PreferOutline);
  result.setHintingPreference(QFont::PreferNoHinting);
  return result;
}

TextStyle textStyle(double points, bool bold, Qt::Alignment alignment) {
  TextStyle s;
  s.pointSize = points;
  s.bold = bold;
  s.alignment = alignment;
  return s;
}

// Splits at the last blank that leaves a piece of at most `longest` characters. The blank stays at
// the head of the next piece, so the pieces joined give the line back: "aaa bbb ccc" with 5
// becomes "aaa", " bbb", " ccc". `longest` must be at least 1, or the line would not get shorter.
QStringList bandPieces(QString line, int longest) {
  QStringList pieces;
  while (line.size() > longest) {
    qsizetype cut = line.lastIndexOf(QLatin1Char(' '), longest);
    // No blank, or only the one at the start left by the previous cut: the word is cut at full
    // length, since a cut at 0 would make no progress.
    if (cut <= 0) cut = longest;
    pieces << line.left(cut);
    line = line.mid(cut);
  }
  pieces << line;
  return pieces;
}

// Font and metrics are worked out once here, not at each print. A style must therefore be final
// when its control is added.
ReportBand& ReportBand::add(Control control) {
  if (control.kind == Kind::Text || control.kind == Kind::Field || control.kind == Kind::Wrapped ||
      control.kind == Kind::PageNumber) {
    control.font = control.style.font();
    control.metrics = QFontMetricsF(control.font);
  }
  controls_.push_back(std::move(control));
  return *this;
}

namespace {
// QFontMetricsF has no default constructor, so controls need a value to start from; add() replaces
// it for the kinds that show text.
QFontMetricsF noMetrics() { return QFontMetricsF(QFont()); }
}  // namespace

ReportBand& ReportBand::text(const QRectF& rect, const QString& text, const TextStyle& style) {
  return add(Control{Kind::Text, rect, {}, text, {}, style, {}, noMetrics(), 0, {}, {}, -1});
}

ReportBand& ReportBand::field(const QRectF& rect, Value value, const TextStyle& style) {
  return add(Control{Kind::Field, rect, {}, {}, std::move(value), style, {}, noMetrics(), 0, {}, {}, -1});
}

ReportBand& ReportBand::wrappedField(const QRectF& rect, Value value, const TextStyle& style) {
  return add(Control{Kind::Wrapped, rect, {}, {}, std::move(value), style, {}, noMetrics(), 0, {}, {}, -1});
}

ReportBand& ReportBand::pageNumber(const QRectF& rect, const TextStyle& style) {
  return add(Control{Kind::PageNumber, rect, {}, {}, {}, style, {}, noMetrics(), 0, {}, {}, -1});
}

ReportBand& ReportBand::line(const QLineF& line, double width) {
  return add(Control{Kind::Line, {}, line, {}, {}, {}, {}, noMetrics(), width, {}, {}, -1});
}

ReportBand& ReportBand::box(const QRectF& rect, double width) {
  return add(Control{Kind::Box, rect, {}, {}, {}, {}, {}, noMetrics(), width, {}, {}, -1});
}

ReportBand& ReportBand::image(const QRectF& rect, const QImage& image) {
  return add(Control{Kind::Image, rect, {}, {}, {}, {}, {}, noMetrics(), 0, image, {}, -1});
}

ReportBand& ReportBand::imageBehind(const QRectF& rect, const QImage& image) {
  return add(Control{Kind::ImageBehind, rect, {}, {}, {}, {}, {}, noMetrics(), 0, image, {}, -1});
}

// Calls the value function anew each time, and measuring, box sizing and drawing each ask. The
// function must give the same answer for the same context, or the text would not fit the height
// measured for it.
QString ReportBand::valueOf(const Control& control, const PrintContext& context) const {
  switch (control.kind) {
    case Kind::Text:
      return control.fixed;
    case Kind::Field:
    case Kind::Wrapped:
      return control.value ? control.value(context) : QString();
    case Kind::PageNumber:
      return QString::number(context.pageNumber);
    default:
      return {};
  }
}

namespace {

// Wrapping of a wrapped control: at word boundaries, and inside a word that is wider than the
// control, so that no text runs past the control's right edge.
QTextOption wrapOption(Qt::Alignment alignment) {
  QTextOption option(alignment);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

}  // namespace

// The height a wrapped control needs, never less than its designed one: three lines of 12.3 in a
// control 20 high give 36.9, rounded up to 37. The last text and its height are kept in the
// control, even through a const reference, so that drawing after measuring need not lay the text
// out again; a band must therefore not be used by two threads at once.
double ReportBand::wrappedHeight(const Control& control, const QString& text) {
  if (text.isEmpty()) return control.rect.height();
  if (control.measuredHeight >= 0 && text == control.measuredText) return control.measuredHeight;
  // Laid out as QPainter::drawText lays out a text with a QTextOption: line breaks in the text
  // force new lines, every line starts after the font's leading.
  QString shown = text;
  // QTextLayout starts a new line at this separator but not at a line feed.
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(shown, control.font);
  layout.setTextOption(wrapOption(control.style.alignment));
  const double leading = control.metrics.leading();
  double height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    height += leading;
    line.setLineWidth(control.rect.width());
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  control.measuredText = text;
  control.measuredHeight = std::max(control.rect.height(), std::ceil(height));
  return control.measuredHeight;
}

// A box grows by the largest growth among the wrapped controls designed to lie inside it, not by
// their sum. A box 50 high around a control of 20 that needs 44 becomes 74.
double ReportBand::boxHeight(const Control& box, const PrintContext& context) const {
  double height = box.rect.height();
  for (const Control& inside : controls_) {
    if (inside.kind != Kind::Wrapped || !box.rect.contains(inside.rect.topLeft()) ||
        inside.rect.bottom() > box.rect.bottom())
      continue;
    const double grows = wrappedHeight(inside, valueOf(inside, context)) - inside.rect.height();
    height = std::max(height, box.rect.height() + grows);
  }
  return height;
}

// The band never shrinks below its designed height. In a band of 100, a box from 10 to 60 that
// grows to 74 gives 10 + 74 + 40 = 124, the 40 being the room below it.
double ReportBand::measure(const PrintContext& context) const {
  double height = height_;
  for (const Control& control : controls_) {
    if (control.kind == Kind::Wrapped) {
      height = std::max(height, control.rect.top() + wrappedHeight(control, valueOf(control, context)));
    } else if (control.kind == Kind::Box) {
      // A box keeps the room the band gave below it.
      const double below = std::max(0.0, height_ - control.rect.bottom());
      height = std::max(height, control.rect.top() + boxHeight(control, context) + below);
    }
  }
  return height;
}

// Paints in the order the controls were added, so later ones cover earlier ones. Growth moves
// nothing: a control below a wrapped one keeps its designed place.
void ReportBand::draw(PageCanvas& canvas, const QPointF& origin, const PrintContext& context) const {
  for (const Control& control : controls_) {
    QRectF rect = control.rect.translated(origin);
    switch (control.kind) {
      case Kind::Text:
      case Kind::Field:
      case Kind::PageNumber:
        // Only the layout's own texts may carry the page-of-pages placeholder: a value that
        // happens to hold it prints as it stands.
        canvas.drawText(rect, static_cast<int>(control.style.alignment) | Qt::TextSingleLine,
                        valueOf(control, context), control.font,
                        control.kind == Kind::Text ? PageCanvas::Text::Layout : PageCanvas::Text::Value);
        break;
      case Kind::Wrapped: {
        QString value = valueOf(control, context);
        // The same height that measure() used, so a grown text is not clipped at its designed
        // bottom.
        rect.setHeight(wrappedHeight(control, value));
        canvas.drawWrappedText(rect, wrapOption(control.style.alignment), value, control.font);
        break;
      }
      case Kind::Line:
        canvas.drawLine(control.lineGeometry.translated(origin), control.penWidth);
        break;
      case Kind::Box:
        rect.setHeight(boxHeight(control, context));
        canvas.drawRect(rect, control.penWidth);
        break;
      case Kind::Image:
        canvas.drawImage(rect, control.picture);
        break;
      case Kind::ImageBehind:
        canvas.placeBehind(rect, control.picture);
        break;
    }
  }
}

void PageCanvas::drawText(const QRectF& rect, int flags, const QString& text, const QFont& font, Text kind) {
  if (text.isEmpty()) return;
  texts_.append(text);
  if (kind == Text::Layout && text.contains(QString::fromUtf16(kPageOfPagesPlaceholder))) {
    // Not painted now: the entry keeps all that painting needs, and the index of the text just
    // appended to texts_.
    deferred_.push_back(DeferredText{rect, flags, font, text, static_cast<int>(texts_.size()) - 1});
    return;
  }
  prepare(font);
  // Without Qt::TextDontClip the painter cuts a text at the control's edges when it
  // does not fit, as a band control does.
  painter_.drawText(rect, flags, text);
}

void PageCanvas::drawWrappedText(const QRectF& rect, const QTextOption& option, const QString& text,
                                 const QFont& font) {
  if (text.isEmpty()) return;
  texts_.append(text);
  // Must come before save(): restore() would otherwise undo the font and pen while prepare() still
  // took them as set.
  prepare(font);
  painter_.save();
  // drawText with a QTextOption does not clip by itself, so text beyond the rectangle is cut here.
  painter_.setClipRect(rect, Qt::IntersectClip);
  painter_.drawText(rect, text, option);
  painter_.restore();
}

// Sets the font and pen only when they differ from what the painter holds. This works as long as
// other code that changes them on this painter clears the matching flag.
void PageCanvas::prepare(const QFont& font) {
  if (!fontSet_ || !(font == current_)) {
    painter_.setFont(font);
    current_ = font;
    fontSet_ = true;
  }
  if (!penSet_) {
    painter_.setPen(Qt::black);
    penSet_ = true;
  }
}

void PageCanvas::drawLine(const QLineF& line, double width) {
  // The pen is about to change, so the next text has to set its own again.
  penSet_ = false;
  painter_.setPen(QPen(Qt::black, width));
  painter_.drawLine(line);
}

void PageCanvas::drawRect(const QRectF& rect, double width) {
  penSet_ = false;
  painter_.setPen(QPen(Qt::black, width));
  // Without a brush the box is only an outline and does not cover what was painted before it.
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(rect);
}

void PageCanvas::drawImage(const QRectF& rect, const QImage& image) {
  if (image.isNull()) return;
  painter_.drawImage(rect, image);
}

// Only collects the image; nothing reaches the painter here, and null images are dropped.
void PageCanvas::placeBehind(const QRectF& rect, const QImage& image) {
  if (!image.isNull()) behind_.push_back(PlacedImage{rect, image});
}

}  // namespace orvek::report
