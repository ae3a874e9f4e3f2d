#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "kits/report/pdf_output.h"
#include "kits/report/previewer_texts.h"
#include "kits/report/report_layout.h"
#include "kits/report/report_page.h"
#include "platform/result.h"
#include "platform/window_response.h"

namespace orvek::report {

class ReportRun;

using platform::WindowResponse;

// One row of the table that drives a run (the configuration row for every report
// of this program): its fields by column name and its size as the progress counts it.
struct DrivingRow {
  QVariantMap fields;
  qint64 bytes = 1;
};

// The table that drives a run: the report's body runs once per row. Belongs to
// the thread of the run.
class DrivingRows {
 public:
  virtual ~DrivingRows() = default;
  // Name used in the read-error warning.
  virtual QString tableName() const = 0;
  // Total that the progress display starts from (the sum of the rows' `bytes`).
  virtual qint64 size() = 0;
  // Positions before the first row. A failure is warned about and the run goes on.
  virtual Status open() = 0;
  // The next row, nullopt at the end, or the read error.
  virtual Result<std::optional<DrivingRow>> next() = 0;
  virtual void close() {}
};

// Driving rows held in memory.
class FixedDrivingRows : public DrivingRows {
 public:
  explicit FixedDrivingRows(std::vector<DrivingRow> rows, QString table = QStringLiteral("sConfiguracion"))
      : rows_(std::move(rows)), table_(std::move(table)) {}
  QString tableName() const override { return table_; }
  qint64 size() override;
  Status open() override {
    position_ = 0;
    return {};
  }
  Result<std::optional<DrivingRow>> next() override;

 private:
  std::vector<DrivingRow> rows_;
  QString table_;
  size_t position_ = 0;
};

// What a report contributes to the common run: its layout, its preparation and
// its body. The run calls it on the run's thread.
class Report {
 public:
  virtual ~Report() = default;
  // The procedure name: the print job's title when the layout has none.
  virtual QString procedureName() const = 0;
  // The report's layout; asked once, when the first driving row has been read, and
  // kept by the run until it ends.
  virtual const ReportLayout& layout() = 0;
  // True for reports that can write their pages to a PDF file instead of previewing.
  virtual bool writesPdf() const { return false; }
  // True when a run stopped without output ends with the "nothing to preview"
  // notice even after its layout was opened (the reports of the tariff consultation).
  virtual bool noticeWhenStoppedWithoutOutput() const { return false; }
  // True when a PDF run that ends without pages says "nothing to print"
  // (NothingToPrntTitle/Text) instead of "nothing to preview".
  virtual bool pdfNoticeIsNothingToPrint() const { return false; }
  // The report's own texts for the previewer texts (user line and preview question).
  virtual ReportOwnTexts reportTexts() const { return {}; }
  // Preparation before the progress window opens (for example a count that sets
  // the number of progress steps).
  virtual void prepare(ReportRun& run) { (void)run; }
  // The layout was opened on the first driving row: the report sets its own values.
  virtual void layoutOpened(ReportRun& run, const DrivingRow& row) {
    (void)run;
    (void)row;
  }
  // Prints what the report prints for one driving row. It takes progress steps with
  // ReportRun::step() and stops as soon as a step returns false.
  virtual void body(ReportRun& run, const DrivingRow& row) = 0;
  // The run has closed (after its output, or abandoned): the report releases what
  // it took for the run.
  virtual void closed() {}
};

// Where the finished pages go. A report that cannot write a PDF ignores a PDF
// request and previews.
struct ReportRequest {
  enum class Destination { Preview, Pdf };
  Destination destination = Destination::Preview;
  QString pdfFile;       // full path of the PDF file (Destination::Pdf)
  QString emailSubject;  // what the caller mails the file with, if it does
  QString emailTo;
  PdfMetadata pdfMetadata;
  // INI file of the previewer texts; relative names are looked up in the working folder.
  QString textsFile = PreviewerTexts::iniFileName();

  static ReportRequest preview() { return {}; }
  static ReportRequest pdf(const QString& file, const QString& subject = {}, const QString& to = {}) {
    ReportRequest request;
    request.destination = Destination::Pdf;
    request.pdfFile = file;
    request.emailSubject = subject;
    request.emailTo = to;
    return request;
  }
};

// A question or notice in a message box.
struct MessageBoxText {
  enum class Icon { None, Information, Question, Warning };
  Icon icon = Icon::None;
  QString title;
  QString text;           // "|" already turned into line breaks
  QStringList buttons;    // "&" marks access keys
  int defaultButton = 0;  // index into buttons
};

// The answer to a question: the index of the button and whether the box was
// closed with the Esc key.
struct Answer {
  int button = 0;
  bool byEscape = false;
};

// What the user asked the previewer to print (pages 1-based, inclusive).
struct PrintJob {
  PageRange range;
  int copies = 1;
  QString printerName;  // empty = default printer
};

// Message boxes, previewer and printer of a run; windows in the program, scripted
// in tests.
class ReportDialogs {
 public:
  virtual ~ReportDialogs() = default;
  virtual Answer ask(const MessageBoxText& question) = 0;
  virtual void notify(const MessageBoxText& notice) = 0;
  // Shows the pages; returns the print request, or nullopt when the user closed
  // the previewer without printing.
  virtual std::optional<PrintJob> preview(const PageList& pages, const QString& jobTitle) = 0;
  virtual Status print(const PageList& pages, const PrintJob& job, const QString& jobTitle) = 0;
};

// What the progress window shows.
struct ProgressState {
  QString caption;
  int percent = 0;
  QString percentText;
  QString userText;
  // False when the report hides the Cancel button (Esc still asks).
  bool cancelShown = true;
};

// The progress window of a run, seen from the run.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // Called only when something shown changed.
  virtual void progressChanged(const ProgressState& state) = 0;
  // Lets waiting input reach the run (Cancel, Esc, the letter Q).
  virtual void processPendingInput() = 0;
};

// What a run ended with, for its caller.
struct ReportOutcome {
  // Completed when the pages were printed or written to the PDF file.
  WindowResponse response = WindowResponse::Cancelled;
  bool completed = false;  // every driving row was handled
  bool partial = false;    // the user previewed what was built before a cancel
  bool abandoned = false;  // stopped with the letter Q: no output, no message
  int pageCount = 0;
  bool previewed = false;
  bool printed = false;
  bool pdfWritten = false;
  std::optional<Error> outputError;  // the PDF file or the printout failed
};

// One run of a report: loads the texts, drives the body from the driving rows in
// cycles, handles Cancel, Esc and Q, collects the pages and sends them to the
// previewer, the printer or a PDF file. The caller (the progress window) calls
// start(), windowOpened(), timer() until running() is false, and finish(); input
// arrives through cancelPressed() and keyPressed(). Belongs to one thread.
class ReportRun {
 public:
  static constexpr int kRecordsPerCycle = 25;

  ReportRun(Report& report, DrivingRows& rows, ReportRequest request, ReportDialogs& dialogs,
            ProgressDisplay& display);
  ~ReportRun();
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // Start of a run: texts, working folder, preparation; the progress window shows next.
  void start();
  // The progress window is open: the driving table is opened and its first row read.
  void windowOpened();
  // One timer event: up to records-per-cycle driving rows.
  void timer();
  // The Cancel button (or Esc).
  void cancelPressed(bool byEscape = false);
  // A key reached the progress window (Qt::Key). Esc presses Cancel; Q while the
  // body builds abandons the run.
  void keyPressed(int key);
  // False once the window must close: rows exhausted, stopped or abandoned.
  bool running() const { return running_; }
  // Output and closing; returns what the caller learns.
  ReportOutcome finish();

  // For the report's body.
  // Prints a detail band.
  void print(const ReportBand& band);
  // A progress step: lets waiting input in, counts one step, redraws when the whole
  // percentage changed. False when the body must stop (abandoned or stopped).
  bool step();
  void setRecordsToProcess(qint64 total);
  // Starts the thermometer again at 0 with `total` steps as its upper end.
  void restartProgress(qint64 total);
  void setCaption(const QString& caption);
  // Shows or hides the progress window's Cancel button; Esc asks either way.
  void setCancelShown(bool shown);
  // The key (Qt::Key) that reached the progress window since the last call, if
  // any: a body that reacts to keys of its own reads it after a progress step.
  std::optional<int> takeKey();
  // Asks a question of the report's own through the run's dialogs.
  Answer ask(const MessageBoxText& question);
  // Abandons the run as the letter Q does: no output and no message.
  void abandon();
  // A message of the report's own (no title unless given).
  void showMessage(const QString& text, const QString& title = {});
  const PreviewerTexts& texts() const { return texts_; }
  const ReportRequest& request() const { return request_; }
  // True when the pages go to a PDF file instead of the previewer.
  bool producesPdf() const;
  ReportWriter* writer() { return writer_.get(); }
  const ProgressState& progress() const { return progress_; }
  int recordsPerCycle() const { return recordsPerCycle_; }

 private:
  void readRow();
  void openLayout();
  void stop(bool completed);
  void setPercent(qint64 processed, bool drivingRows);
  void showProgress();
  void closeRun();
  void notice(const QString& title, const QString& text, MessageBoxText::Icon icon);

  Report& report_;
  DrivingRows& rows_;
  ReportRequest request_;
  ReportDialogs& dialogs_;
  ProgressDisplay& display_;
  PreviewerTexts texts_;
  ProgressState progress_;
  ProgressState shown_;

  bool running_ = false;
  bool completed_ = false;
  bool partial_ = false;
  bool abandoned_ = false;
  bool layoutOpened_ = false;
  bool inBody_ = false;
  bool asking_ = false;
  bool lastKeyEscape_ = false;
  bool closed_ = false;
  std::optional<int> key_;
  int recordsPerCycle_ = kRecordsPerCycle;
  qint64 recordsToProcess_ = 0;
  qint64 recordsProcessed_ = 0;
  int percent_ = 0;
  QString savedFolder_;
  std::optional<DrivingRow> row_;
  const ReportLayout* layout_ = nullptr;
  std::unique_ptr<ReportWriter> writer_;
};

}  // namespace orvek::report
