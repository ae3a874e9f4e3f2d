/*
 * Supplies the publisher details and the date text that report pages print. The logo is painted in
 * memory instead of being loaded from a file, and it is part of a function-level static that is
 * filled on the first call and handed out by reference afterwards.
 */
#include "kits/report/supplier_identity.h"

#include <QFont>
#include <QPainter>

#include "platform/day_numbers.h"

namespace orvek::report {

namespace {

// The brand's mark: the initials in a framed square, drawn light so that it can
// stand behind the page's texts.
QImage drawLogo() {
  QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor shade(0, 70, 140, 40);
  painter.setPen(QPen(shade, 24));
  // The 24-pixel pen is centred on the outline, so the frame covers pixels 18 to 42 and stays
  // inside the image.
  painter.drawRoundedRect(QRectF(30, 30, 540, 540), 60, 60);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(300);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(shade);
  painter.drawText(QRectF(0, 0, 600, 600), Qt::AlignCenter, QStringLiteral("QV"));
  painter.end();
  return image;
}

}  // namespace

const SupplierIdentity& supplierIdentity() {
  static const SupplierIdentity identity{
      QStringLiteral("QuintaVela"),
      QStringLiteral("ORVEK"),
      {QStringLiteral("Sistema de consulta arancelaria"), QStringLiteral("México")},
      {QStringLiteral("www.orvek.com.mx")},
      drawLogo(),
  };
  return identity;
}

QString longDate(const QDate& date) {
  // QDate gives 0 as weekday and month of an invalid date, so the name lookups must not be
  // reached.
  if (!date.isValid()) return {};
  return QStringLiteral("%1, %2 de %3 de %4")
      .arg(platform::spanishDayName(date.dayOfWeek()))
      .arg(date.day())
      .arg(platform::spanishMonthName(date.month()))
      .arg(date.year());
}

}  // namespace orvek::report
