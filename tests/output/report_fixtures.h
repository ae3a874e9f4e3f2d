#pragma once

// Reports and scripted dialogs shared by the report-run tests.

#include <deque>
#include <functional>
#include <vector>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "kits/report/report_run.h"
#include "support/test_files.h"

namespace orvek::output::test {

// A report with a title, column headings, one detail line per item and a footer
// "Página n de ?PP?". Each driving row prints `itemsPerRow` items, taking a
// progress step after each; `onItem` lets a test press keys at a given item.
class NumberedReport : public report::Report {
 public:
  explicit NumberedReport(int itemsPerRow = 30, bool pdfWriter = true)
      : itemsPerRow_(itemsPerRow), pdfWriter_(pdfWriter) {
    layout_.header = report::ReportBand(600)
                         .text(QRectF(0, 0, 7500, 250), QStringLiteral("Reporte de prueba"),
                               report::TextStyle{QStringLiteral("Arial"), 14, true})
                         .text(QRectF(0, 350, 2000, 200), QStringLiteral("Renglón"))
                         .text(QRectF(2000, 350, 4000, 200), QStringLiteral("Descripción"))
                         .line(QLineF(0, 580, 7500, 580));
    layout_.footer = report::ReportBand(250)
                         .text(QRectF(5500, 0, 600, 200), QStringLiteral("Página"))
                         .pageNumber(QRectF(6100, 0, 400, 200))
                         .text(QRectF(6500, 0, 1000, 200), QStringLiteral("de ?PP?"));
    detail_ = report::ReportBand(250)
                  .field(QRectF(0, 0, 2000, 200),
                         [this](const report::PrintContext&) { return QString::number(item_); })
                  .field(QRectF(2000, 0, 5500, 200), [this](const report::PrintContext&) {
                    return QStringLiteral("Artículo número %1").arg(item_);
                  });
  }

  QString procedureName() const override { return QStringLiteral("RepPrueba"); }
  const report::ReportLayout& layout() override { return layout_; }
  bool writesPdf() const override { return pdfWriter_; }
  bool noticeWhenStoppedWithoutOutput() const override { return noticeWhenStopped; }
  void prepare(report::ReportRun& run) override {
    if (stepsTotal > 0) run.setRecordsToProcess(stepsTotal);
  }
  void body(report::ReportRun& run, const report::DrivingRow&) override {
    ++rowsHandled;
    for (int i = 0; i < itemsPerRow_; ++i) {
      ++item_;
      run.print(detail_);
      if (onItem) onItem(item_);
      if (!run.step()) return;
    }
  }

  int item() const { return item_; }
  int rowsHandled = 0;
  int stepsTotal = 0;
  bool noticeWhenStopped = false;
  std::function<void(int item)> onItem;

 private:
  int itemsPerRow_;
  bool pdfWriter_;
  int item_ = 0;
  report::ReportLayout layout_;
  report::ReportBand detail_;
};

inline std::vector<report::DrivingRow> drivingRows(int count) {
  std::vector<report::DrivingRow> rows;
  for (int i = 0; i < count; ++i) rows.push_back(report::DrivingRow{{{QStringLiteral("SYSID"), i + 1}}, 1});
  return rows;
}

// Why page `index` does not show as the previewer must show it, or an empty
// text. The page is rendered twice: by a painter in its start state and by one
// that starts with a white pen, a white brush and a large font, as a previewer
// under a dark desktop theme starts. Both images must be the same, and the top
// `headerShare` of the page (its header) must hold dark ink.
inline QString pageInkFault(const report::PageList& pages, int index, double headerShare = 0.15) {
  const QSize size(850, 1100);
  auto rendered = [&](bool lightPainter) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (lightPainter) {
      painter.setPen(QPen(Qt::white));
      painter.setBrush(Qt::white);
      QFont large;
      large.setPixelSize(60);
      painter.setFont(large);
    }
    pages.render(index, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
  };
  const QImage plain = rendered(false);
  const QImage light = rendered(true);
  int dark = 0;
  for (int y = 0; y < size.height() * headerShare; ++y) {
    for (int x = 0; x < size.width(); ++x) dark += qGray(light.pixel(x, y)) < 96 ? 1 : 0;
  }
  if (dark < 20) return QStringLiteral("the header holds %1 dark pixels").arg(dark);
  if (plain != light) return QStringLiteral("the page changes with the painter's pen, brush or font");
  return {};
}

// Dialogs that answer from a script and record what was asked and shown.
class ScriptedDialogs : public report::ReportDialogs {
 public:
  std::deque<report::Answer> answers;
  std::vector<report::MessageBoxText> questions;
  std::vector<report::MessageBoxText> notices;
  std::vector<QStringList> previewedPages;       // texts of each previewed page
  QString firstPageInkFault;                     // pageInkFault() of the first previewed page
  std::optional<report::PrintJob> printRequest;  // what the previewer answers
  std::vector<std::vector<int>> printed;         // page sequences sent to the printer
  std::function<void()> duringPreview;

  report::Answer ask(const report::MessageBoxText& question) override {
    questions.push_back(question);
    if (answers.empty()) return report::Answer{question.defaultButton, false};
    report::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void notify(const report::MessageBoxText& notice) override { notices.push_back(notice); }
  std::optional<report::PrintJob> preview(const report::PageList& pages, const QString&) override {
    previewedPages.clear();
    for (int i = 0; i < pages.count(); ++i) previewedPages.push_back(pages.page(i).texts);
    firstPageInkFault = pages.isEmpty() ? QStringLiteral("no page") : pageInkFault(pages, 0);
    if (duringPreview) duringPreview();
    return printRequest;
  }
  Status print(const report::PageList& pages, const report::PrintJob& job, const QString&) override {
    printed.push_back(pages.printSequence(job.range, job.copies));
    return {};
  }
  bool previewed() const { return !previewedPages.empty(); }
};

// Text of a PDF file as pdftotext gives it (layout kept), pages separated by form feeds.
inline QString pdfText(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// "Key: value" lines of pdfinfo.
inline QString pdfInfo(const QString& path, const QStringList& extra = {}) {
  QProcess process;
  process.start(QStringLiteral("pdfinfo"), extra + QStringList{path});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfInfoValue(const QString& info, const QString& key) {
  for (const QString& line : info.split(QLatin1Char('\n'))) {
    if (line.startsWith(key + QLatin1Char(':'))) return line.mid(key.size() + 1).trimmed();
  }
  return QStringLiteral("<missing>");
}

}  // namespace orvek::output::test
