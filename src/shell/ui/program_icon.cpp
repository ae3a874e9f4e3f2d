/*
 * Paints the program icon in code, with no image file, and applies it application-wide along with
 * the name and locale.
 */
#include "shell/ui/program_icon.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPixmap>

#include "shell/ui/spanish_translator.h"

namespace orvek::shell {

namespace {

QPixmap tile(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the antialiased edge inside the pixmap: size 16 spans 0.5 to 15.5.
  const QRectF area(0.5, 0.5, size - 1.0, size - 1.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 160));
  p.drawRoundedRect(area, size / 6.0, size / 6.0);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  // Integer arithmetic: size 16 gives 12 pixels; the floor of 8 acts only below size 11.
  font.setPixelSize(qMax(8, size * 3 / 4));
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(area, Qt::AlignCenter, QStringLiteral("O"));
  return pixmap;
}

}  // namespace

QIcon programIcon() {
  // Built on the first call, since a QPixmap needs the application object to exist; later calls
  // reuse it.
  static const QIcon icon = [] {
    QIcon i;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) i.addPixmap(tile(size));
    return i;
  }();
  return icon;
}

void installProgramLook() {
  // A box left without title is given the program's name by the window system.
  QCoreApplication::setApplicationName(QStringLiteral("ORVEK"));
  installSpanishLocale();
  QApplication::setWindowIcon(programIcon());
}

}  // namespace orvek::shell
