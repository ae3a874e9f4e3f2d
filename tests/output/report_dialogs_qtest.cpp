#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "kits/report/report_layout.h"
#include "kits/report/ui/report_runner.h"
#include "report_fixtures.h"

using namespace orvek::output;
using namespace orvek::report;

namespace {

// Acts on the next message box as soon as it is shown.
void onNextMessageBox(std::function<void(QMessageBox*)> action) {
  // The timer has no parent and outlives this function, since the box opens later. It deletes
  // itself once it has found a box.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No message box is up yet, so wait for the next tick, 10 ms later.
    if (!box) return;
    // Stopped before the action runs, so that a further tick cannot run it a second time.
    timer->stop();
    timer->deleteLater();
    action(box);
  });
  timer->start(10);
}

// The text must match with its "&" mnemonic, as in "&Ignore". Gives null when no button has it.
QPushButton* buttonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == text) return qobject_cast<QPushButton*>(button);
  }
  return nullptr;
}

PageList fourPages() {
  ReportLayout layout;
  ReportWriter writer(layout);
  for (int page = 1; page <= 4; ++page) {
    // Each band is 300 tall and would share a page with the others; ending the page after each one
    // gives four pages.
    writer.print(ReportBand(300).text(QRectF(0, 0, 4000, 250), QStringLiteral("Hoja %1").arg(page)));
    writer.endPage();
  }
  return writer.takePages();
}

}  // namespace

// The windows behind the replaceable dialogs: message boxes and the printer.
class ReportDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void questionAnswersCarryTheButtonAndEsc() {
    WidgetReportDialogs dialogs;
    // The last value is the default button as an index from 0, so 1 means "&No".
    MessageBoxText question{
        MessageBoxText::Icon::Question,
        QStringLiteral("Question"),
        QStringLiteral("Report Cancellation Requested!\n\nPreview Report generated so far?"),
        {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Ignore")},
        1};
    QString shownTitle;
    QString shownText;
    QString shownDefault;
    // Capturing locals by reference works because the action runs while ask() is still waiting in
    // this function.
    onNextMessageBox([&](QMessageBox* box) {
      shownTitle = box->windowTitle();
      shownText = box->text();
      shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
      QTest::mouseClick(buttonWithText(box, QStringLiteral("&Ignore")), Qt::LeftButton);
    });
    Answer clicked = dialogs.ask(question);
    QCOMPARE(clicked.button, 2);
    QVERIFY(!clicked.byEscape);
    QCOMPARE(shownTitle, QStringLiteral("Question"));
    QCOMPARE(shownText, question.text);
    QCOMPARE(shownDefault, QStringLiteral("&No"));

    // Escape and Return both answer with the default button, index 1; only byEscape tells them
    // apart.
    onNextMessageBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    Answer escaped = dialogs.ask(question);
    QCOMPARE(escaped.button, 1);
    QVERIFY(escaped.byEscape);

    onNextMessageBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    Answer entered = dialogs.ask(question);
    QCOMPARE(entered.button, 1);
    QVERIFY(!entered.byEscape);
  }

  void noticeShowsItsOneButton() {
    WidgetReportDialogs dialogs;
    QStringList buttons;
    onNextMessageBox([&](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
    dialogs.notify(MessageBoxText{MessageBoxText::Icon::Warning,
                                  QStringLiteral("NOTE..."),
                                  QStringLiteral("Nothing to Preview."),
                                  {QStringLiteral("&Ok")},
                                  0});
    QCOMPARE(buttons, QStringList{QStringLiteral("&Ok")});
  }

  void printerGetsTheRangeTimesTheCopies() {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("impreso.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PageList pages = fourPages();
    QVERIFY(printPages(pages, PrintJob{PageRange{2, 3}, 2, QString()}, printer).ok());
    // pdftotext ends pages with a form feed, so splitting leaves an empty last part, which is
    // skipped.
    QStringList printed = test::pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QStringList sheets;
    for (const QString& page : printed) {
      QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Hoja (\\d)")).match(page);
      if (match.hasMatch()) sheets << match.captured(1);
    }
    // Copies are collated: the whole range 2-3 is printed, then printed again.
    QCOMPARE(sheets, (QStringList{"2", "3", "2", "3"}));
    // None of the four pages lies in 5-6, and a job with nothing to print must report an error.
    QVERIFY(!printPages(pages, PrintJob{PageRange{5, 6}, 1, QString()}, printer).ok());
  }
};

QTEST_MAIN(ReportDialogsTest)
#include "report_dialogs_qtest.moc"
