/*
 * Runs measures::runRepProsec against a filled test database and checks the pages it hands to a
 * scripted previewer. Before a test, init builds the database, the sector row and the DataContext;
 * addLines then supplies numbered lines and sectorXX the parameters that select them. The report
 * call blocks, so its progress window is watched, or sent a key, from a zero-interval timer
 * started beforehand. For exact positions the previewed pages are written as PDF and the word
 * coordinates read back with pdftotext.
 */
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/report/pdf_output.h"
#include "kits/report/ui/progress_window.h"
#include "measures/ui/rep_prosec_runner.h"
#include "output/report_fixtures.h"
#include "support/test_database.h"
#include "support/window_test.h"
#include "tariff/tariff_fixture.h"

using namespace orvek;
using orvek::test::Backend;

namespace {

// A word of `pdftotext -bbox`: its text and top left corner in points.
struct Word {
  QString text;
  double x = 0;
  double y = 0;
};

// Groups the words by page, in the order pdftotext prints them. If the program cannot start or
// prints nothing, the result is empty and the caller's page count check fails.
std::vector<std::vector<Word>> pdfWords(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  process.waitForFinished(30000);
  const QString html = QString::fromUtf8(process.readAllStandardOutput());
  std::vector<std::vector<Word>> pages;
  // Two alternatives in one pattern keep page starts and words in document order. Captures 1, 2
  // and 3 hold x, y and text; they are empty when a page tag matched.
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>|<page "));
  auto it = word.globalMatch(html);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      pages.emplace_back();
    } else if (!pages.empty()) {
      pages.back().push_back(Word{m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
  }
  return pages;
}

// Scripted dialogs that also write the previewed pages through the program's PDF output.
class PdfDialogs : public output::test::ScriptedDialogs {
 public:
  QString pdfPath;
  // The PDF is written before the base class answers, so it is there once the report call returns.
  // With an empty pdfPath this is the plain scripted preview.
  std::optional<report::PrintJob> preview(const report::PageList& pages, const QString& title) override {
    if (!pdfPath.isEmpty() && !report::writePdf(pages, report::PageSetup::letter(), pdfPath, {}))
      qWarning("report not written to %s", qPrintable(pdfPath));
    return ScriptedDialogs::preview(pages, title);
  }
};

// The entry codes ("F0001" ...) of a page's texts.
QStringList entries(const QStringList& texts) {
  // The anchors demand a whole text of F and four digits, so a heading such as "[Fracciones entre:
  // F0003-F0005]" is not counted.
  return texts.filter(QRegularExpression(QStringLiteral("^F\\d{4}$")));
}

}  // namespace

// RepProsec through its progress window with scripted message boxes and previewer.
class RepProsecTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<data::DataContext> context_;
  QTemporaryDir dir_;

  // `count` lines of sector "XX" under article 4, coded F0001 ... in line order.
  void addLines(int count) {
    QVERIFY(context_->begin().ok());
    // For i = 7 this gives SYSID 1007, code F0007 and TASATXT T7. Padding to four digits keeps
    // codes at five characters, which entries() and the PDF word filter rely on.
    for (int i = 1; i <= count; ++i) {
      const QString e =
          tariff::fixture::insert(database_->db(), QStringLiteral("sProsec"),
                                  {{"SYSID", 1000 + i},
                                   {"FRACCION", QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'))},
                                   {"ARTICULO", QStringLiteral("4to")},
                                   {"SECTOR", QStringLiteral("XX")},
                                   {"TASATXT", QStringLiteral("T%1").arg(i)},
                                   {"DOF", QStringLiteral("01/01/24")}});
      QVERIFY2(e.isEmpty(), qPrintable(e));
    }
    QVERIFY(context_->commit().ok());
  }

  // The article is passed as "4" although the stored lines carry "4to". Tests copy this value and
  // change single fields.
  measures::RepProsecParameters sectorXX() const {
    return measures::RepProsecParameters{{}, {}, QStringLiteral("4"), QStringLiteral("XX"), true};
  }

 private slots:
  void initTestCase_data() { orvek::test::addBackendRows(); }

  void init() {
    QFETCH_GLOBAL(Backend, backend);
    database_ = std::make_unique<test::TestDatabase>(backend);
    if (!database_->available()) QSKIP(qPrintable(database_->unavailableReason()));
    QCOMPARE(tariff::fixture::buildDocuments(database_->db()), QString());
    QCOMPARE(tariff::fixture::insert(
                 database_->db(), QStringLiteral("wSectores"),
                 {{"CLAVE", QStringLiteral("XX")}, {"DESCRIPCION", QStringLiteral("Sector de prueba")}}),
             QString());
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), database_->db());
  }

  void cleanup() {
    // The context goes first because it was built on the database's db().
    context_.reset();
    database_.reset();
  }

  void fifteenEntriesPrintAsRowsOfSevenSevenAndOne() {
    addLines(15);
    PdfDialogs dialogs;
    dialogs.pdfPath = dir_.filePath(QStringLiteral("quince.pdf"));
    QString caption;
    bool cancelHidden = false;
    // runRepProsec returns only when the report is over, so this timer looks at the window
    // whenever the run lets events through. If the window never appeared, caption would stay empty
    // and cancelHidden false, and the checks after the run would fail.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, [&] {
      if (auto* window = qobject_cast<report::ProgressWindow*>(QApplication::activeModalWidget())) {
        caption = window->windowTitle();
        cancelHidden = window->cancelButton()->isHidden();
      }
    });
    watcher.start(0);
    const report::ReportOutcome outcome = measures::runRepProsec(*context_, sectorXX(), nullptr, &dialogs);
    watcher.stop();
    QCOMPARE(caption, QStringLiteral("Imprimiendo"));
    QVERIFY(cancelHidden);
    QVERIFY(dialogs.notices.empty());
    QCOMPARE(outcome.pageCount, 1);
    const QStringList texts = dialogs.previewedPages.at(0);
    QVERIFY(texts.contains(QStringLiteral("Agencia Aduanal Ejemplo, S.C.")));
    QVERIFY(texts.contains(
        QStringLiteral("Av. Reforma 100, Nuevo Laredo, Tamaulipas, México 88000\n867 712 0000\n"
                       "contacto@ejemplo.mx")));
    QVERIFY(texts.contains(QStringLiteral("ART. 4 SECTOR: XX - Sector de prueba [Todas las fracciones]")));
    QCOMPARE(texts.count(QStringLiteral("Fracción")), 7);
    QCOMPARE(texts.count(QStringLiteral("Advalorem")), 7);
    QCOMPARE(entries(texts).size(), 15);

    // Rows by their height on the page: 7, 7 and 1, each row's entries left to right.
    const auto pages = pdfWords(dialogs.pdfPath);
    QCOMPARE(int(pages.size()), 1);
    // The key is the height rounded to whole points, so the words of a row share it and the map
    // runs from the top row down. The filter takes "F0001" but not "Fracción", which has eight
    // characters.
    std::map<int, std::vector<Word>> rows;
    for (const Word& w : pages[0])
      if (w.text.startsWith(QLatin1Char('F')) && w.text.size() == 5) rows[qRound(w.y)].push_back(w);
    QCOMPARE(int(rows.size()), 3);
    std::vector<int> perRow;
    for (const auto& [y, words] : rows) perRow.push_back(int(words.size()));
    QCOMPARE(perRow, (std::vector<int>{7, 7, 1}));
    // The check for three rows leaves the test on failure, so the first and second row exist here.
    const std::vector<Word>& first = rows.begin()->second;
    const std::vector<Word>& second = std::next(rows.begin())->second;
    QCOMPARE(first[0].text, QStringLiteral("F0001"));
    QCOMPARE(second[0].text, QStringLiteral("F0008"));
    QVERIFY2(qAbs(second[0].x - first[0].x) < 0.5, "entry 8 stands under entry 1");
    // Band sizes are in thousandths of an inch and PDF words in points, 72 to the inch: 188 gives
    // 13.536 points, and the band width 1115 below gives 80.28.
    const double bandPoints = 188 * 72.0 / 1000;
    QVERIFY2(qAbs(second[0].y - first[0].y - bandPoints) < 0.5, "one band lower");
    QVERIFY2(qAbs(first[1].x - first[0].x - 1115 * 72.0 / 1000) < 0.5, "entry 2 one band width to the right");
  }

  void threeHundredTwentyThreeEntriesFillTwoPages() {
    // The first page takes 322 entries, 46 rows of seven, so 323 is the smallest count that needs
    // a second page.
    addLines(323);
    output::test::ScriptedDialogs dialogs;
    const report::ReportOutcome outcome = measures::runRepProsec(*context_, sectorXX(), nullptr, &dialogs);
    QCOMPARE(outcome.pageCount, 2);
    QCOMPARE(entries(dialogs.previewedPages.at(0)).size(), 322);
    QCOMPARE(entries(dialogs.previewedPages.at(1)), QStringList{QStringLiteral("F0323")});
    for (const QStringList& page : dialogs.previewedPages) {
      QVERIFY(page.contains(QStringLiteral("FRACCIONES PROSEC")));
      QCOMPARE(page.count(QStringLiteral("Fracción")), 7);
    }
  }

  void rangeAndArticleSelectTheEntries() {
    addLines(15);
    output::test::ScriptedDialogs dialogs;
    measures::RepProsecParameters ranged = sectorXX();
    // The range replaces the "all lines" choice. Both ends belong to it, so F0003 to F0005 yields
    // three entries.
    ranged.allLines = false;
    ranged.lower = QStringLiteral("F0003");
    ranged.upper = QStringLiteral("F0005");
    measures::runRepProsec(*context_, ranged, nullptr, &dialogs);
    QCOMPARE(entries(dialogs.previewedPages.at(0)),
             (QStringList{QStringLiteral("F0003"), QStringLiteral("F0004"), QStringLiteral("F0005")}));
    QVERIFY(dialogs.previewedPages.at(0).contains(
        QStringLiteral("ART. 4 SECTOR: XX - Sector de prueba [Fracciones entre: F0003-F0005]")));

    output::test::ScriptedDialogs five;
    measures::RepProsecParameters article5 = sectorXX();
    article5.article = QStringLiteral("5");
    measures::runRepProsec(*context_, article5, nullptr, &five);
    QVERIFY2(!five.previewed(), "no 5to line in sector XX: nothing printed");
    QCOMPARE(int(five.notices.size()), 1);
  }

  void letterCAsksAndNoGoesOnWhileSiEndsWithoutPreviewer() {
    addLines(323);
    // Answers are button indexes: round 0 replies 1, "&No", and round 1 replies 0, "&Si".
    for (int yes = 0; yes <= 1; ++yes) {
      output::test::ScriptedDialogs dialogs;
      dialogs.answers.push_back(report::Answer{yes ? 0 : 1, false});
      bool pressed = false;
      QTimer watcher;
      // Waits for a percentage in the label, so the key arrives while the report is under way. The
      // pressed flag limits it to one key, as the timer keeps firing and only one answer is
      // queued.
      connect(&watcher, &QTimer::timeout, [&] {
        auto* window = qobject_cast<report::ProgressWindow*>(QApplication::activeModalWidget());
        if (pressed || !window || !window->percentLabel()->text().endsWith(QStringLiteral("% Completo")))
          return;
        pressed = true;
        // Posting lets the event loop deliver the key after this callback has returned; Qt then
        // owns the event and deletes it.
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c"));
      });
      watcher.start(0);
      const report::ReportOutcome outcome = measures::runRepProsec(*context_, sectorXX(), nullptr, &dialogs);
      watcher.stop();
      QVERIFY(pressed);
      QCOMPARE(int(dialogs.questions.size()), 1);
      const report::MessageBoxText& question = dialogs.questions.front();
      QCOMPARE(question.title, QStringLiteral("ORVEK"));
      QCOMPARE(question.text, QStringLiteral("Esta seguro que quiere cancelar las impresión?"));
      QCOMPARE(question.buttons, (QStringList{QStringLiteral("&Si"), QStringLiteral("&No")}));
      QCOMPARE(question.defaultButton, 1);
      QVERIFY(dialogs.notices.empty());
      if (yes) {
        QVERIFY(outcome.abandoned);
        QVERIFY2(!dialogs.previewed(), "\"&Si\": no output, no message");
      } else {
        QVERIFY(!outcome.abandoned);
        // After "&No" the report must be complete: 322 entries plus 1. The cast gives both sides
        // the same type, which QCOMPARE needs.
        QCOMPARE(entries(dialogs.previewedPages.at(0)).size() + entries(dialogs.previewedPages.at(1)).size(),
                 qsizetype(323));
      }
    }
  }
};

QTEST_MAIN(RepProsecTest)
#include "rep_prosec_qtest.moc"
