/*
 * Connects a report run to Qt's message boxes, the previewer and the printer. runReport() builds
 * the windows and the run as locals and takes the run through start, the modal progress loop and
 * finish, in that order. Dialogs passed by the caller replace the widget ones. Printing first
 * works out the sequence of pages and then paints them one by one as a single print document.
 * Failures travel back as a Status, and the dialogs' print() also shows them to the user.
 */
#include "kits/report/ui/report_runner.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include "kits/report/ui/progress_window.h"
#include "kits/report/ui/report_previewer.h"

namespace orvek::report {

namespace {

QMessageBox::Icon iconOf(MessageBoxText::Icon icon) {
  switch (icon) {
    case MessageBoxText::Icon::Information:
      return QMessageBox::Information;
    case MessageBoxText::Icon::Question:
      return QMessageBox::Question;
    case MessageBoxText::Icon::Warning:
      return QMessageBox::Warning;
    case MessageBoxText::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Notes whether the box was closed with Esc.
class EscapeWatcher : public QObject {
 public:
  using QObject::QObject;
  // State after the latest key or mouse press seen by the filter; the caller reads it once the box
  // has closed.
  bool escaped = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      escaped = true;
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
      // A different key or a click after Esc means that the box was answered in another way.
      escaped = false;
    }
    // The base class returns false, so the box still receives the event it was watched for.
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

Answer WidgetReportDialogs::ask(const MessageBoxText& question) {
  QMessageBox box(iconOf(question.icon), question.title, question.text, QMessageBox::NoButton, parent_);
  std::vector<QPushButton*> buttons;
  for (int index = 0; index < question.buttons.size(); ++index) {
    // The buttons share one role, so the answer is found by comparing pointers and not by role.
    buttons.push_back(box.addButton(question.buttons.at(index), QMessageBox::AcceptRole));
  }
  if (question.defaultButton >= 0 && question.defaultButton < static_cast<int>(buttons.size())) {
    box.setDefaultButton(buttons[static_cast<size_t>(question.defaultButton)]);
    // Esc gives the same button as the default one, and only byEscape tells them apart: with
    // default 1, Enter and Esc both return button 1, but Esc also sets the flag.
    box.setEscapeButton(buttons[static_cast<size_t>(question.defaultButton)]);
  }
  EscapeWatcher watcher;
  box.installEventFilter(&watcher);
  box.exec();
  Answer answer;
  answer.byEscape = watcher.escaped;
  for (size_t index = 0; index < buttons.size(); ++index) {
    if (box.clickedButton() == buttons[index]) answer.button = static_cast<int>(index);
  }
  if (!box.clickedButton()) answer.button = question.defaultButton;
  return answer;
}

void WidgetReportDialogs::notify(const MessageBoxText& notice) {
  QMessageBox box(iconOf(notice.icon), notice.title, notice.text, QMessageBox::NoButton, parent_);
  box.addButton(notice.buttons.isEmpty() ? QStringLiteral("&Ok") : notice.buttons.first(),
                QMessageBox::AcceptRole);
  box.exec();
}

std::optional<PrintJob> WidgetReportDialogs::preview(const PageList& pages, const QString& jobTitle) {
  ReportPreviewer previewer(pages, jobTitle, parent_);
  // The dialog's result code is not needed, since printJob() holds a value only after a print
  // request.
  previewer.exec();
  return previewer.printJob();
}

Status WidgetReportDialogs::print(const PageList& pages, const PrintJob& job, const QString& jobTitle) {
  QPrinter printer(QPrinter::HighResolution);
  if (!job.printerName.isEmpty()) printer.setPrinterName(job.printerName);
  printer.setDocName(jobTitle);
  // Reports an empty printer list before any painting is attempted.
  if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinterNames().isEmpty()) {
    Error error{QStringLiteral("No se pudo imprimir el reporte: "),
                QStringLiteral("no hay impresora instalada")};
    QMessageBox::warning(parent_, QStringLiteral("Sistema"), error.text());
    return error;
  }
  Status printed = printPages(pages, job, printer);
  if (!printed.ok()) QMessageBox::warning(parent_, QStringLiteral("Sistema"), printed.error().text());
  return printed;
}

Status printPages(const PageList& pages, const PrintJob& job, QPrinter& printer) {
  // The range and the copies are resolved into one list of page indexes, which the loop below
  // follows from start to end.
  std::vector<int> sequence = pages.printSequence(job.range, job.copies);
  if (sequence.empty())
    return Error{QStringLiteral("No se pudo imprimir el reporte: "),
                 QStringLiteral("no hay páginas en el rango")};
  QSizeF paper = pages.paperSize();
  bool landscape = paper.width() > paper.height();
  // QPageSize is given upright and the orientation turns it: an 11 by 8.5 inch page is passed as
  // 8.5 by 11 with Landscape. Passing it unturned would rotate it twice.
  QSizeF portrait = landscape ? paper.transposed() : paper;
  // Puts the origin at the paper's corner instead of the printable area's, to match a target that
  // spans the whole sheet.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(portrait / kUnitsPerInch, QPageSize::Inch),
                                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
  // The sequence already accounts for the copies; asking the printer for 2 as well would turn 2
  // copies into 4.
  printer.setCopyCount(1);
  QPainter painter;
  if (!painter.begin(&printer)) {
    return Error{QStringLiteral("No se pudo imprimir el reporte: "),
                 QStringLiteral("la impresora no está disponible")};
  }
  // Measured after the page layout is set, because the device size depends on paper and
  // orientation.
  QRectF target(0, 0, printer.width(), printer.height());
  for (size_t position = 0; position < sequence.size(); ++position) {
    // begin() has already opened the first page, so three entries need two newPage() calls; one
    // before the first entry would put out a blank sheet.
    if (position > 0 && !printer.newPage()) {
      painter.end();
      return Error{QStringLiteral("No se pudo imprimir el reporte: "),
                   QStringLiteral("la impresora rechazó la página")};
    }
    pages.render(sequence[position], painter, target);
  }
  // Ending the painter closes the print document, so a failure at this point is still returned as
  // an error.
  if (!painter.end()) {
    return Error{QStringLiteral("No se pudo imprimir el reporte: "),
                 QStringLiteral("la impresión no se completó")};
  }
  return {};
}

ReportOutcome runReport(Report& report, DrivingRows& rows, const ReportRequest& request,
                        ReportDialogs* dialogs, QWidget* parent) {
  WidgetReportDialogs windows(parent);
  ProgressWindow window(parent);
  // The run keeps references to the report, the rows, the dialogs and the window; the two local
  // windows are declared before it and so are destroyed after it.
  ReportRun run(report, rows, request, dialogs ? *dialogs : windows, window);
  run.start();
  // Returns at once if start() left the run stopped; finish() is called either way and delivers
  // the outcome after the progress window is out of the way.
  window.drive(run);
  return run.finish();
}

}  // namespace orvek::report
