/*
 * Checks the supplier identity that reports carry: the Spanish long date, the limits on address
 * and telephone lines, and one logo drawn behind the pages. The logo test prints detail bands
 * through a writer, takes the finished pages, and compares image keys, picture sizes and rendered
 * pixels.
 */
#include "kits/report/supplier_identity.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "kits/report/report_layout.h"

namespace orvek::output {
namespace {

TEST(SupplierIdentity, LongDatesInSpanish) {
  EXPECT_EQ(report::longDate(QDate(2026, 1, 1)), "Jueves, 1 de Enero de 2026");
  EXPECT_EQ(report::longDate(QDate(2014, 12, 31)), "Miércoles, 31 de Diciembre de 2014");
  // An invalid QDate must give an empty string. QString's comparison treats null and empty as
  // equal, so either result passes.
  EXPECT_EQ(report::longDate(QDate()), QString());
}

TEST(SupplierIdentity, OneLogoSharedBehindEveryPage) {
  const report::SupplierIdentity& supplier = report::supplierIdentity();
  EXPECT_EQ(supplier.brand, "QuintaVela");
  EXPECT_EQ(supplier.product, "ORVEK");
  EXPECT_LE(supplier.addressLines.size(), 3);
  EXPECT_LE(supplier.telephoneLines.size(), 3);
  ASSERT_FALSE(supplier.logo.isNull());
  EXPECT_EQ(&report::supplierIdentity(), &supplier) << "made once";

  report::ReportLayout layout;
  layout.form = report::ReportBand(0).imageBehind(QRectF(500, 500, 1000, 1000), supplier.logo);
  layout.header = report::ReportBand(300).text(QRectF(0, 0, 3000, 250), "Encabezado");
  layout.footer = report::ReportBand(250).pageNumber(QRectF(0, 0, 500, 200));
  report::ReportWriter writer(layout);
  const report::ReportBand detail = report::ReportBand(2000).text(QRectF(0, 0, 3000, 200), "Renglón");
  // Twenty bands of 2000 units make 40000 units of detail, which has to spill over several pages
  // for the per-page checks to mean something.
  for (int i = 0; i < 20; ++i) writer.print(detail);
  const report::PageList pages = writer.takePages();
  ASSERT_GT(pages.count(), 3);
  for (int p = 0; p < pages.count(); ++p) {
    ASSERT_EQ(pages.page(p).behind.size(), 1u);
    // Copies of a QImage keep the same cacheKey until one is modified, so equal keys show that the
    // pages refer to the same pixel data.
    EXPECT_EQ(pages.page(p).behind[0].image.cacheKey(), supplier.logo.cacheKey()) << "shared, not copied";
    EXPECT_EQ(pages.page(p).behind[0].rect, QRectF(500, 500, 1000, 1000));
  }
  // The picture of a page does not carry the image: it stays as small as a page without it.
  report::ReportLayout plain = layout;
  plain.form = report::ReportBand(0);
  report::ReportWriter plainWriter(plain);
  for (int i = 0; i < 20; ++i) plainWriter.print(detail);
  EXPECT_EQ(pages.page(0).picture.size(), plainWriter.takePages().page(0).picture.size());

  // Rendered, the logo lies under the page's texts.
  QImage target(850, 1100, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels; without the white fill the search below could find a
  // mark that nobody painted.
  target.fill(Qt::white);
  QPainter painter(&target);
  pages.render(0, painter, QRectF(0, 0, 850, 1100));
  painter.end();
  bool marked = false;
  // The square searched is the logo's rectangle at one tenth: 500 to 1500 becomes 50 to 150. One
  // pixel that is not white is enough, and it ends both loops.
  for (int y = 50; y < 150 && !marked; ++y)
    for (int x = 50; x < 150 && !marked; ++x) marked = target.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(marked);
}

}  // namespace
}  // namespace orvek::output
