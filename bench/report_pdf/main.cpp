// Pages per second of a 500-page report written to PDF through the report engine
// (bands laid out into QPicture pages, page-of-pages filled, pages replayed into
// QPdfWriter), as a ratio to QPdfWriter drawing the same texts directly, both
// measured in this run. Usage: bench_report_pdf [pages] [rounds]

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "kits/report/pdf_output.h"
#include "kits/report/report_layout.h"

using namespace orvek::report;

namespace {

// Writes the same pages to PDF twice per round, once through the report engine and once with plain
// painter calls, and compares the median rates. The text helpers serve both sides, but the
// positions do not: directSeconds repeats the bands' coordinates by hand, so a change in
// benchLayout or in the detail band must be made there too, or the two sides no longer draw the
// same page.
constexpr int kLinesPerPage = 36;

ReportLayout benchLayout() {
  ReportLayout layout;
  layout.header = ReportBand(600)
                      .text(QRectF(0, 0, 7500, 250), QStringLiteral("Mis Fracciones"),
                            TextStyle{QStringLiteral("Arial"), 14, true})
                      .text(QRectF(0, 350, 1200, 200), QStringLiteral("Fracción"))
                      .text(QRectF(1200, 350, 4500, 200), QStringLiteral("Sinonimo"))
                      .text(QRectF(5700, 350, 1800, 200), QStringLiteral("Parte"));
  // ?PP? marks the place of the page total, which is not known while the pages are being laid out.
  layout.footer = ReportBand(250)
                      .text(QRectF(5000, 0, 700, 200), QStringLiteral("Página"))
                      .pageNumber(QRectF(5700, 0, 500, 200))
                      .text(QRectF(6200, 0, 1300, 200), QStringLiteral("de ?PP?"));
  return layout;
}

QString fraccion(int line) { return QStringLiteral("%1").arg(1012001 + line, 8, 10, QLatin1Char('0')); }
QString sinonimo(int line) { return QStringLiteral("Sinónimo de prueba para la línea número %1").arg(line); }
QString parte(int line) { return QStringLiteral("PT-%1").arg(line); }

double engineSeconds(int pages, const QString& path) {
  QElapsedTimer timer;
  timer.start();
  ReportLayout layout = benchLayout();
  ReportWriter writer(layout);
  int line = 0;
  ReportBand detail =
      ReportBand(250)
          .field(QRectF(0, 0, 1200, 200), [&](const PrintContext&) { return fraccion(line); })
          .field(QRectF(1200, 0, 4500, 200), [&](const PrintContext&) { return sinonimo(line); })
          .field(QRectF(5700, 0, 1800, 200), [&](const PrintContext&) { return parte(line); });
  for (line = 0; line < pages * kLinesPerPage; ++line) writer.print(detail);
  PageList list = writer.takePages();
  // Has to follow takePages(), when the number of pages is settled, and precede writePdf().
  list.assignPageOfPages();
  // The engine breaks pages itself, so this checks that kLinesPerPage matches the layout. On the
  // direct page the lines have 1100 to 10250, and 9150 / 250 leaves room for 36.
  if (list.count() != pages) std::fprintf(stderr, "engine made %d pages, expected %d\n", list.count(), pages);
  if (!writePdf(list, layout.page, path, {}).ok()) std::fprintf(stderr, "engine PDF failed\n");
  return timer.nsecsElapsed() / 1e9;
}

double directSeconds(int pages, const QString& path) {
  QElapsedTimer timer;
  timer.start();
  QPdfWriter writer(path);
  // Set before the painter starts so that it holds for the first page. Without margins the width
  // and height span the whole sheet, as the scale to 8500 by 11000 needs.
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
  QPainter painter(&writer);
  // The same layout units (thousandths of an inch) and the same fonts.
  painter.scale(writer.width() / 8500.0, writer.height() / 11000.0);
  QFont title = TextStyle{QStringLiteral("Arial"), 14, true}.font();
  QFont body = TextStyle{}.font();
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  int line = 0;
  for (int page = 1; page <= pages; ++page) {
    // The writer starts with a page open, so only later pages are requested.
    if (page > 1) writer.newPage();
    painter.setFont(title);
    // Band coordinates are shifted by 500 both ways: the captions at 350 land at 850, and the
    // lines start below the 600-high header, at 1100.
    painter.drawText(QRectF(500, 500, 7500, 250), flags, QStringLiteral("Mis Fracciones"));
    painter.setFont(body);
    painter.drawText(QRectF(500, 850, 1200, 200), flags, QStringLiteral("Fracción"));
    painter.drawText(QRectF(1700, 850, 4500, 200), flags, QStringLiteral("Sinonimo"));
    painter.drawText(QRectF(6200, 850, 1800, 200), flags, QStringLiteral("Parte"));
    double y = 1100;
    // line runs on across pages while y restarts; the last line sits at 1100 + 35 * 250 = 9850.
    for (int i = 0; i < kLinesPerPage; ++i, ++line, y += 250) {
      painter.drawText(QRectF(500, y, 1200, 200), flags, fraccion(line));
      painter.drawText(QRectF(1700, y, 4500, 200), flags, sinonimo(line));
      painter.drawText(QRectF(6200, y, 1800, 200), flags, parte(line));
    }
    painter.drawText(QRectF(5500, 10250, 700, 200), flags, QStringLiteral("Página"));
    painter.drawText(QRectF(6200, 10250, 500, 200), flags, QString::number(page));
    painter.drawText(QRectF(6700, 10250, 1300, 200), flags, QStringLiteral("de %1").arg(pages));
  }
  // Completes the PDF, so it must come before the time is read.
  painter.end();
  return timer.nsecsElapsed() / 1e9;
}

// Needs at least one value, which main ensures. An even count gives the upper middle one: the
// third of four.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede the application object, which picks its platform when constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
  int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  QTemporaryDir dir;
  std::vector<double> engine;
  std::vector<double> direct;
  for (int round = 0; round < rounds; ++round) {
    direct.push_back(directSeconds(pages, dir.filePath(QStringLiteral("direct.pdf"))));
    engine.push_back(engineSeconds(pages, dir.filePath(QStringLiteral("engine.pdf"))));
  }
  double engineRate = pages / median(engine);
  double directRate = pages / median(direct);
  std::printf("report_pdf: %d pages, median of %d rounds\n", pages, rounds);
  std::printf("  report engine to PDF : %8.1f pages/s\n", engineRate);
  std::printf("  QPdfWriter directly  : %8.1f pages/s (baseline)\n", directRate);
  // A ratio of rates, not times: 0.5 means the engine takes twice as long.
  std::printf("  ratio engine/baseline: %8.3f\n", engineRate / directRate);
  return 0;
}
