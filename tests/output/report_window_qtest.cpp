/*
 * Runs whole reports through runReport with the real progress window and previewer, while the
 * message boxes are scripted. A report callback fires while the progress window is modal, finds
 * that window and queues a key or click for it, which the run picks up when it next handles
 * events. At the end TestDialogs opens the previewer without blocking, lets the test work its
 * buttons, and hands back the print job it holds. One test reads the written PDF back, and the
 * last one draws a page without any run.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "kits/report/ui/progress_window.h"
#include "kits/report/ui/report_previewer.h"
#include "kits/report/ui/report_runner.h"
#include "report_fixtures.h"
#include "support/test_files.h"

using namespace orvek::output;
using namespace orvek::report;

namespace {

const Answer kYes{0, false};
const Answer kNo{1, false};
const Answer kIgnore{2, false};

// The real previewer and progress window with scripted message boxes: the
// previewer is opened, looked at and closed (or asked to print) by the test.
class TestDialogs : public test::ScriptedDialogs {
 public:
  std::function<void(ReportPreviewer&)> inPreviewer;
  // Stays at -1 when no previewer was opened, which a page count of 0 could not tell apart.
  int previewerPages = -1;

  std::optional<PrintJob> preview(const PageList& pages, const QString& title) override {
    // The base class records the pages for later checks. Its result is dropped, since the job has
    // to come from the real window.
    ScriptedDialogs::preview(pages, title);
    ReportPreviewer previewer(pages, title);
    // show() returns at once, unlike a modal exec(), so the callback below can work the window
    // from the same thread.
    previewer.show();
    previewerPages = previewer.pageCount();
    if (inPreviewer) inPreviewer(previewer);
    std::optional<PrintJob> job = previewer.printJob();
    previewer.close();
    return job;
  }
};

// Gives null when no modal window is open or when it is of another type, so callers check the
// result before using it.
ProgressWindow* progressWindow() { return qobject_cast<ProgressWindow*>(QApplication::activeModalWidget()); }

void post(QWidget* window, int key, const QString& text = {}) {
  // The event queue takes ownership of the event, so it must be on the heap. Posting instead of
  // sending keeps the key from being handled inside the item callback; it waits until events are
  // processed.
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
}

}  // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// data row; a slot ending in _data supplies those rows. Members under plain private, such as
// runWithInput, are not run by themselves.
class ReportWindowTest : public QObject {
  Q_OBJECT

 private:
  QString folder_;

  // Runs the report with five driving rows of 30 items (36 fit on a page, 5 pages)
  // and performs `input` on the progress window at item 50.
  ReportOutcome runWithInput(TestDialogs& dialogs, const std::function<void(ProgressWindow*)>& input,
                             test::NumberedReport* report = nullptr,
                             const ReportRequest& request = ReportRequest::preview()) {
    test::NumberedReport local(30);
    // A caller passes its own report when it wants to read item() afterwards; otherwise the local
    // one serves.
    test::NumberedReport& used = report ? *report : local;
    FixedDrivingRows rows(test::drivingRows(5));
    used.onItem = [&](int item) {
      if (item == 50 && input) {
        ProgressWindow* window = progressWindow();
        // A failed QVERIFY returns from this callback only, so the report would go on without the
        // input.
        QVERIFY(window);
        input(window);
      }
    };
    return runReport(used, rows, request, &dialogs);
  }

 private slots:
  void init() { folder_ = QDir::currentPath(); }
  // Holds after each test: the working folder is the one that init noted.
  void cleanup() { QCOMPARE(QDir::currentPath(), folder_); }

  void severalPagesPreviewAndPrint() {
    TestDialogs dialogs;
    dialogs.inPreviewer = [](ReportPreviewer& previewer) {
      QCOMPARE(previewer.pageCount(), 5);
      QCOMPARE(previewer.currentPage(), 1);
      QCOMPARE(previewer.zoom(), 1.0);
      QVERIFY(!previewer.previousButton()->isEnabled());
      QTest::mouseClick(previewer.nextButton(), Qt::LeftButton);
      QTest::mouseClick(previewer.nextButton(), Qt::LeftButton);
      QCOMPARE(previewer.currentPage(), 3);
      QCOMPARE(previewer.pageLabel()->text(), QStringLiteral("de 5"));
      QTest::mouseClick(previewer.lastButton(), Qt::LeftButton);
      QCOMPARE(previewer.currentPage(), 5);
      QVERIFY(!previewer.nextButton()->isEnabled());
      previewer.setZoomPercent(200);
      QCOMPARE(previewer.zoom(), 2.0);
      previewer.fromBox()->setValue(2);
      previewer.toBox()->setValue(4);
      previewer.copiesBox()->setValue(2);
      QTest::mouseClick(previewer.printButton(), Qt::LeftButton);
    };
    ReportOutcome outcome = runWithInput(dialogs, nullptr);
    QCOMPARE(dialogs.previewerPages, 5);
    QVERIFY(dialogs.questions.empty());
    QVERIFY(dialogs.notices.empty());
    QCOMPARE(dialogs.printed.size(), size_t(1));
    // Pages 2 to 4 as indexes from 0, listed twice because copies are printed as whole sets.
    QCOMPARE(dialogs.printed[0], (std::vector<int>{1, 2, 3, 1, 2, 3}));
    QVERIFY(outcome.printed);
    QCOMPARE(dialogs.previewedPages[4].last(), QStringLiteral("de 5"));
  }

  void cancelAsksThenPartialPreview_data() {
    QTest::addColumn<bool>("escape");
    // Index of the button that answers the second question: 0 Yes, 1 No, 2 Ignore. Item 50 is the
    // 14th on the second page of 36, so Yes previews 2 pages, while Ignore runs on to 150 items
    // and 5 pages.
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("previewed");
    QTest::addColumn<int>("items");
    QTest::newRow("Cancel, Yes, Yes") << false << 0 << 2 << 50;
    QTest::newRow("Cancel, Yes, No") << false << 1 << 0 << 50;
    QTest::newRow("Cancel, Yes, Ignore") << false << 2 << 5 << 150;
    QTest::newRow("Esc, Yes, Yes") << true << 0 << 2 << 50;
    QTest::newRow("Esc, Yes, Ignore") << true << 2 << 5 << 150;
  }
  void cancelAsksThenPartialPreview() {
    QFETCH(bool, escape);
    QFETCH(int, second);
    QFETCH(int, previewed);
    QFETCH(int, items);
    TestDialogs dialogs;
    dialogs.answers = {kYes, Answer{second, false}};
    test::NumberedReport report(30);
    runWithInput(
        dialogs,
        [&](ProgressWindow* window) {
          if (escape) {
            post(window, Qt::Key_Escape);
          } else {
            // Queued, so the click runs from the event loop and not in the middle of the item
            // being built.
            QMetaObject::invokeMethod(window->cancelButton(), &QPushButton::click, Qt::QueuedConnection);
          }
        },
        &report);
    QCOMPARE(dialogs.questions.size(), size_t(2));
    QCOMPARE(dialogs.questions[0].text, QStringLiteral("Are you sure you want to CANCEL this Report?"));
    QCOMPARE(dialogs.questions[1].text,
             QStringLiteral("Report Cancellation Requested!\n\nPreview Report generated so far?"));
    // A row with 0 pages means the previewer was not opened at all, which TestDialogs shows as -1.
    QCOMPARE(dialogs.previewerPages, previewed == 0 ? -1 : previewed);
    QCOMPARE(report.item(), items);
    QVERIFY(dialogs.notices.empty());
  }

  void cancelNoGoesOn() {
    TestDialogs dialogs;
    dialogs.answers = {kNo};
    test::NumberedReport report(30);
    runWithInput(
        dialogs,
        [](ProgressWindow* window) {
          QMetaObject::invokeMethod(window->cancelButton(), &QPushButton::click, Qt::QueuedConnection);
        },
        &report);
    QCOMPARE(dialogs.questions.size(), size_t(1));
    QCOMPARE(report.item(), 150);
    QCOMPARE(dialogs.previewerPages, 5);
  }

  void qAbandonsWithoutOutput() {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("reporte.pdf"));
    // The same key under both kinds of request: neither a previewer nor a PDF may result, and the
    // progress window must be gone.
    for (bool toPdf : {false, true}) {
      TestDialogs dialogs;
      test::NumberedReport report(30);
      ReportOutcome outcome = runWithInput(
          dialogs, [](ProgressWindow* window) { post(window, Qt::Key_Q, QStringLiteral("q")); }, &report,
          toPdf ? ReportRequest::pdf(pdf) : ReportRequest::preview());
      QVERIFY(outcome.abandoned);
      QCOMPARE(report.item(), 50);
      QVERIFY(dialogs.questions.empty());
      QVERIFY(dialogs.notices.empty());
      QCOMPARE(dialogs.previewerPages, -1);
      QVERIFY(dialogs.printed.empty());
      QVERIFY(!QFile::exists(pdf));
      QVERIFY(!QApplication::activeModalWidget());
    }
  }

  void emptyReportShowsNothingToPreview() {
    TestDialogs dialogs;
    test::NumberedReport report(30);
    FixedDrivingRows rows({});
    ReportOutcome outcome = runReport(report, rows, ReportRequest::preview(), &dialogs);
    QCOMPARE(dialogs.notices.size(), size_t(1));
    QCOMPARE(dialogs.notices[0].title, QStringLiteral("NOTE..."));
    QCOMPARE(dialogs.notices[0].text, QStringLiteral("Nothing to Preview."));
    QCOMPARE(dialogs.previewerPages, -1);
    QCOMPARE(outcome.response, WindowResponse::Cancelled);
  }

  void textsComeFromTheIniFile() {
    QTemporaryDir dir;
    // The split after \xbf keeps the C of Cancelar, a hex digit, out of the escape. The byte
    // stands for ¿ in the file's single-byte encoding.
    QVERIFY(orvek::test::writeAll(dir.filePath(QStringLiteral("CPCSRPTS.INI")),
                                  "[DISPLAY STRINGS 2.0]\r\nProgWinTitlePrvw=Generando\r\n"
                                  "CancelAreYouSureText=\xbf"
                                  "Cancelar?\r\nNothingToPrvwText=Nada.\r\n"
                                  "ButtonYesNo=&S\xed|&No\r\nProgWinPctText=% Hecho\r\n"));
    QVERIFY(QDir::setCurrent(dir.path()));
    TestDialogs dialogs;
    dialogs.answers = {kYes};
    QString caption;
    QString percent;
    test::NumberedReport report(30);
    FixedDrivingRows rows(test::drivingRows(1));
    report.onItem = [&](int item) {
      if (item != 1) return;
      ProgressWindow* window = progressWindow();
      QVERIFY(window);
      // Title and percentage are copied here because the progress window is up only during the
      // run.
      caption = window->windowTitle();
      percent = window->percentLabel()->text();
      QMetaObject::invokeMethod(window->cancelButton(), &QPushButton::click, Qt::QueuedConnection);
    };
    report.noticeWhenStopped = true;
    runReport(report, rows, ReportRequest::preview(), &dialogs);
    // Restored before the comparisons, since a failed one leaves the test at once and cleanup
    // compares the folder.
    QDir::setCurrent(folder_);
    QCOMPARE(caption, QStringLiteral("Generando"));
    // The only driving row is already counted when its first item is built, so 1 of 1 shows 100
    // percent.
    QCOMPARE(percent, QStringLiteral("100% Hecho"));
    QCOMPARE(dialogs.questions.size(), size_t(2));
    QCOMPARE(dialogs.questions[0].text, QStringLiteral("¿Cancelar?"));
    QCOMPARE(dialogs.questions[0].buttons, (QStringList{"&Sí", "&No"}));
  }

  void pdfEndingWritesTextsInOrder() {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("reporte.pdf"));
    TestDialogs dialogs;
    test::NumberedReport report(30);
    ReportOutcome outcome = runWithInput(dialogs, nullptr, &report, ReportRequest::pdf(pdf));
    QVERIFY(outcome.pdfWritten);
    QCOMPARE(dialogs.previewerPages, -1);
    QStringList pages = test::pdfText(pdf).split(QLatin1Char('\f'));
    // Form feeds part the pages. One after the last page would add an empty piece, so more than
    // five pieces are accepted.
    QVERIFY(pages.size() >= 5);
    // Carried across pages, so the item numbers must run from 1 to 150 without a gap or repeat,
    // also where a page breaks.
    int last = 0;
    for (int page = 0; page < 5; ++page) {
      QVERIFY(pages[page].contains(QStringLiteral("Reporte de prueba")));
      // Label, number and total are separate texts on the page, so the extracted text may have any
      // white space between them.
      QVERIFY2(pages[page].contains(QRegularExpression(QStringLiteral("Página\\s+%1\\s+de 5").arg(page + 1))),
               qPrintable(pages[page]));
      QRegularExpressionMatchIterator items =
          QRegularExpression(QStringLiteral("Artículo número (\\d+)")).globalMatch(pages[page]);
      while (items.hasNext()) {
        int item = items.next().captured(1).toInt();
        QCOMPARE(item, last + 1);
        last = item;
      }
    }
    QCOMPARE(last, 150);
    QString info = test::pdfInfo(pdf);
    QCOMPARE(test::pdfInfoValue(info, QStringLiteral("Pages")), QStringLiteral("5"));
    QCOMPARE(test::pdfInfoValue(info, QStringLiteral("Title")), QString());
    QCOMPARE(test::pdfInfoValue(info, QStringLiteral("Creator")), QString());
  }

  void previewerWindowDrawsPages() {
    // The pages come straight from a writer: a header and one band with a box give a single page,
    // so Next stays disabled.
    ReportLayout layout;
    layout.header = ReportBand(500).text(QRectF(0, 0, 5000, 300), QStringLiteral("Título"));
    ReportWriter writer(layout);
    writer.print(ReportBand(5000).box(QRectF(0, 0, 7500, 5000), 50));
    PageList pages = writer.takePages();
    ReportPreviewer previewer(pages, QStringLiteral("RepPrueba"));
    previewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&previewer));
    QCOMPARE(previewer.windowTitle(), QStringLiteral("RepPrueba"));
    // Checks that the window can be drawn to an image, not what the image shows.
    QImage shot = previewer.grab().toImage();
    QVERIFY(!shot.isNull());
    QCOMPARE(previewer.pageCount(), 1);
    QVERIFY(!previewer.nextButton()->isEnabled());
  }
};

// Creates the application object that widgets need and runs the tests. The .moc include after it
// is required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(ReportWindowTest)
#include "report_window_qtest.moc"
