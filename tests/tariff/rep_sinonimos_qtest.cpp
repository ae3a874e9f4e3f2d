/*
 * Runs the synonym report through its real windows on SQLite, once to the end and once abandoned
 * by a key press. Each test starts from 250 synonyms and one configuration row in a new database.
 * The dialogs object receives the finished pages, opens the real previewer on them and closes it,
 * so the blocking report call can return and the test can examine what was recorded.
 */
#include <memory>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_file.h"
#include "kits/report/ui/progress_window.h"
#include "kits/report/ui/report_previewer.h"
#include "output/report_fixtures.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"
#include "tariff/ui/rep_sinonimos_runner.h"

using namespace orvek;

namespace {

// Opens the real previewer on the pages and records what it shows.
class PreviewingDialogs : public output::test::ScriptedDialogs {
 public:
  // Stays -1 until a previewer opens; the abandon test relies on this to show that none did.
  int previewerPages = -1;
  QString previewerTitle;
  std::optional<report::PrintJob> preview(const report::PageList& pages, const QString& title) override {
    // The base class call keeps the page texts in `previewedPages`, which the tests read
    // afterwards.
    ScriptedDialogs::preview(pages, title);
    report::ReportPreviewer previewer(pages, title);
    previewer.show();
    previewerPages = previewer.pageCount();
    previewerTitle = previewer.windowTitle();
    QTest::mouseClick(previewer.lastButton(), Qt::LeftButton);
    // No print job means the user closed the preview without printing, so the run's response is
    // Cancelled.
    return std::nullopt;
  }
};

}  // namespace

// The synonym report through its progress window and previewer, on SQLite.
class RepSinonimosWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<test::TestDatabase> database_;
  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  std::unique_ptr<data::DataContext> context_;

 private slots:
  void init() {
    database_ = std::make_unique<test::TestDatabase>(test::Backend::Sqlite);
    QVERIFY(database_->available());
    reporter_ = std::make_unique<data::ScopedRecordingReporter>();
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), database_->db());
    const data::Dictionary& dictionary = data::orvekDictionary();
    QVERIFY(context_->createTable(*dictionary.table(QStringLiteral("sConfiguracion"))).ok());
    QVERIFY(context_->createTable(*dictionary.table(QStringLiteral("sSinonimosFraccion"))).ok());
    data::SqlFile& sql = context_->sqlFile();
    QVERIFY(sql.open());
    QVERIFY(sql.exec(QStringLiteral("INSERT INTO sConfiguracion (SYSID, FECHAULTIMAACT) VALUES (1, 82000)")));
    // One transaction around all the inserts spares SQLite a separate commit for each of the 250
    // rows.
    QVERIFY(context_->begin().ok());
    for (int sysid = 1; sysid <= 250; ++sysid) {
      QVERIFY(sql.exec(QStringLiteral("INSERT INTO sSinonimosFraccion (SYSID, FRACCION, SINONIMO, PARTE) "
                                      "VALUES (:s, '84713001', :n, '')"),
                       {{":s", sysid}, {":n", QStringLiteral("sinónimo %1").arg(sysid)}}));
    }
    QVERIFY(context_->commit().ok());
  }
  void cleanup() {
    context_.reset();
    reporter_.reset();
    database_.reset();
  }

  void previewsThroughTheWindows() {
    QString folder = QDir::currentPath();
    PreviewingDialogs dialogs;
    report::ReportOutcome outcome = tariff::runRepSinonimos(*context_, nullptr, &dialogs);
    QCOMPARE(QDir::currentPath(), folder);
    QVERIFY(dialogs.notices.empty());
    QVERIFY(dialogs.previewerPages > 1);
    QCOMPARE(dialogs.previewerTitle, QStringLiteral("RepSinonimos"));
    QStringList synonyms;
    for (const QStringList& page : dialogs.previewedPages) {
      for (const QString& text : page) {
        // The lower-case, accented prefix picks out the row values and skips headings and other
        // page texts.
        if (text.startsWith(QStringLiteral("sinónimo "))) synonyms << text;
      }
    }
    QCOMPARE(synonyms.size(), 250);
    QCOMPARE(synonyms.first(), QStringLiteral("sinónimo 1"));
    // Numeric SYSID order puts 250 last; sorted as text, "sinónimo 99" would be.
    QCOMPARE(synonyms.last(), QStringLiteral("sinónimo 250"));
    QCOMPARE(outcome.response, platform::WindowResponse::Cancelled);
  }

  void qWhileRowsPrintAbandons() {
    PreviewingDialogs dialogs;
    // Q counts only while rows print: it is pressed once the body's progress
    // steps show, which is when the body lets input in.
    QTimer watcher;
    bool pressed = false;
    // The report call blocks in its own event loop, so the key press has to come from a timer that
    // fires inside that loop.
    connect(&watcher, &QTimer::timeout, [&] {
      auto* window = qobject_cast<report::ProgressWindow*>(QApplication::activeModalWidget());
      // `pressed` limits the test to a single Q, however often the timer fires.
      if (pressed || !window || !window->percentLabel()->text().endsWith(QStringLiteral("% Completo")))
        return;
      pressed = true;
      // postEvent takes ownership of the heap-allocated event and deletes it after delivery.
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q"));
    });
    watcher.start(0);
    report::ReportOutcome outcome = tariff::runRepSinonimos(*context_, nullptr, &dialogs);
    QVERIFY(pressed);
    QVERIFY(dialogs.notices.empty());
    // Q abandons the run without asking for confirmation.
    QVERIFY(dialogs.questions.empty());
    QCOMPARE(dialogs.previewerPages, -1);
    QVERIFY(outcome.abandoned);
  }
};

QTEST_MAIN(RepSinonimosWindowTest)
#include "rep_sinonimos_qtest.moc"
