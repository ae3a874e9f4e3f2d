/*
 * Checks how bands become pages and how pages become pixels and PDF files. A ReportWriter places
 * bands by the rules of a ReportLayout, starting pages as needed, and takePages() hands over the
 * PageList that the tests inspect. Placement is judged by the texts recorded for a page or by
 * counting inked pixels of a rendered image; PDF files are read back with outside tools. Field
 * callbacks read local variables at the moment a band is printed or measured, so the tests change
 * such a variable and then print the same band again. The total page count is filled in by a
 * separate call once the pages are complete.
 */
#include "kits/report/report_layout.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kits/report/pdf_output.h"
#include "kits/report/report_image.h"
#include "report_fixtures.h"

namespace orvek::output {
namespace {

// The first page drawn on a white image of 850 x 1100 pixels.
QImage firstPageImage(const report::PageList& pages) {
  // The paper is 8500 x 11000 units, so one pixel stands for 10 units: a coordinate of 1800 on the
  // page is found at pixel 180.
  QImage image(850, 1100, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  pages.render(0, painter, QRectF(0, 0, 850, 1100));
  return image;
}

// Letter paper, margins 500: header 1000 tall, footer 500 tall, so the details
// have 11000 - 500 - 1000 - 500 - 500 = 8500 units per page.
report::ReportLayout numberedLayout() {
  report::ReportLayout layout;
  layout.header = report::ReportBand(1000).text(QRectF(0, 0, 5000, 300), QStringLiteral("Encabezado"));
  // The page number is known when the footer is printed, but the total is not. "?PP?" stays in the
  // text until assignPageOfPages() replaces it.
  layout.footer = report::ReportBand(500)
                      .text(QRectF(0, 0, 1000, 300), QStringLiteral("Página"))
                      .pageNumber(QRectF(1000, 0, 500, 300))
                      .text(QRectF(1500, 0, 1500, 300), QStringLiteral("de ?PP?"));
  return layout;
}

TEST(ReportWriter, BandsThatDoNotFitStartANewPageWithHeaderAndFooter) {
  report::ReportLayout layout = numberedLayout();
  report::ReportWriter writer(layout);
  int value = 0;
  // The callback holds a reference to value, so the one band prints D1, D2 and so on as the loop
  // below counts up.
  report::ReportBand detail = report::ReportBand(1000).field(
      QRectF(0, 0, 3000, 300), [&](const report::PrintContext&) { return QStringLiteral("D%1").arg(value); });
  for (value = 1; value <= 20; ++value) writer.print(detail);
  // Also closes the page still open: the third page holds only four details, yet its footer is
  // there.
  report::PageList pages = writer.takePages();
  ASSERT_EQ(pages.count(), 3);  // 8 + 8 + 4
  EXPECT_EQ(pages.page(0).texts, (QStringList{"Encabezado", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8",
                                              "Página", "1", "de ?PP?"}));
  EXPECT_EQ(pages.page(2).texts,
            (QStringList{"Encabezado", "D17", "D18", "D19", "D20", "Página", "3", "de ?PP?"}));

  // Before this call the footers still read "de ?PP?"; afterwards all three pages show the final
  // count.
  pages.assignPageOfPages();
  for (int i = 0; i < pages.count(); ++i) {
    EXPECT_EQ(pages.page(i).texts.last(), QStringLiteral("de 3")) << "page " << i + 1;
  }
  // A second call finds no placeholder left and must leave the texts as they are.
  pages.assignPageOfPages();
  EXPECT_EQ(pages.page(1).texts.last(), QStringLiteral("de 3"));
}

TEST(ReportWriter, EndPageClosesTheOpenPageOnlyAndWrappedTextGrowsTheBand) {
  report::ReportLayout layout = numberedLayout();
  report::ReportWriter writer(layout);
  writer.endPage();
  EXPECT_EQ(writer.pages().count(), 0) << "ending a page that was never started adds none";

  QString text;
  // The band's 200 is a least height. measure() gives the height needed for the current text, so
  // it depends on what the variable holds at that moment.
  report::ReportBand wrapped = report::ReportBand(200).wrappedField(
      QRectF(0, 0, 1500, 200), [&](const report::PrintContext&) { return text; });
  text = QStringLiteral("corto");
  double shortHeight = wrapped.measure({});
  text = QString(QStringLiteral("palabra ")).repeated(80);
  double longHeight = wrapped.measure({});
  EXPECT_EQ(shortHeight, 200);
  EXPECT_GT(longHeight, 1000);

  // A band taller than a whole page is printed on its own page instead of looping.
  text = QString(QStringLiteral("palabra ")).repeated(3000);
  // Each print needs more room than an empty page offers. The writer must accept that and move on,
  // which gives two pages for two bands.
  writer.print(wrapped);
  writer.print(wrapped);
  writer.endPage();
  EXPECT_EQ(writer.pages().count(), 2);
  EXPECT_EQ(writer.pageNumber(), 2);
}

// The page-of-pages placeholder is the layout's own: a value that holds it prints as it stands.
TEST(ReportWriter, OnlyTheLayoutsOwnTextsTakeThePageCount) {
  report::ReportLayout layout = numberedLayout();
  report::ReportWriter writer(layout);
  QString value = QStringLiteral("Tornillo ?PP? de acero");
  // The same value goes through a plain and a wrapped field, since both must keep a "?PP?" that
  // comes from data. Only the footer's own one becomes "de 1".
  writer.print(report::ReportBand(300).field(QRectF(0, 0, 3000, 300),
                                             [&](const report::PrintContext&) { return value; }));
  writer.print(report::ReportBand(300).wrappedField(QRectF(0, 0, 3000, 300),
                                                    [&](const report::PrintContext&) { return value; }));
  report::PageList pages = writer.takePages();
  pages.assignPageOfPages();
  ASSERT_EQ(pages.count(), 1);
  EXPECT_EQ(pages.page(0).texts, (QStringList{"Encabezado", "Tornillo ?PP? de acero",
                                              "Tornillo ?PP? de acero", "Página", "1", "de 1"}));
}

// A word wider than its wrapped control breaks inside the control and makes the band taller;
// nothing of it reaches the next column. Drawn at 10 units a pixel.
TEST(ReportWriter, AWordWiderThanItsColumnWrapsInsideIt) {
  // A hundred letters without a blank give no natural place to break the line.
  QString value = QString(100, QLatin1Char('W'));
  // The wrapped column ends at 2800 and the next one starts at 3000. That second field prints
  // nothing, so ink found there could only come from the first.
  report::ReportBand detail =
      report::ReportBand(200)
          .wrappedField(QRectF(1300, 0, 1500, 200), [&](const report::PrintContext&) { return value; })
          .field(QRectF(3000, 0, 1000, 200), [](const report::PrintContext&) { return QString(); });
  // Above 600 means more than three times the band's own height of 200.
  EXPECT_GT(detail.measure({}), 600);
  value = QStringLiteral("palabra palabra palabra palabra palabra palabra palabra palabra");
  const double words = detail.measure({});
  EXPECT_GT(words, 200) << "words still wrap at their blanks";

  // Set back to the long word before printing, because the callback reads the variable again at
  // that point.
  value = QString(100, QLatin1Char('W'));
  report::ReportLayout layout;
  report::ReportWriter writer(layout);
  writer.print(detail);
  report::PageList pages = writer.takePages();
  const QImage image = firstPageImage(pages);
  // The control spans x = 180 .. 330 pixels (margins of 500), and at least three lines.
  int inkedRows = 0;
  // Looks at the whole page, not just the column, so ink that strays anywhere is caught. One pixel
  // of tolerance on either side allows for smoothed edges.
  for (int y = 0; y < 1100; ++y) {
    bool inked = false;
    for (int x = 0; x < 850; ++x) {
      if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
      ASSERT_GE(x, 179) << x << "," << y;
      ASSERT_LE(x, 331) << x << "," << y;
      inked = true;
    }
    inkedRows += inked ? 1 : 0;
  }
  // More than 30 inked rows is over 300 units of ink in height, more than the control's own 200.
  EXPECT_GT(inkedRows, 30);
}

// A description in a frame, as a quotation line prints it: a text of several
// lines makes the frame grow with it, so that no line falls below the frame.
// Drawn at 10 units a pixel.
TEST(ReportWriter, AFrameGrowsWithTheWrappedTextInsideIt) {
  QString value = QString(QStringLiteral("Tornillos de acero inoxidable para madera ")).repeated(6);
  // The frame spans 240 to 470 in the band and the text control lies inside it, from 260 to 450.
  // When the text grows, the frame's lower edge has to move down by as much.
  const report::ReportBand line =
      report::ReportBand(480)
          .box(QRectF(0, 240, 5000, 230), 8)
          .wrappedField(QRectF(40, 260, 4920, 190), [&](const report::PrintContext&) { return value; });
  // Growth of more than 190, the control's height, rules out a band that kept its size or was
  // merely rounded up.
  EXPECT_GT(line.measure({}), 480 + 190) << "two lines or more make the band taller";
  report::ReportLayout layout;
  report::ReportWriter writer(layout);
  writer.print(line);
  report::PageList pages = writer.takePages();
  const QImage image = firstPageImage(pages);
  // Inside the frame (x = 50 .. 550 pixels): rows inked across are its edges, others text.
  int lowestEdge = -1;
  int lowestText = -1;
  int textRows = 0;
  for (int y = 0; y < 1100; ++y) {
    int inked = 0;
    // Starts and ends 10 pixels inside the frame, so its vertical sides at 50 and 550 are not
    // counted as text.
    for (int x = 60; x < 540; ++x) inked += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    // 480 pixels are counted in a row. A horizontal edge fills nearly all of them, while a line of
    // letters leaves gaps and stays well below 470.
    if (inked >= 470) {
      // Rows are scanned downwards, so after the loop this holds the bottom edge of the frame, and
      // lowestText the last row of text.
      lowestEdge = y;
    } else if (inked > 0) {
      lowestText = y;
      ++textRows;
    }
  }
  ASSERT_GT(textRows, 25) << "two lines of text at least";
  EXPECT_LT(lowestText, lowestEdge) << "the last line of text lies inside the frame";
}

// Fills a grid from left to right and then downwards, as for a sheet of labels, and checks both
// the page break and the position of the bands.
TEST(ReportWriter, AcrossPlacesBandsSideBySideInTheLayoutsOwnArea) {
  report::ReportLayout layout;
  layout.page.margins = QMarginsF(125, 240, 0, 0);
  layout.header = report::ReportBand(1417).text(QRectF(0, 0, 3000, 200), QStringLiteral("Encabezado"));
  // A form is placed by the paper, not by the bands: it has height 0 and its text lies at 10800,
  // near the bottom edge.
  layout.form = report::ReportBand(0).text(QRectF(100, 10800, 2000, 150), QStringLiteral("Forma"));
  // 8302 / 1115: seven bands a row; 8740 / 188: 46 rows a page.
  layout.detailArea =
      report::DetailArea{QRectF(125, 1688, 8302, 8740), report::DetailArea::Placement::Across};
  int value = 0;
  report::ReportBand detail = report::ReportBand(188).setWidth(1115).field(
      QRectF(188, 10, 560, 170),
      [&](const report::PrintContext&) { return QStringLiteral("F%1").arg(value); });
  report::ReportWriter writer(layout);
  // 7 bands a row times 46 rows makes 322 to a page, so number 323 is the one that forces a second
  // page.
  for (value = 1; value <= 323; ++value) writer.print(detail);
  report::PageList pages = writer.takePages();
  ASSERT_EQ(pages.count(), 2);
  EXPECT_EQ(pages.page(0).texts.size(), 2 + 322);
  // The form is recorded before the header although its text stands lower on the paper.
  EXPECT_EQ(pages.page(0).texts.mid(0, 2), (QStringList{"Forma", "Encabezado"}));
  EXPECT_EQ(pages.page(0).texts.last(), QStringLiteral("F322"));
  EXPECT_EQ(pages.page(1).texts, (QStringList{"Forma", "Encabezado", "F323"})) << "form and header repeated";

  // Where the bands went: the page drawn at 5 units a pixel, with only the last
  // of `count` bands visible (a box).
  auto bandBox = [&](int count) {
    report::ReportLayout bare = layout;
    // Same height as the real header but without text. With the form emptied too, the box is the
    // only ink on the page.
    bare.header = report::ReportBand(1417);
    bare.form = report::ReportBand(0);
    report::ReportWriter w(bare);
    // Empty bands take up their places without drawing anything, so the box lands where band
    // number `count` belongs.
    for (int i = 1; i < count; ++i) w.print(report::ReportBand(188).setWidth(1115));
    w.print(report::ReportBand(188).setWidth(1115).box(QRectF(188, 10, 560, 170), 10));
    const report::PageList drawn = w.takePages();
    QImage image(1700, 2200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawn.render(0, painter, QRectF(0, 0, 1700, 2200));
    // Painting is finished before the image is read.
    painter.end();
    QRect box;
    // Each dark pixel is turned back into a square of 5 x 5 units, and the union of these squares
    // is the box in page units.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) box |= QRect(x * 5, y * 5, 5, 5);
    return box;
  };
  const QRect first = bandBox(1);
  const QRect seventh = bandBox(7);
  const QRect eighth = bandBox(8);
  // The expected left edge is the area's 125 plus the box's 188 inside its band. The tolerance of
  // 10 units is two pixels and covers the thickness of the line.
  EXPECT_NEAR(first.left(), 125 + 188, 10);
  EXPECT_NEAR(first.top(), 1688 + 10, 10);
  // Six band widths, 6690 units, separate the first band from the seventh, and both lie in the
  // same row.
  EXPECT_NEAR(seventh.left() - first.left(), 6 * 1115, 10);
  EXPECT_EQ(seventh.top(), first.top());
  EXPECT_EQ(eighth.left(), first.left()) << "the eighth band begins the second row";
  EXPECT_NEAR(eighth.top() - first.top(), 188, 10);
}

TEST(ReportImage, FileOfTheWorkingFolderWhateverItsCaseOrNothing) {
  QTemporaryDir dir;
  // The working folder belongs to the whole process, so it is remembered here and set back at the
  // end for the tests that follow.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  ASSERT_TRUE(logo.save(dir.filePath(QStringLiteral("LogoOrvek.jpg")), "JPG"));
  // The name asked for differs in case from the one saved, also in its extension; the size shows
  // that the picture was really loaded.
  EXPECT_EQ(report::workingFolderImage(QStringLiteral("logoorvek.JPG")).size(), QSize(40, 20));
  EXPECT_TRUE(report::workingFolderImage(QStringLiteral("LogoCorvane.jpg")).isNull())
      << "missing: the image stays empty";
  EXPECT_TRUE(report::workingFolderImage(QStringLiteral("../LogoOrvek.jpg")).isNull());
  QDir::setCurrent(previous);
}

TEST(PageList, PrintSequenceHonoursRangeAndCopies) {
  struct Case {
    report::PageRange range;
    int copies;
    std::vector<int> expected;
  };
  // Ranges count from 1 and the resulting sequence from 0. {0, 0} stands for all pages, and {3, 9}
  // is clipped to the four that exist, giving 2 and 3. A reversed range, a range past the end and
  // zero copies give an empty sequence. Two copies repeat the whole range, not each page.
  const Case cases[] = {
      {{0, 0}, 1, {0, 1, 2, 3}}, {{2, 3}, 1, {1, 2}}, {{2, 3}, 2, {1, 2, 1, 2}}, {{3, 9}, 1, {2, 3}},
      {{4, 2}, 1, {}},           {{0, 0}, 0, {}},     {{5, 6}, 1, {}},
  };
  report::ReportLayout layout = numberedLayout();
  report::ReportWriter writer(layout);
  report::ReportBand band(100);
  // Ends the page after each small band, so that the list has exactly four pages for the cases
  // above.
  for (int i = 0; i < 4; ++i) {
    writer.print(band);
    writer.endPage();
  }
  report::PageList pages = writer.takePages();
  ASSERT_EQ(pages.count(), 4);
  for (const Case& c : cases) {
    EXPECT_EQ(pages.printSequence(c.range, c.copies), c.expected)
        << c.range.from << "-" << c.range.to << " x" << c.copies;
  }
}

TEST(PageList, RendersTheRecordedDrawingAtAnyScale) {
  report::ReportLayout layout;
  // Placed by the paper: 250 units become pixel 25. The band's box below starts at the margin of
  // 500 instead, which is pixel 50.
  layout.form = report::ReportBand(0).box(QRectF(250, 250, 8000, 10500), 40);
  report::ReportWriter writer(layout);
  writer.print(report::ReportBand(1000).box(QRectF(0, 0, 7500, 1000), 100));
  // A text longer than its control is cut at the control's right edge (x = 1500 + 500).
  writer.print(report::ReportBand(1000).text(QRectF(500, 200, 1000, 600), QString(200, QLatin1Char('W')),
                                             report::TextStyle{QStringLiteral("Arial"), 30}));
  report::PageList pages = writer.takePages();
  const QImage image = firstPageImage(pages);
  // The form's frame is at (25, 25) in image pixels, the band's box at (50, 50).
  EXPECT_NE(image.pixel(25, 500), qRgb(255, 255, 255));
  EXPECT_NE(image.pixel(400, 50), qRgb(255, 255, 255));
  // Lies inside the form's frame and below the band's box, so it stays white only if the frame is
  // not filled.
  EXPECT_EQ(image.pixel(400, 400), qRgb(255, 255, 255));
  bool inked = false;
  // The second band begins at 500 + 1000 = 1500 and its text control 200 lower, so the control
  // covers pixels 170 to 230 in height and 100 to 200 across.
  for (int y = 170; y < 230; ++y) {
    // Column 120 lies within the control. Without ink here, the white area checked to its right
    // would prove nothing about cutting.
    inked = inked || image.pixel(120, y) != qRgb(255, 255, 255);
    // Begins two pixels past the control's right edge at 200, which leaves room for smoothing, and
    // stops before the form's frame at 825.
    for (int x = 202; x < 800; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
  }
  EXPECT_TRUE(inked) << "the cut text is drawn inside its control";
}

TEST(PageList, APageCarriesItsOwnPenBrushAndFont) {
  // Header texts come before the page's first line, and the page draws no line at all.
  report::ReportLayout layout;
  layout.header = report::ReportBand(1000)
                      .text(QRectF(0, 0, 5000, 300), QStringLiteral("COTIZACION: 20240305-001"),
                            report::TextStyle{QStringLiteral("Arial"), 12, true})
                      .text(QRectF(0, 400, 5000, 300), QStringLiteral("EMPRESA: Acme SA"));
  report::ReportWriter writer(layout);
  writer.print(report::ReportBand(300).text(QRectF(0, 0, 3000, 250), QStringLiteral("Detalle")));
  const report::PageList pages = writer.takePages();
  ASSERT_EQ(pages.count(), 1);
  // Renders the page with a plain painter and with one set to a white pen, white brush and large
  // font. An empty answer means that both images match and the header is dark enough to read.
  EXPECT_EQ(test::pageInkFault(pages, 0), QString());
}

// Supplies a temporary folder and a finished three-page list to the PDF tests. The layout is a
// member because the tests also pass its page setup to the PDF writer.
class PdfOutputTest : public ::testing::Test {
 protected:
  report::PageList threePages() {
    report::ReportWriter writer(layout_);
    int value = 0;
    report::ReportBand detail = report::ReportBand(1000).field(
        QRectF(0, 0, 5000, 300),
        [&](const report::PrintContext&) { return QStringLiteral("Detalle %1").arg(value); });
    // 20 bands at 8 to a page give three pages, ending with 1-8, 9-16 and 17-20.
    for (value = 1; value <= 20; ++value) writer.print(detail);
    report::PageList pages = writer.takePages();
    pages.assignPageOfPages();
    return pages;
  }
  QTemporaryDir dir_;
  report::ReportLayout layout_ = numberedLayout();
};

TEST_F(PdfOutputTest, WritesEveryPageWithItsTextsAndPaper) {
  QString path = dir_.filePath(QStringLiteral("reporte.pdf"));
  ASSERT_TRUE(report::writePdf(threePages(), layout_.page, path, report::PdfMetadata{}).ok());
  // Empty parts are kept here, so the list may be longer than the three pages; the index of a part
  // is still its page.
  QStringList pageTexts = test::pdfText(path).split(QLatin1Char('\f'));
  ASSERT_GE(pageTexts.size(), 3);
  EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Detalle 1")));
  EXPECT_TRUE(pageTexts[0].contains(QStringLiteral("Detalle 8")));
  // Detail 9 is the first one that no longer fits, so it must not show up on the first page.
  EXPECT_FALSE(pageTexts[0].contains(QStringLiteral("Detalle 9")));
  EXPECT_TRUE(pageTexts[2].contains(QStringLiteral("Detalle 20")));
  for (int i = 0; i < 3; ++i) {
    // pdftotext keeps the layout by filling gaps with blanks, so any run of blanks is accepted
    // around the page number.
    EXPECT_TRUE(pageTexts[i].contains(QRegularExpression(QStringLiteral("Página\\s+%1\\s+de 3").arg(i + 1))))
        << pageTexts[i].toStdString();
  }
  QString info = test::pdfInfo(path);
  EXPECT_EQ(test::pdfInfoValue(info, QStringLiteral("Pages")), QStringLiteral("3"));
  // Letter paper in points: 8.5 x 72 = 612 and 11 x 72 = 792.
  EXPECT_TRUE(test::pdfInfoValue(info, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792")));
  // Title, author, subject, creator and keywords are left empty.
  for (const char* key : {"Title", "Author", "Subject", "Creator", "Keywords"}) {
    QString value = test::pdfInfoValue(info, QString::fromLatin1(key));
    // An unset entry may be printed with no value or left out altogether; pdfInfoValue() gives
    // "<missing>" for the second.
    EXPECT_TRUE(value.isEmpty() || value == QStringLiteral("<missing>"))
        << key << ": " << value.toStdString();
  }
}

TEST_F(PdfOutputTest, MetadataGoesIntoTheDocument) {
  QString path = dir_.filePath(QStringLiteral("meta.pdf"));
  report::PdfMetadata metadata{QStringLiteral("Fraccion"), QStringLiteral("Quintavela"),
                               QStringLiteral("Asunto"), QStringLiteral("Quintavela"),
                               QStringLiteral("aranceles")};
  ASSERT_TRUE(report::writePdf(threePages(), layout_.page, path, metadata).ok());
  QString info = test::pdfInfo(path);
  EXPECT_EQ(test::pdfInfoValue(info, QStringLiteral("Title")), QStringLiteral("Fraccion"));
  EXPECT_EQ(test::pdfInfoValue(info, QStringLiteral("Creator")), QStringLiteral("Quintavela"));
  // With -meta pdfinfo prints the XMP packet, a second place for the metadata besides the entries
  // read above. Both have to carry the values.
  QString xmp = test::pdfInfo(path, {QStringLiteral("-meta")});
  EXPECT_TRUE(xmp.contains(QStringLiteral("<rdf:li>Quintavela</rdf:li>")));
  EXPECT_TRUE(xmp.contains(QStringLiteral("Asunto")));
  EXPECT_TRUE(xmp.contains(QStringLiteral("aranceles")));
}

TEST_F(PdfOutputTest, FailuresAreReportedAndNeverLeaveAStaleFile) {
  // Replaced: the old content is gone.
  QString path = dir_.filePath(QStringLiteral("viejo.pdf"));
  // Puts other content at the target path first, so that the check below shows it was replaced by
  // a real PDF, which starts with "%PDF".
  ASSERT_TRUE(orvek::test::writeAll(path, "stale"));
  ASSERT_TRUE(report::writePdf(threePages(), layout_.page, path, {}).ok());
  EXPECT_TRUE(orvek::test::readAll(path).startsWith("%PDF"));

  struct Case {
    const char* name;
    QString path;
  };
  // A folder that bears the name of the wanted file: the path exists but cannot be written as a
  // file.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("carpeta.pdf")));
  const Case cases[] = {
      {"missing folder", dir_.filePath(QStringLiteral("no/existe/r.pdf"))},
      {"folder in the way", dir_.filePath(QStringLiteral("carpeta.pdf"))},
      {"empty name", QString()},
  };
  for (const Case& c : cases) {
    Status written = report::writePdf(threePages(), layout_.page, c.path, {});
    ASSERT_FALSE(written.ok()) << c.name;
    // The message begins with the same sentence in all three cases, and the detail must add
    // something to it.
    EXPECT_TRUE(written.error().message.startsWith(QStringLiteral("No se pudo escribir el archivo PDF")));
    EXPECT_FALSE(written.error().detail.isEmpty()) << c.name;
  }
  // The failed write must leave the folder where it was instead of removing or replacing it.
  EXPECT_TRUE(QFileInfo(dir_.filePath(QStringLiteral("carpeta.pdf"))).isDir());
}

}  // namespace
}  // namespace orvek::output
