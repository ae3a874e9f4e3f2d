/*
 * Takes a report from its driving rows to a preview, a printer or a PDF file. start() sets up
 * texts and progress, windowOpened() reads the first row and opens the layout, repeated timer()
 * calls build the body, and finish() outputs the pages and closes the run. One row is read ahead
 * into row_, so the end of the rows is known before the next body call. running_ is the shared
 * stop signal: the end of the rows, a read error, a confirmed cancel or abandon() clears it, and
 * finish() then decides by completed_, partial_ and abandoned_.
 */
#include "kits/report/report_run.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvek::report {

// Sums the same bytes that readRow() adds for each row: rows of 30, 50 and 20 bytes show 30, 80
// and 100 percent as they are read, if the report leaves the progress alone.
qint64 FixedDrivingRows::size() {
  qint64 total = 0;
  for (const DrivingRow& row : rows_) total += row.bytes;
  return total;
}

Result<std::optional<DrivingRow>> FixedDrivingRows::next() {
  // An empty optional inside a successful result means the end of the rows, not an error; asking
  // again gives the same answer.
  if (position_ >= rows_.size()) return std::optional<DrivingRow>();
  return std::optional<DrivingRow>(rows_[position_++]);
}

namespace {

// Folders compare as the file system compares names: without regard to case on
// Windows, exactly elsewhere; trailing blanks never count.
bool sameFolder(QString a, QString b) {
  while (a.endsWith(QLatin1Char(' '))) a.chop(1);
  while (b.endsWith(QLatin1Char(' '))) b.chop(1);
#ifdef Q_OS_WIN
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
#else
  return QDir::cleanPath(a) == QDir::cleanPath(b);
#endif
}

}  // namespace

ReportRun::ReportRun(Report& report, DrivingRows& rows, ReportRequest request, ReportDialogs& dialogs,
                     ProgressDisplay& display)
    : report_(report), rows_(rows), request_(std::move(request)), dialogs_(dialogs), display_(display) {}

ReportRun::~ReportRun() {
  // Covers a run that was started but never finished; without start() the saved folder is empty
  // and there is nothing to close.
  if (!closed_ && !savedFolder_.isEmpty()) closeRun();
}

bool ReportRun::producesPdf() const {
  // Both must hold: a PDF request to a report that writes none goes to the preview instead.
  return report_.writesPdf() && request_.destination == ReportRequest::Destination::Pdf;
}

void ReportRun::start() {
  texts_ = PreviewerTexts::load(request_.textsFile, report_.reportTexts());
  savedFolder_ = QDir::currentPath();
  // A caller that mails the file must never find the file of an earlier run.
  if (producesPdf() && !request_.pdfFile.isEmpty() && QFileInfo(request_.pdfFile).isFile()) {
    QFile::remove(request_.pdfFile);
  }
  completed_ = false;
  recordsToProcess_ = rows_.size();
  recordsPerCycle_ = kRecordsPerCycle;
  recordsProcessed_ = 0;
  percent_ = 0;
  // Called after the defaults above, so a total that the report sets here stands, and before
  // running_ is set, so step() still answers false.
  report_.prepare(*this);
  progress_.caption = producesPdf() ? texts_.progWinTitlePrnt : texts_.progWinTitlePrvw;
  progress_.percent = 0;
  progress_.percentText = texts_.progWinPctText;
  progress_.userText = texts_.progWinUsrText;
  running_ = true;
  showProgress();
}

void ReportRun::notice(const QString& title, const QString& text, MessageBoxText::Icon icon) {
  MessageBoxText box;
  box.icon = icon;
  box.title = title;
  box.text = messageText(text);
  box.buttons = buttonLabels(texts_.buttonOk);
  dialogs_.notify(box);
}

// A failed open is only a warning, and reading goes on. The layout is opened once a first row
// exists, so a run without rows has no writer and ends as not completed.
void ReportRun::windowOpened() {
  if (!running_) return;
  Status opened = rows_.open();
  if (!opened.ok()) {
    notice(QStringLiteral("View Open Error"),
           QStringLiteral("Error: (") + opened.error().text() + QStringLiteral(") attempting to open the ") +
               QStringLiteral("current VIEW. Filter and Range Limits ignored."),
           MessageBoxText::Icon::Warning);
  }
  readRow();
  if (running_ && !layoutOpened_) openLayout();
}

void ReportRun::readRow() {
  Result<std::optional<DrivingRow>> row = rows_.next();
  if (!row.ok()) {
    notice(QStringLiteral("Record Retrieval Error"),
           QStringLiteral("Error: (") + row.error().text() + QStringLiteral(") attempting to access a ") +
               QStringLiteral("record from the ") + rows_.tableName() +
               QStringLiteral(" file.  Returning to ") + QStringLiteral("previous window."),
           MessageBoxText::Icon::Warning);
    row_.reset();
    stop(false);
    return;
  }
  if (!row->has_value()) {
    row_.reset();
    // The rows are exhausted: a run that has built from at least one row is complete.
    stop(layoutOpened_);
    return;
  }
  row_ = std::move(**row);
  setPercent(recordsProcessed_ + row_->bytes, true);
}

void ReportRun::openLayout() {
  layout_ = &report_.layout();
  // The writer keeps a reference to the layout, which therefore has to outlive it; closeRun()
  // drops the writer before it tells the report.
  writer_ = std::make_unique<ReportWriter>(*layout_);
  layoutOpened_ = true;
  report_.layoutOpened(*this, *row_);
}

// Handles at most recordsPerCycle_ rows per call, so that the caller regains control between
// batches.
void ReportRun::timer() {
  for (int handled = 0; running_ && row_ && handled < recordsPerCycle_; ++handled) {
    inBody_ = true;
    report_.body(*this, *row_);
    inBody_ = false;
    // The body may have been cancelled through step(). Reading on could reach the end of the rows,
    // and stop(true) would then turn the cancelled run into a completed one.
    if (!running_) break;
    readRow();
  }
}

void ReportRun::stop(bool completed) {
  completed_ = completed;
  running_ = false;
}

void ReportRun::cancelPressed(bool byEscape) {
  // asking_ keeps a second press from opening another question while one is open.
  if (!running_ || asking_) return;
  lastKeyEscape_ = byEscape;
  asking_ = true;
  MessageBoxText question;
  question.icon = MessageBoxText::Icon::Question;
  question.title = texts_.cancelAreYouSureTitle;
  question.text = messageText(texts_.cancelAreYouSureText);
  question.buttons = buttonLabels(texts_.buttonYesNo);
  question.defaultButton = 1;
  Answer sure = dialogs_.ask(question);
  lastKeyEscape_ = sure.byEscape;
  if (sure.button == 0 && running_) {
    // Stays at one row per timer call even if the user then chooses to go on with the run.
    recordsPerCycle_ = 1;
    // The open page counts too: two finished pages and one begun make 3.
    int built = writer_ ? writer_->pages().count() + (writer_->pageOpen() ? 1 : 0) : 0;
    if (built > 0) {
      MessageBoxText partial;
      partial.icon = MessageBoxText::Icon::Question;
      partial.title = texts_.cancelPrvwPartialTitle;
      partial.text = messageText(texts_.cancelPrvwPartialText);
      partial.buttons = buttonLabels(texts_.buttonYesNoIgnore);
      partial.defaultButton = 1;
      Answer answer = dialogs_.ask(partial);
      lastKeyEscape_ = answer.byEscape;
      if (answer.button == 0) {
        // The pages built so far are still output, but finish() reports the run as partial, not
        // completed.
        partial_ = true;
        stop(true);
      } else if (answer.button == 1) {
        stop(false);
      }
    } else {
      stop(false);
    }
  }
  asking_ = false;
}

void ReportRun::keyPressed(int key) {
  if (key == Qt::Key_Escape) {
    cancelPressed(true);
    return;
  }
  lastKeyEscape_ = false;
  key_ = key;
  if (key == Qt::Key_Q && inBody_ && running_) abandon();
}

// Hands out a key once and forgets it; a newer key replaces one not yet taken, and Escape is not
// kept here.
std::optional<int> ReportRun::takeKey() { return std::exchange(key_, std::nullopt); }

Answer ReportRun::ask(const MessageBoxText& question) { return dialogs_.ask(question); }

void ReportRun::abandon() {
  abandoned_ = true;
  running_ = false;
}

void ReportRun::print(const ReportBand& band) {
  // After abandon() the current body call still runs to its end, so its remaining bands are
  // dropped here.
  if (abandoned_ || !writer_) return;
  writer_->print(band);
}

bool ReportRun::step() {
  if (!running_) return false;
  display_.processPendingInput();
  // Pending input can cancel or abandon the run, hence the second test; a false result tells the
  // report to leave its loop.
  if (!running_) return false;
  if (percent_ < 100)
    setPercent(recordsProcessed_ + 1, false);
  else
    ++recordsProcessed_;
  return true;
}

void ReportRun::setRecordsToProcess(qint64 total) { recordsToProcess_ = total; }

// Gives a phase of the report its own scale: with a total of 200, fifty calls of step() show 25
// percent.
void ReportRun::restartProgress(qint64 total) {
  recordsToProcess_ = total;
  recordsProcessed_ = 0;
  percent_ = 0;
  progress_.percent = 0;
  showProgress();
}

void ReportRun::setCaption(const QString& caption) {
  progress_.caption = caption;
  showProgress();
}

void ReportRun::setCancelShown(bool shown) {
  progress_.cancelShown = shown;
  showProgress();
}

void ReportRun::showMessage(const QString& text, const QString& title) {
  notice(title, text, MessageBoxText::Icon::None);
}

void ReportRun::setPercent(qint64 processed, bool drivingRows) {
  recordsProcessed_ = processed;
  int percent = 100;
  if (recordsToProcess_ > 0)
    percent = static_cast<int>(std::min<qint64>(100, processed * 100 / recordsToProcess_));
  if (percent == percent_) return;
  percent_ = percent;
  progress_.percent = percent;
  progress_.percentText = drivingRows ? QStringLiteral("%1").arg(percent, 3) + texts_.progWinPctText
                                      : QString::number(percent) + QStringLiteral("% Completo");
  showProgress();
}

void ReportRun::showProgress() {
  // Compares with what was last shown, so setters may call this freely without redrawing an
  // unchanged window.
  if (progress_.caption == shown_.caption && progress_.percent == shown_.percent &&
      progress_.percentText == shown_.percentText && progress_.userText == shown_.userText &&
      progress_.cancelShown == shown_.cancelShown) {
    return;
  }
  shown_ = progress_;
  display_.progressChanged(progress_);
}

ReportOutcome ReportRun::finish() {
  ReportOutcome outcome;
  if (closed_) return outcome;
  running_ = false;
  outcome.completed = completed_ && !partial_;
  outcome.partial = partial_;
  outcome.abandoned = abandoned_;
  // An abandoned run closes without output or notice, even if pages were built.
  if (abandoned_) {
    closeRun();
    return outcome;
  }
  // Escape as the last key suppresses the output of a completed run, but not of a partial one the
  // user asked for.
  if ((completed_ && !lastKeyEscape_) || partial_) {
    PageList pages = writer_ ? writer_->takePages() : PageList();
    outcome.pageCount = pages.count();
    if (!pages.isEmpty()) {
      // The page count is final only now, and the placeholders must be filled before the preview
      // or the PDF shows them.
      if (layoutOpened_) pages.assignPageOfPages();
      // Having pages implies a writer, and with it a layout, so layout_ is set here.
      QString jobTitle = layout_->jobTitle.isEmpty() ? report_.procedureName() : layout_->jobTitle;
      if (producesPdf()) {
        Status written = writePdf(pages, layout_->page, request_.pdfFile, request_.pdfMetadata);
        outcome.pdfWritten = written.ok();
        if (!written.ok()) outcome.outputError = written.error();
      } else {
        outcome.previewed = true;
        // Printing follows only when the preview returns a job.
        if (std::optional<PrintJob> job = dialogs_.preview(pages, jobTitle)) {
          Status printed = dialogs_.print(pages, *job, jobTitle);
          outcome.printed = printed.ok();
          if (!printed.ok()) outcome.outputError = printed.error();
        }
      }
    } else if (producesPdf() && report_.pdfNoticeIsNothingToPrint()) {
      notice(texts_.nothingToPrntTitle, texts_.nothingToPrntText, MessageBoxText::Icon::Warning);
    } else {
      notice(texts_.nothingToPrvwTitle, texts_.nothingToPrvwText, MessageBoxText::Icon::Warning);
    }
  } else if (!layoutOpened_ || report_.noticeWhenStoppedWithoutOutput()) {
    notice(texts_.nothingToPrvwTitle, texts_.nothingToPrvwText, MessageBoxText::Icon::Warning);
  }
  // A report that was previewed but not printed answers Cancelled.
  outcome.response =
      (outcome.printed || outcome.pdfWritten) ? WindowResponse::Completed : WindowResponse::Cancelled;
  closeRun();
  return outcome;
}

void ReportRun::closeRun() {
  if (closed_) return;
  // Set first, so that a later finish() or the destructor does not close the run twice.
  closed_ = true;
  running_ = false;
  rows_.close();
  writer_.reset();
  report_.closed();
  if (!savedFolder_.isEmpty() && !sameFolder(QDir::currentPath(), savedFolder_))
    QDir::setCurrent(savedFolder_);
}

}  // namespace orvek::report
