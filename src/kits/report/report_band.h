#pragma once

#include <functional>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "kits/report/report_page.h"

class QPainter;
class QTextOption;

namespace orvek::report {

// Layout units: thousandths of an inch, measured from the top left corner of the
// band (inside bands) or of the paper (on the page).
inline constexpr double kUnitsPerInch = 1000.0;
inline constexpr double kUnitsPerPoint = kUnitsPerInch / 72.0;

// Font and placement of a text control.
struct TextStyle {
  QString family = QStringLiteral("Arial");
  double pointSize = 8.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;

  // The font in layout units (pixel size = point size in thousandths of an inch).
  QFont font() const;
};

// Arial at `points`, as the reports write their controls' styles.
TextStyle textStyle(double points, bool bold = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

// Cuts one line of text into the pieces that are printed one band each (a band
// never grows past a page): pieces of at most `longest` characters, each cut
// before the last blank within reach where there is one. An empty line is one
// empty piece.
QStringList bandPieces(QString line, int longest);

// What a band's value callables may ask while the band is printed.
struct PrintContext {
  int pageNumber = 1;  // 1-based number of the page being printed
};

class PageCanvas;

// One band of a report layout: a fixed height and controls placed in it. Field
// controls take their text from a callable at print time, so a band always prints
// the current values of what it shows. Wrapping controls grow downwards and make
// the band taller when their text needs more room (never shorter than `height`).
class ReportBand {
 public:
  using Value = std::function<QString(const PrintContext&)>;

  explicit ReportBand(double height = 0) : height_(height) {}

  // The band's width, for layouts that place detail bands side by side
  // (DetailArea::Placement::Across); 0 = as wide as the detail area.
  ReportBand& setWidth(double width) {
    width_ = width;
    return *this;
  }
  double width() const { return width_; }

  // A fixed text, cut at the control's right edge.
  ReportBand& text(const QRectF& rect, const QString& text, const TextStyle& style = {});
  // A value shown on one line, cut at the control's right edge.
  ReportBand& field(const QRectF& rect, Value value, const TextStyle& style = {});
  // A value that wraps at word boundaries and grows downwards as needed.
  ReportBand& wrappedField(const QRectF& rect, Value value, const TextStyle& style = {});
  // The number of the page being printed, as digits.
  ReportBand& pageNumber(const QRectF& rect, const TextStyle& style = {});
  ReportBand& line(const QLineF& line, double width = 10);
  // A frame; it grows downwards with a wrapping control that lies inside it.
  ReportBand& box(const QRectF& rect, double width = 10);
  ReportBand& image(const QRectF& rect, const QImage& image);
  // A picture behind everything else on the page (for the page form): every
  // page shares the one image instead of holding a copy of it.
  ReportBand& imageBehind(const QRectF& rect, const QImage& image);

  // Height that the band takes with the current values.
  double measure(const PrintContext& context) const;
  // Draws the band with its top left corner at `origin` (page coordinates).
  void draw(PageCanvas& canvas, const QPointF& origin, const PrintContext& context) const;

  bool isEmpty() const { return controls_.empty() && height_ <= 0; }

 private:
  enum class Kind { Text, Field, Wrapped, PageNumber, Line, Box, Image, ImageBehind };
  struct Control {
    Kind kind;
    QRectF rect;
    QLineF lineGeometry;
    QString fixed;
    Value value;
    TextStyle style;
    QFont font;
    QFontMetricsF metrics{QFont()};
    double penWidth = 0;
    QImage picture;
    // A wrapped control's last text laid out and its height: a band is
    // measured, then drawn, with the same values.
    mutable QString measuredText;
    mutable double measuredHeight = -1;
  };
  ReportBand& add(Control control);
  QString valueOf(const Control& control, const PrintContext& context) const;
  static double wrappedHeight(const Control& control, const QString& text);
  // Height of a box with the current values: a wrapped control that starts and
  // ends inside it makes it grow by as much as that control grows.
  double boxHeight(const Control& box, const PrintContext& context) const;

  double height_;
  double width_ = 0;
  std::vector<Control> controls_;
};

// Draws into one page under construction and records every text drawn, in order.
class PageCanvas {
 public:
  PageCanvas(QPainter& painter, QStringList& texts, std::vector<DeferredText>& deferred,
             std::vector<PlacedImage>& behind)
      : painter_(painter), texts_(texts), deferred_(deferred), behind_(behind) {}

  // Where a text comes from: the layout's own (fixed texts) or a value printed in a field.
  enum class Text { Layout, Value };
  // Draws a text in the rectangle (page coordinates) with Qt text flags. A layout text that
  // holds the page-of-pages placeholder is deferred until the page count is known; a value
  // prints as it stands.
  void drawText(const QRectF& rect, int flags, const QString& text, const QFont& font,
                Text kind = Text::Layout);
  // Draws a value wrapped as `option` says, cut at the rectangle's edges.
  void drawWrappedText(const QRectF& rect, const QTextOption& option, const QString& text, const QFont& font);
  void drawLine(const QLineF& line, double width);
  void drawRect(const QRectF& rect, double width);
  void drawImage(const QRectF& rect, const QImage& image);
  // Places the image behind whatever the page shows, shared rather than recorded.
  void placeBehind(const QRectF& rect, const QImage& image);

 private:
  QPainter& painter_;
  QStringList& texts_;
  std::vector<DeferredText>& deferred_;
  std::vector<PlacedImage>& behind_;
  QFont current_;
  bool fontSet_ = false;
  bool penSet_ = false;

  void prepare(const QFont& font);
};

}  // namespace orvek::report
