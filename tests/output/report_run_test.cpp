/*
 * Exercises a report run from start to outcome, with scripted message boxes and a fake progress
 * display in place of windows. A run goes through start, windowOpened, repeated timer calls while
 * it is running, and finish, which returns the outcome. User input is planted from the report's
 * item callback and delivered when the run next lets input in, so a test can stop at an exact
 * item. The last test covers the previewer texts by themselves: defaults, length limits and which
 * source wins.
 */
#include "kits/report/report_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kits/report/previewer_texts.h"
#include "report_fixtures.h"
#include "support/test_files.h"

namespace orvek::output {
namespace {

using test::NumberedReport;
using test::ScriptedDialogs;

// The progress window as the run sees it: records what is shown and delivers
// input that a test queued for the next moment the run lets input in.
class FakeDisplay : public report::ProgressDisplay {
 public:
  std::vector<report::ProgressState> shown;
  std::function<void()> pendingInput;
  void progressChanged(const report::ProgressState& state) override { shown.push_back(state); }
  void processPendingInput() override {
    // The input is taken out before it is called, so it is delivered once, and an input that leads
    // back here finds nothing left to run.
    if (auto input = std::exchange(pendingInput, nullptr)) input();
  }
};

// Drives a run as the progress window does.
report::ReportOutcome drive(report::ReportRun& run) {
  // finish comes once running() turns false, whether the rows ran out or the user stopped the run,
  // and it produces the outcome that the tests inspect.
  run.start();
  run.windowOpened();
  while (run.running()) run.timer();
  return run.finish();
}

// Four driving rows of 30 items; 36 items fit on a page, so 4 pages in all.
constexpr int kRows = 4;

enum class Input { None, Cancel, Escape, Q };

// One way of interrupting the run and what must follow. The answers are used in the order the
// questions appear, and the counts are compared with what the scripted dialogs recorded.
struct CancelCase {
  const char* name;
  Input input;
  // Item after which the input is queued. Items are numbered from 1 through all rows, so 0 matches
  // none of them.
  int atItem;
  std::vector<report::Answer> answers;
  bool tariffReport;  // ends a stopped run with the notice
  int questions;
  int previewedPages;  // 0 = no previewer
  int notices;
  bool abandoned;
  // Last item number reached: 120 when all four rows of 30 are handled, 40 when the run stops
  // right at item 40.
  int itemsBuilt;
};

class ReportRunCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(ReportRunCancel, AnswersDecideWhatIsPreviewed) {
  const CancelCase& c = GetParam();
  QString folder = QDir::currentPath();
  NumberedReport report(30);
  report.noticeWhenStopped = c.tariffReport;
  test::ScriptedDialogs dialogs;
  dialogs.answers.assign(c.answers.begin(), c.answers.end());
  FakeDisplay display;
  report::FixedDrivingRows rows(test::drivingRows(kRows));
  report::ReportRun run(report, rows, report::ReportRequest::preview(), dialogs, display);
  // The callback is set after the run is constructed because it has to reach the run. It queues
  // the input instead of calling the run directly, so the key or button arrives through
  // processPendingInput and not in the middle of building an item.
  report.onItem = [&](int item) {
    if (item != c.atItem) return;
    display.pendingInput = [&] {
      if (c.input == Input::Cancel) run.cancelPressed();
      if (c.input == Input::Escape) run.keyPressed(Qt::Key_Escape);
      if (c.input == Input::Q) run.keyPressed(Qt::Key_Q);
    };
  };
  report::ReportOutcome outcome = drive(run);

  EXPECT_EQ(static_cast<int>(dialogs.questions.size()), c.questions);
  EXPECT_EQ(static_cast<int>(dialogs.previewedPages.size()), c.previewedPages);
  EXPECT_EQ(static_cast<int>(dialogs.notices.size()), c.notices);
  EXPECT_EQ(outcome.abandoned, c.abandoned);
  EXPECT_EQ(report.item(), c.itemsBuilt);
  // Closing the previewer without printing counts as Cancelled too, so even the run that completes
  // expects it. Completed appears in the print and PDF tests below.
  EXPECT_EQ(outcome.response, platform::WindowResponse::Cancelled);
  EXPECT_EQ(QDir::currentPath(), folder);
  if (!dialogs.questions.empty()) {
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Question"));
    EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("Are you sure you want to CANCEL this Report?"));
    EXPECT_EQ(dialogs.questions[0].buttons, (QStringList{"&Yes", "&No"}));
    // Button numbers start at 0, so 1 makes No the default, here and in the second question.
    EXPECT_EQ(dialogs.questions[0].defaultButton, 1);
  }
  if (dialogs.questions.size() > 1) {
    EXPECT_EQ(dialogs.questions[1].text,
              QStringLiteral("Report Cancellation Requested!\n\nPreview Report generated so far?"));
    EXPECT_EQ(dialogs.questions[1].buttons, (QStringList{"&Yes", "&No", "&Ignore"}));
    EXPECT_EQ(dialogs.questions[1].defaultButton, 1);
  }
  for (const report::MessageBoxText& notice : dialogs.notices) {
    EXPECT_EQ(notice.title, QStringLiteral("NOTE..."));
    EXPECT_EQ(notice.text, QStringLiteral("Nothing to Preview."));
    EXPECT_EQ(notice.buttons, QStringList{"&Ok"});
  }
  if (c.previewedPages > 0) {
    // Every previewed page ends with its page-of-pages footer.
    for (int i = 0; i < c.previewedPages; ++i) {
      // The last three texts of a page are its footer. The total is that of the previewed pages,
      // not of the full report: after a stop at item 40, page 2 ends with "Página", "2", "de 2".
      EXPECT_EQ(
          dialogs.previewedPages[i].mid(dialogs.previewedPages[i].size() - 3),
          (QStringList{"Página", QString::number(i + 1), QStringLiteral("de %1").arg(c.previewedPages)}));
    }
  }
}

// The first member is the index of the chosen button in Yes, No, Ignore order. The second marks a
// box left with Escape, which one case below tells apart from a clicked No.
const report::Answer kYes{0, false};
const report::Answer kNo{1, false};
const report::Answer kIgnore{2, false};

// At 36 items a page, stopping at item 40 leaves one full page and one with 4 items, hence 2
// previewed pages, while 120 items fill 3 pages and put 12 on a fourth. No to the first question
// and Ignore to the second both let the run go on to 120. An answer given with Escape also lets it
// finish, but the finished report is not previewed. Q asks nothing and shows nothing, even for the
// report that otherwise ends with a notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRunCancel,
    ::testing::Values(
        CancelCase{"Completes", Input::None, 0, {}, false, 0, 4, 0, false, 120},
        CancelCase{"CancelNoGoesOn", Input::Cancel, 40, {kNo}, false, 1, 4, 0, false, 120},
        CancelCase{"CancelYesYesPreviewsPartial", Input::Cancel, 40, {kYes, kYes}, false, 2, 2, 0, false, 40},
        CancelCase{"CancelYesNoStops", Input::Cancel, 40, {kYes, kNo}, false, 2, 0, 0, false, 40},
        CancelCase{"CancelYesNoTariffReportNotes", Input::Cancel, 40, {kYes, kNo}, true, 2, 0, 1, false, 40},
        CancelCase{"CancelYesIgnoreGoesOn", Input::Cancel, 40, {kYes, kIgnore}, false, 2, 4, 0, false, 120},
        CancelCase{"EscapeIsCancel", Input::Escape, 40, {kYes, kYes}, false, 2, 2, 0, false, 40},
        CancelCase{"EscapeAnsweredWithEscapeShowsNoPreviewer",
                   Input::Escape,
                   40,
                   {report::Answer{1, true}},
                   false,
                   1,
                   0,
                   0,
                   false,
                   120},
        CancelCase{"QAbandonsSilently", Input::Q, 40, {}, false, 0, 0, 0, true, 40},
        CancelCase{"QAbandonsSilentlyTariffReport", Input::Q, 40, {}, true, 0, 0, 0, true, 40}),
    [](const ::testing::TestParamInfo<CancelCase>& paramInfo) { return std::string(paramInfo.param.name); });

class ReportRunTest : public ::testing::Test {
 protected:
  // The dialogs and display are shared by the runs of one test, so what they record adds up until
  // the test resets it. The run itself lives only for this call; tests that send it input build
  // their own.
  report::ReportOutcome run(report::Report& report, report::DrivingRows& rows,
                            const report::ReportRequest& request = report::ReportRequest::preview()) {
    report::ReportRun reportRun(report, rows, request, dialogs_, display_);
    return drive(reportRun);
  }
  ScriptedDialogs dialogs_;
  FakeDisplay display_;
  QTemporaryDir dir_;
};

TEST_F(ReportRunTest, CancelIgnoreHandlesOneDrivingRowPerTimerEvent) {
  NumberedReport report(1);
  report::FixedDrivingRows rows(test::drivingRows(100));
  report::ReportRun reportRun(report, rows, report::ReportRequest::preview(), dialogs_, display_);
  reportRun.start();
  reportRun.windowOpened();
  reportRun.timer();
  // Opening the window handles no row; the first timer event handles a whole cycle of
  // kRecordsPerCycle rows.
  EXPECT_EQ(report.rowsHandled, report::ReportRun::kRecordsPerCycle);
  // Yes then Ignore resumes the run, but from then on at one row per timer event, so the count
  // must grow by exactly 1.
  dialogs_.answers = {kYes, kIgnore};
  reportRun.cancelPressed();
  EXPECT_TRUE(reportRun.running());
  reportRun.timer();
  EXPECT_EQ(report.rowsHandled, report::ReportRun::kRecordsPerCycle + 1);
  while (reportRun.running()) reportRun.timer();
  reportRun.finish();
  EXPECT_EQ(report.rowsHandled, 100);
  // 100 rows of one item fill two pages of 36 and leave 28 for a third.
  EXPECT_EQ(dialogs_.previewedPages.size(), 3u);
}

TEST_F(ReportRunTest, CancelBeforeAnyPageAsksOnceAndStops) {
  NumberedReport report(30);
  report::FixedDrivingRows rows(test::drivingRows(2));
  report::ReportRun reportRun(report, rows, report::ReportRequest::preview(), dialogs_, display_);
  reportRun.start();
  reportRun.windowOpened();
  // One answer is enough: with no page built there is nothing to offer for preview, so the second
  // question is left out and the run stops at once.
  dialogs_.answers = {kYes};
  reportRun.cancelPressed();
  EXPECT_FALSE(reportRun.running());
  reportRun.finish();
  EXPECT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_FALSE(dialogs_.previewed());
  EXPECT_EQ(report.rowsHandled, 0);
}

TEST_F(ReportRunTest, NothingBuiltEndsWithTheNotice) {
  struct Case {
    const char* name;
    int rows;
    int items;
  };
  // Two ways to end up without a page: no row at all, or a row whose body prints nothing. In both
  // the page count stays 0 and the notice takes the previewer's place.
  for (const Case& c : {Case{"no driving row", 0, 30}, Case{"body prints nothing", 1, 0}}) {
    ScriptedDialogs dialogs;
    NumberedReport report(c.items);
    report::FixedDrivingRows rows(test::drivingRows(c.rows));
    report::ReportRun reportRun(report, rows, report::ReportRequest::preview(), dialogs, display_);
    report::ReportOutcome outcome = drive(reportRun);
    ASSERT_EQ(dialogs.notices.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.notices[0].text, QStringLiteral("Nothing to Preview.")) << c.name;
    EXPECT_EQ(dialogs.notices[0].icon, report::MessageBoxText::Icon::Warning);
    EXPECT_FALSE(dialogs.previewed()) << c.name;
    EXPECT_EQ(outcome.pageCount, 0) << c.name;
  }
}

// Driving rows that fail as the test says.
class FailingRows : public report::DrivingRows {
 public:
  bool failOpen = false;
  bool failRead = false;
  int rows = 1;
  QString tableName() const override { return QStringLiteral("sConfiguracion"); }
  qint64 size() override { return rows; }
  Status open() override {
    if (failOpen) return Error{QString(), QStringLiteral("sin conexión")};
    return {};
  }
  // An error means the read failed, an empty optional means the end of the table. With rows at 1,
  // the first call sees 0 < 1 and returns a row, the second finds 1 < 1 false and returns the end.
  Result<std::optional<report::DrivingRow>> next() override {
    if (failRead) return Error{QString(), QStringLiteral("tabla dañada")};
    if (read_++ < rows) return std::optional<report::DrivingRow>(report::DrivingRow{});
    return std::optional<report::DrivingRow>();
  }

 private:
  // Counts the reads and is not reset by open(), so one object serves one run.
  int read_ = 0;
};

TEST_F(ReportRunTest, DrivingTableFailuresAreWarned) {
  NumberedReport report(10);
  FailingRows openFails;
  openFails.failOpen = true;
  // Only open() fails here; next() still returns its one row, whose 10 items make the single page
  // expected below.
  run(report, openFails);
  ASSERT_EQ(dialogs_.notices.size(), 1u);
  EXPECT_EQ(dialogs_.notices[0].title, QStringLiteral("View Open Error"));
  EXPECT_EQ(
      dialogs_.notices[0].text,
      QStringLiteral(
          "Error: (sin conexión) attempting to open the current VIEW. Filter and Range Limits ignored."));
  EXPECT_EQ(dialogs_.previewedPages.size(), 1u) << "the run goes on after the open warning";

  // Clears the first run's notice and page, so the counts below belong to the second run alone.
  dialogs_ = ScriptedDialogs{};
  NumberedReport second(10);
  FailingRows readFails;
  readFails.failRead = true;
  run(second, readFails);
  // The read fails before any row was handled, so its warning is followed by the notice for an
  // empty report.
  ASSERT_EQ(dialogs_.notices.size(), 2u);
  EXPECT_EQ(dialogs_.notices[0].title, QStringLiteral("Record Retrieval Error"));
  EXPECT_EQ(
      dialogs_.notices[0].text,
      QStringLiteral("Error: (tabla dañada) attempting to access a record from the sConfiguracion file.  "
                     "Returning to previous window."));
  EXPECT_EQ(dialogs_.notices[1].text, QStringLiteral("Nothing to Preview."));
  EXPECT_FALSE(dialogs_.previewed());
}

TEST_F(ReportRunTest, PrintingFromThePreviewerSendsRangeAndCopies) {
  NumberedReport report(30);
  report::FixedDrivingRows rows(test::drivingRows(kRows));
  dialogs_.printRequest = report::PrintJob{report::PageRange{2, 3}, 2, QString()};
  report::ReportOutcome outcome = run(report, rows);
  ASSERT_EQ(dialogs_.printed.size(), 1u);
  // Printed pages are indexes from 0: the range 2 to 3 becomes 1, 2, and the two copies follow
  // each other as whole sets instead of repeating each page.
  EXPECT_EQ(dialogs_.printed[0], (std::vector<int>{1, 2, 1, 2}));
  EXPECT_TRUE(outcome.printed);
  EXPECT_EQ(outcome.response, platform::WindowResponse::Completed);
}

TEST_F(ReportRunTest, WorkingFolderIsRestoredAfterThePreviewerChangedIt) {
  QString folder = QDir::currentPath();
  NumberedReport report(5);
  report::FixedDrivingRows rows(test::drivingRows(1));
  // The working folder belongs to the whole process, so a change made while the previewer is open
  // would outlast it if the run did not put the old one back.
  dialogs_.duringPreview = [&] { QDir::setCurrent(dir_.path()); };
  run(report, rows);
  EXPECT_TRUE(dialogs_.previewed());
  EXPECT_EQ(QDir::currentPath(), folder);
}

TEST_F(ReportRunTest, PdfRequestWritesTheFileWithoutPreviewer) {
  QString path = dir_.filePath(QStringLiteral("PDFs/01012001.pdf"));
  // The folder has to be there first: a PDF path in a missing folder makes the write fail, as the
  // no-existe test below shows.
  ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("PDFs"))));
  NumberedReport report(30);
  report::FixedDrivingRows rows(test::drivingRows(kRows));
  report::ReportOutcome outcome =
      run(report, rows, report::ReportRequest::pdf(path, QStringLiteral("Fraccion: 0101.20.01")));
  EXPECT_TRUE(outcome.pdfWritten);
  EXPECT_EQ(outcome.response, platform::WindowResponse::Completed);
  EXPECT_FALSE(dialogs_.previewed());
  EXPECT_TRUE(dialogs_.notices.empty());
  EXPECT_EQ(test::pdfInfoValue(test::pdfInfo(path), QStringLiteral("Pages")), QStringLiteral("4"));
}

TEST_F(ReportRunTest, ReportsWithoutPdfOutputPreviewEvenWhenAskedForAFile) {
  QString path = dir_.filePath(QStringLiteral("nunca.pdf"));
  // A report built without a PDF writer falls back to the previewer, and the requested file is not
  // created.
  NumberedReport report(30, /*pdfWriter=*/false);
  report::FixedDrivingRows rows(test::drivingRows(1));
  report::ReportOutcome outcome = run(report, rows, report::ReportRequest::pdf(path));
  EXPECT_TRUE(dialogs_.previewed());
  EXPECT_FALSE(outcome.pdfWritten);
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ReportRunTest, PdfRunWithoutOutputLeavesNoStaleFile) {
  struct Case {
    const char* name;
    Input input;
    std::vector<report::Answer> answers;
  };
  const Case cases[] = {
      {"abandoned with Q", Input::Q, {}},
      {"cancelled", Input::Cancel, {kYes, kNo}},
  };
  for (const Case& c : cases) {
    QString path = dir_.filePath(QStringLiteral("reporte.pdf"));
    // An older file is put at the path anew for each case. If it stayed after a stopped run, a
    // caller could take the old output for the new result, so it must be gone afterwards.
    ASSERT_TRUE(orvek::test::writeAll(path, "%PDF de una corrida anterior"));
    ScriptedDialogs dialogs;
    dialogs.answers.assign(c.answers.begin(), c.answers.end());
    NumberedReport report(30);
    report::FixedDrivingRows rows(test::drivingRows(kRows));
    report::ReportRun reportRun(report, rows, report::ReportRequest::pdf(path), dialogs, display_);
    report.onItem = [&](int item) {
      // Item 50 is on the second page, so output already exists when the run is stopped.
      if (item != 50) return;
      display_.pendingInput = [&] {
        if (c.input == Input::Q) reportRun.keyPressed(Qt::Key_Q);
        if (c.input == Input::Cancel) reportRun.cancelPressed();
      };
    };
    report::ReportOutcome outcome = drive(reportRun);
    EXPECT_FALSE(outcome.pdfWritten) << c.name;
    EXPECT_FALSE(QFile::exists(path)) << c.name;
  }
}

TEST_F(ReportRunTest, PdfThatCannotBeWrittenIsReportedToTheCaller) {
  // This folder is not made, so writing fails. The failure goes into outputError with the path in
  // its text, and the response is Cancelled.
  QString path = dir_.filePath(QStringLiteral("no-existe/reporte.pdf"));
  NumberedReport report(30);
  report::FixedDrivingRows rows(test::drivingRows(1));
  report::ReportOutcome outcome = run(report, rows, report::ReportRequest::pdf(path));
  EXPECT_FALSE(outcome.pdfWritten);
  ASSERT_TRUE(outcome.outputError.has_value());
  EXPECT_TRUE(outcome.outputError->text().contains(path));
  EXPECT_EQ(outcome.response, platform::WindowResponse::Cancelled);
}

TEST_F(ReportRunTest, ProgressShowsDrivingPercentThenStepsUpToOneHundred) {
  NumberedReport report(30);
  // Two rows of 30 items give the 60 steps.
  report.stepsTotal = 60;
  report::FixedDrivingRows rows(test::drivingRows(2));
  run(report, rows);
  ASSERT_FALSE(display_.shown.empty());
  EXPECT_EQ(display_.shown.front().caption, QStringLiteral("Generating Report"));
  EXPECT_EQ(display_.shown.front().percentText, QStringLiteral("% Completed"));
  // The first driving row counts one of the 60, then each item one more.
  EXPECT_EQ(display_.shown[1].percentText, QStringLiteral("  1% Completed"));
  // Percentages are cut, not rounded: 1 of 60 is 1.67 and shows 1, 2 of 60 is 3.33 and shows 3.
  // The driving text pads the number to three places, the step text does not.
  EXPECT_EQ(display_.shown[2].percentText, QStringLiteral("3% Completo"));
  // Starts below 0 so that a first state of 0 percent passes the comparison.
  int last = -1;
  for (const report::ProgressState& state : display_.shown) {
    EXPECT_GE(state.percent, last);
    EXPECT_LE(state.percent, 100);
    last = state.percent;
  }
  EXPECT_EQ(last, 100);
  EXPECT_EQ(display_.shown.back().percentText, QStringLiteral("100% Completo"));
}

TEST_F(ReportRunTest, TextsComeFromTheIniFileInTheWorkingFolder) {
  // The bytes are single-byte Latin text, where \xbf is ¿ and \xed is í, so reading them as UTF-8
  // would not give the texts expected below. The literal is split after \xbf because the D of
  // Desea is a hex digit and would otherwise be read as part of the escape.
  QByteArray ini =
      "[DISPLAY STRINGS 2.0]\r\n"
      "ProgWinTitlePrvw=Generando Reporte\r\n"
      "CancelAreYouSureTitle=Pregunta\r\n"
      "CancelAreYouSureText=\xbf"
      "Desea CANCELAR este reporte?\r\n"
      "ButtonYesNo=&S\xed|&No\r\n"
      "NothingToPrvwText=Nada que mostrar.\r\n"
      "[OTRA]\r\nNothingToPrvwTitle=no\r\n";
  ASSERT_TRUE(orvek::test::writeAll(dir_.filePath(QStringLiteral("CPCSRPTS.INI")), ini));
  QString folder = QDir::currentPath();
  // Must come before the run, since the file is looked up in the current folder.
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  NumberedReport report(30);
  report::FixedDrivingRows rows(test::drivingRows(1));
  report::ReportRun reportRun(report, rows, report::ReportRequest::preview(), dialogs_, display_);
  report.onItem = [&](int item) {
    // Item 5 lies on an unfinished first page, yet that counts as something to preview, so the
    // second question appears.
    if (item == 5) display_.pendingInput = [&] { reportRun.cancelPressed(); };
  };
  dialogs_.answers = {kYes, kNo};
  drive(reportRun);
  // Goes back before the assertions, because a failed ASSERT leaves the test at once and would
  // keep the process in the temporary folder.
  QDir::setCurrent(folder);

  EXPECT_EQ(display_.shown.front().caption, QStringLiteral("Generando Reporte"));
  ASSERT_EQ(dialogs_.questions.size(), 2u);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Pregunta"));
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("¿Desea CANCELAR este reporte?"));
  EXPECT_EQ(dialogs_.questions[0].buttons, (QStringList{"&Sí", "&No"}));
  EXPECT_EQ(dialogs_.questions[1].title, QStringLiteral("Question")) << "missing keys keep their default";
}

TEST(PreviewerTexts, DefaultsLimitsAndReportTexts) {
  report::PreviewerTexts defaults =
      report::PreviewerTexts::load(QStringLiteral("/no/such/folder/CPCSRPTS.INI"));
  EXPECT_EQ(defaults.nothingToPrvwText, QStringLiteral("Nothing to Preview."));
  EXPECT_EQ(defaults.buttonYesNoIgnore, QStringLiteral("&Yes|&No|&Ignore"));
  EXPECT_EQ(defaults.askPrvwDialogText, QStringLiteral("Do you wish to PREVIEW this Report?"));
  EXPECT_EQ(defaults.askPrvwDialogTitle, QStringLiteral("Preview"));
  EXPECT_TRUE(defaults.progWinUsrText.isEmpty());
  EXPECT_TRUE(
      defaults.noDfltPrtrText.startsWith(QStringLiteral("Warning:  No DEFAULT Printer Driver Found!")));

  QString longText(300, QLatin1Char('x'));
  QStringList asked;
  // The lookup plays a source with three kinds of key: a value far over the limits, one present
  // but empty, and missing ones. The missing Ask keys fall back to the report's own texts.
  report::PreviewerTexts texts = report::PreviewerTexts::fromLookup(
      [&](const QString& key) -> std::optional<QString> {
        asked << key;
        if (key == QLatin1String("ButtonOk")) return QString();
        if (key.startsWith(QLatin1String("Ask"))) return std::nullopt;
        return longText;
      },
      report::ReportOwnTexts{QStringLiteral("¿Vista previa?"), QStringLiteral("Vista"),
                             QStringLiteral("usuario")});
  EXPECT_EQ(asked.size(), 28);
  // The limit depends on the text: the same 300 characters are cut to 127, 254 or 63.
  EXPECT_EQ(texts.cancelPrvwPartialText.size(), 127);
  EXPECT_EQ(texts.noDfltPrtrText.size(), 254);
  EXPECT_EQ(texts.cancelAreYouSureText.size(), 63);
  EXPECT_EQ(texts.progWinUsrText.size(), 63) << "the file's value stands over the report's";
  EXPECT_EQ(texts.askPrvwDialogText, QStringLiteral("¿Vista previa?"));
  EXPECT_EQ(texts.askPrvwDialogTitle, QStringLiteral("Vista"));
  EXPECT_TRUE(texts.buttonOk.isEmpty()) << "a key present with no value is empty, not the default";

  // A bar stands for a line break in messages, so two in a row leave an empty line; in button
  // texts it separates the labels.
  EXPECT_EQ(report::messageText(QStringLiteral("A||B|C")), QStringLiteral("A\n\nB\nC"));
  EXPECT_EQ(report::buttonLabels(QStringLiteral("&Yes|&No|&Ignore")),
            (QStringList{"&Yes", "&No", "&Ignore"}));
}

}  // namespace
}  // namespace orvek::output
