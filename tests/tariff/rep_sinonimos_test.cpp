/*
 * Drives the synonym report step by step without windows, on each backend the suite is
 * instantiated for. A test fills the tables, then run() starts the report, feeds it timer ticks
 * until it stops and returns its outcome. Notices, questions and previewed pages collect in the
 * scripted dialogs, where the test checks them. The display shows nothing but can inject one user
 * action while the report is working, which is how cancelling is tested.
 */
#include "tariff/rep_sinonimos.h"

#include <memory>

#include <QDir>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_file.h"
#include "kits/report/configuration_rows.h"
#include "output/report_fixtures.h"
#include "platform/day_numbers.h"
#include "support/recording_error_reporter.h"
#include "support/test_database.h"

namespace orvek::tariff {
namespace {

using output::test::ScriptedDialogs;
using report::Answer;
using report::ReportRun;

class QuietDisplay : public report::ProgressDisplay {
 public:
  // Action to perform the next time the report lets input in; empty means none.
  std::function<void()> pendingInput;
  void progressChanged(const report::ProgressState&) override {}
  void processPendingInput() override {
    // std::exchange empties the slot before the call, so the action runs once, even if it leads
    // back into this method.
    if (auto input = std::exchange(pendingInput, nullptr)) input();
  }
};

// Passed to the report as today's date, so the header's "Jueves, 17 de Diciembre de 2026" does not
// depend on the clock.
const QDate kToday(2026, 12, 17);
const QDate kLastUpdate(2026, 11, 30);

class RepSinonimosTest : public orvek::test::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it is checked here before the
    // database is used.
    if (IsSkipped()) return;
    reporter_ = std::make_unique<data::ScopedRecordingReporter>();
    context_ = std::make_unique<data::DataContext>(data::orvekDictionary(), db());
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp; the pointers are then null and reset() does
    // nothing.
    context_.reset();
    reporter_.reset();
    BackendTest::TearDown();
  }

  // Either part can be left out: without the synonyms table the report's statements fail, and
  // without the configuration row it finds nothing to preview.
  void createTables(bool synonyms = true, bool configurationRow = true) {
    const data::Dictionary& dictionary = data::orvekDictionary();
    ASSERT_TRUE(context_->createTable(*dictionary.table(QStringLiteral("sConfiguracion"))).ok());
    if (synonyms) {
      ASSERT_TRUE(context_->createTable(*dictionary.table(QStringLiteral("sSinonimosFraccion"))).ok());
    }
    data::SqlFile& sql = context_->sqlFile();
    ASSERT_TRUE(sql.open());
    if (configurationRow) {
      ASSERT_TRUE(
          sql.exec(QStringLiteral("INSERT INTO sConfiguracion (SYSID, FECHAULTIMAACT) VALUES (:id, :fecha)"),
                   {{":id", 1}, {":fecha", platform::dayNumberFromDate(kLastUpdate)}}))
          << sql.errorText().toStdString();
    }
  }

  // `count` synonyms; SysID order differs from the synonyms' own order.
  void addSynonyms(int count) {
    data::SqlFile& sql = context_->sqlFile();
    ASSERT_TRUE(context_->begin().ok());
    for (int sysid = 1; sysid <= count; ++sysid) {
      // PARTE is stored with three trailing blanks, so the tests can see that the report removes
      // them.
      ASSERT_TRUE(sql.exec(QStringLiteral("INSERT INTO sSinonimosFraccion (SYSID, FRACCION, SINONIMO, PARTE) "
                                          "VALUES (:s, :f, :n, :p)"),
                           {{":s", sysid},
                            {":f", QStringLiteral("%1").arg(84713001 + sysid)},
                            {":n", synonym(sysid)},
                            {":p", QStringLiteral("P-%1   ").arg(sysid)}}))
          << sql.errorText().toStdString();
    }
    ASSERT_TRUE(context_->commit().ok());
  }
  static QString synonym(int sysid) {
    // Synonyms fall as SysID rises: SysID 1 gives "Sinónimo 999" and SysID 300 gives "Sinónimo
    // 700". A report sorted by synonym would therefore come out reversed and fail.
    return QStringLiteral("Sinónimo %1 computadora portátil").arg(1000 - sysid);
  }

  report::ReportOutcome run(std::function<void(ReportRun&, QuietDisplay&)> atFirstStep = nullptr) {
    // The variable `report` does not hide the namespace in `report::` below, because name lookup
    // before `::` ignores variables.
    RepSinonimos report(*context_, kToday);
    report::ConfigurationRows rows(*context_);
    QuietDisplay display;
    ReportRun reportRun(report, rows, report::ReportRequest::preview(), dialogs_, display);
    // Called before the run starts: the hook can only queue an action on the display, which takes
    // effect once the report processes input.
    if (atFirstStep) atFirstStep(reportRun, display);
    reportRun.start();
    reportRun.windowOpened();
    while (reportRun.running()) reportRun.timer();
    return reportRun.finish();
  }

  std::unique_ptr<data::ScopedRecordingReporter> reporter_;
  // Declared after the reporter and so destroyed before it, as in TearDown.
  std::unique_ptr<data::DataContext> context_;
  ScriptedDialogs dialogs_;
};

TEST_P(RepSinonimosTest, PreviewsEverySynonymInSysIdOrderUnderTheHeaderWithPageNumbers) {
  createTables();
  addSynonyms(300);
  QString folder = QDir::currentPath();
  // Stands for the calling window's name, which the report must replace while it runs and put back
  // at the end. The preview callback samples the name in the middle of the run.
  context_->setProcedureName(QStringLiteral("VentBuscarSinonimo"));
  QString nameDuringRun;
  dialogs_.duringPreview = [&] { nameDuringRun = context_->procedureName(); };
  report::ReportOutcome outcome = run();
  EXPECT_EQ(nameDuringRun, QStringLiteral("RepSinonimos"));
  EXPECT_EQ(QDir::currentPath(), folder);
  EXPECT_EQ(context_->procedureName(), QStringLiteral("VentBuscarSinonimo")) << "the caller's name is back";
  for (const auto& notice : dialogs_.notices)
    ADD_FAILURE() << notice.title.toStdString() << ": " << notice.text.toStdString();
  ASSERT_GT(dialogs_.previewedPages.size(), 3u);
  EXPECT_EQ(outcome.response, platform::WindowResponse::Cancelled) << "closed without printing";

  const QStringList header = {QStringLiteral("ORVEK"),
                              QStringLiteral("QuintaVela"),
                              QStringLiteral("Mis Fracciones"),
                              QStringLiteral("Jueves, 17 de Diciembre de 2026"),
                              QStringLiteral("Fecha de última actualización:"),
                              QStringLiteral("Lunes, 30 de Noviembre de 2026"),
                              QStringLiteral("Fracción"),
                              QStringLiteral("Sinonimo"),
                              QStringLiteral("Parte")};
  QStringList details;
  for (size_t page = 0; page < dialogs_.previewedPages.size(); ++page) {
    const QStringList& texts = dialogs_.previewedPages[page];
    // "Parte" is the last column heading, so its position separates a page's header from its rows.
    int headings = static_cast<int>(texts.indexOf(QStringLiteral("Parte")));
    ASSERT_GE(headings, 0) << "page " << page + 1;
    QStringList shownHeader;
    // Texts outside the expected list are dropped, so this checks the presence and order of the
    // header texts, not that nothing else is printed there.
    for (const QString& text : texts.mid(0, headings + 1)) {
      if (header.contains(text)) shownHeader << text;
    }
    EXPECT_EQ(shownHeader, header) << "page " << page + 1;
    EXPECT_EQ(texts.mid(texts.size() - 2),
              (QStringList{QStringLiteral("Página"), QString::number(page + 1)}));
    // Takes what lies between the headings and the two footer texts. With 20 texts and "Parte" at
    // 9, it takes 20 - 9 - 3 = 8 texts, positions 10 to 17, leaving 18 and 19 for "Página" and its
    // number.
    details << texts.mid(headings + 1, texts.size() - headings - 3);
  }
  // 300 rows of three columns each; SysID 2 therefore starts at position 3 and SysID 300 at 897.
  ASSERT_EQ(details.size(), 900);
  for (int sysid = 1; sysid <= 300; ++sysid) {
    int at = (sysid - 1) * 3;
    EXPECT_EQ(details[at], QStringLiteral("%1").arg(84713001 + sysid)) << sysid;
    EXPECT_EQ(details[at + 1], synonym(sysid)) << sysid;
    EXPECT_EQ(details[at + 2], QStringLiteral("P-%1").arg(sysid)) << "trailing blanks removed";
  }
}

TEST_P(RepSinonimosTest, NothingToPreviewWithoutSynonyms) {
  createTables();
  run();
  ASSERT_EQ(dialogs_.notices.size(), 1u);
  EXPECT_EQ(dialogs_.notices[0].text, QStringLiteral("Nothing to Preview."));
  EXPECT_FALSE(dialogs_.previewed());
}

TEST_P(RepSinonimosTest, NothingToPreviewWithoutConfigurationRow) {
  createTables(/*synonyms=*/true, /*configurationRow=*/false);
  // The synonyms are there, so the missing configuration row alone leaves the report empty.
  addSynonyms(3);
  run();
  ASSERT_EQ(dialogs_.notices.size(), 1u);
  EXPECT_EQ(dialogs_.notices[0].text, QStringLiteral("Nothing to Preview."));
  EXPECT_FALSE(dialogs_.previewed());
}

TEST_P(RepSinonimosTest, CancelYesThenNoEndsWithNothingToPreview) {
  createTables();
  addSynonyms(50);
  // One scripted answer for each of the two questions the cancelled run asks.
  dialogs_.answers = {Answer{0, false}, Answer{1, false}};
  run([](ReportRun& reportRun, QuietDisplay& display) {
    // The captured run and the display holding this action both live inside run(), so the
    // reference stays valid whenever the action fires.
    display.pendingInput = [&reportRun] { reportRun.cancelPressed(); };
  });
  ASSERT_EQ(dialogs_.questions.size(), 2u);
  ASSERT_EQ(dialogs_.notices.size(), 1u);
  EXPECT_EQ(dialogs_.notices[0].text, QStringLiteral("Nothing to Preview."));
  EXPECT_FALSE(dialogs_.previewed());
}

TEST_P(RepSinonimosTest, FailingStatementsShowTheirMessagesAndTheRunGoesOn) {
  createTables(/*synonyms=*/false);
  run();
  // Two statements fail, each with its own notice, and the run still reaches its end, where the
  // empty report adds the third.
  ASSERT_EQ(dialogs_.notices.size(), 3u);
  EXPECT_TRUE(
      dialogs_.notices[0].text.startsWith(QStringLiteral("Error al tomar valores de los sinonimos ")));
  // Longer than the bare prefix, so some error detail must follow it.
  EXPECT_GT(dialogs_.notices[0].text.size(),
            QStringLiteral("Error al tomar valores de los sinonimos ").size());
  EXPECT_TRUE(dialogs_.notices[0].title.isEmpty());
  EXPECT_TRUE(dialogs_.notices[1].text.startsWith(QStringLiteral("Error al tomar fracción: ")));
  EXPECT_EQ(dialogs_.notices[2].text, QStringLiteral("Nothing to Preview."));
}

// TEST_P cases run only when the suite is instantiated with parameters, here the backends.
ORVEK_INSTANTIATE_BACKENDS(RepSinonimosTest);

}  // namespace
}  // namespace orvek::tariff
