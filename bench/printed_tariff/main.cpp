// The printed tariff on the demo database that the update tools build from the
// public tariff data (19,459 rows, 12,680 of them 8-digit lines):
//  - the whole Excel export (writeTarifaWorkbook: temporary file, string cells,
//    rename) against a plain libxlsxwriter loop in constant-memory mode writing
//    the same rows, read by the same statement;
//  - the export's memory at its peak for a quarter of the lines and for all of
//    them (flat in the number of rows: ratio near 1);
//  - "Tarifa Completa" built into pages by the report run (RepTarifaArancelaria)
//    against reading the same statement's rows and drawing the same pages
//    (every text, line and box the report drew) onto QPicture pages directly;
//    with the page counts and the memory the pages hold.
// Each pair is measured in the same run, median of the rounds; SQLite always,
// PostgreSQL when the test server is configured. Exits 1 when a ratio is over
// 1.5. Usage: bench_printed_tariff [rounds]
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_file.h"
#include "kits/report/configuration_rows.h"
#include "kits/report/report_run.h"
#include "output/rep_tarifa_arancelaria.h"
#include "output/tarifa_export.h"
#include "output/tarifa_statements.h"
#include "platform/clip.h"
#include "process_memory.h"
#include "support/demo_database.h"
#include "support/test_database.h"
#include "support/test_files.h"

using namespace orvek;
using namespace orvek::output;
using bench::memoryKb;
using bench::resetPeak;

namespace {

const TarifaRange kWhole{TarifaChoice::Completa, {}, {}, 0, 0};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<QStringList> readRows(data::DataContext& context, const data::Statement& s, int columns) {
  std::vector<QStringList> rows;
  data::SqlFile& sql = context.sqlFile();
  if (!sql.isOpen()) sql.open();
  if (!sql.exec(s.text, s.binds)) {
    std::printf("  statement failed: %s\n", qPrintable(sql.errorText()));
    return rows;
  }
  while (sql.tryNext()) {
    QStringList row;
    for (int c = 1; c <= columns; ++c) row << sql.column(c);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The plain loop: the same statement, the same cells, straight into libxlsxwriter.
int plainWorkbook(data::DataContext& context, const QString& path) {
  const auto rows =
      readRows(context, tarifaExportStatement(data::SqlForms::forContext(context), kWhole, false), 6);
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  const QStringList headings = tarifaExportHeadings();
  for (int c = 0; c < headings.size(); ++c)
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headings[c].toUtf8().constData(), nullptr);
  lxw_row_t r = 1;
  for (const QStringList& row : rows) {
    const auto cells = tarifaExportCells(row, false);
    for (size_t c = 0; c < cells.size(); ++c)
      if (!cells[c].isEmpty())
        worksheet_write_string(sheet, r, static_cast<lxw_col_t>(c), cells[c].toUtf8().constData(), nullptr);
    ++r;
  }
  workbook_close(book);
  return static_cast<int>(rows.size());
}

class QuietDisplay : public report::ProgressDisplay {
 public:
  void progressChanged(const report::ProgressState&) override {}
  void processPendingInput() override {}
};

// Keeps the previewed pages alive so that their memory can be read.
class KeepingDialogs : public report::ReportDialogs {
 public:
  int pages = 0;
  long rssWithPagesKb = 0;
  report::Answer ask(const report::MessageBoxText& q) override {
    return report::Answer{q.defaultButton, false};
  }
  void notify(const report::MessageBoxText& n) override { std::printf("  notice: %s\n", qPrintable(n.text)); }
  std::optional<report::PrintJob> preview(const report::PageList& list, const QString&) override {
    pages = list.count();
    rssWithPagesKb = memoryKb("VmRSS");
    if (keep) kept = list;
    return std::nullopt;
  }
  bool keep = false;
  std::optional<report::PageList> kept;
  Status print(const report::PageList&, const report::PrintJob&, const QString&) override { return {}; }
};

// The engine: the report run of RepTarifaArancelaria, previewer replaced;
// `keep` receives its pages when given.
int reportPages(data::DataContext& context, long& heldKb, std::optional<report::PageList>* keep = nullptr) {
  malloc_trim(0);
  const long before = memoryKb("VmRSS");
  RepTarifaArancelaria report(context, kWhole);
  report::ConfigurationRows driving(context);
  KeepingDialogs dialogs;
  dialogs.keep = keep != nullptr;
  QuietDisplay display;
  report::ReportRun run(report, driving, report::ReportRequest::preview(), dialogs, display);
  run.start();
  run.windowOpened();
  while (run.running()) run.timer();
  run.finish();
  heldKb = dialogs.rssWithPagesKb - before;
  if (keep) *keep = std::move(dialogs.kept);
  return dialogs.pages;
}

// The baseline: the same statement's rows read, then the same pages drawn
// onto QPicture pages directly: every text, line and box of each page of the
// report (recorded in an earlier run) drawn again as it was drawn, with no
// report engine between (no bands, no measuring, no page breaking).
int directPages(data::DataContext& context, const report::PageList& report, long& heldKb) {
  malloc_trim(0);
  const long before = memoryKb("VmRSS");
  const auto rows = readRows(context, tarifaReportStatement(data::SqlForms::forContext(context), kWhole), 6);
  std::vector<QPicture> pages;
  for (int i = 0; i < report.count(); ++i) {
    pages.emplace_back();
    QPainter painter(&pages.back());
    report::startRecordedPage(painter);
    QPicture recorded = report.page(i).picture;  // shared, not copied
    recorded.play(&painter);
  }
  heldKb = memoryKb("VmRSS") - before;
  return rows.empty() ? 0 : static_cast<int>(pages.size());
}

// The memory the Excel export takes at its peak for a range of lines, in kB.
long exportPeakKb(data::DataContext& context, const TarifaRange& range, const QString& file, int& lines) {
  malloc_trim(0);
  const long before = memoryKb("VmRSS");
  resetPeak();
  const auto outcome = writeTarifaWorkbook(context, range, file);
  lines = outcome.rows;
  return memoryKb("VmHWM") - before;
}

constexpr double kBar = 1.5;

bool runBackend(test::Backend backend, int rounds) {
  const char* name = backend == test::Backend::Sqlite ? "SQLite" : "PostgreSQL";
  QTemporaryDir folder;
  std::unique_ptr<test::TestDatabase> postgres;
  QSqlDatabase db;
  if (backend == test::Backend::Postgres) {
    postgres = std::make_unique<test::TestDatabase>(backend);
    if (!postgres->available()) {
      std::printf("%s: skipped (%s)\n", name, qPrintable(postgres->unavailableReason()));
      return true;
    }
    db = postgres->db();
  }
  const QString error = test::buildDemoDatabase(folder.path(), postgres.get());
  if (!error.isEmpty()) {
    std::printf("%s: demo database not built: %s\n", name, qPrintable(error));
    return false;
  }
  if (backend == test::Backend::Sqlite) {
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_printed_tariff"));
    db.setDatabaseName(test::sqliteDatabaseFile(folder.path()));
    db.open();
  }
  bool within = true;
  {
    data::DataContext context(data::orvekDictionary(), db);
    // The pages the baseline draws again: those of a report run before the rounds.
    std::optional<report::PageList> recorded;
    {
      long unused = 0;
      reportPages(context, unused, &recorded);
    }
    if (!recorded) {
      std::printf("%s: the report showed no pages\n", name);
      return false;
    }
    std::vector<double> engine, plain, report, direct;
    int lines = 0, enginePages = 0, directPageCount = 0;
    long engineKb = 0, directKb = 0;
    for (int round = 0; round < rounds; ++round) {
      QElapsedTimer t;
      t.start();
      lines = plainWorkbook(context, folder.filePath(QStringLiteral("plain.xlsx")));
      plain.push_back(t.nsecsElapsed() / 1e9);
      t.restart();
      const auto outcome =
          writeTarifaWorkbook(context, kWhole, folder.filePath(QStringLiteral("tarifa.xlsx")));
      engine.push_back(t.nsecsElapsed() / 1e9);
      if (outcome.end != TarifaExportOutcome::End::Written)
        std::printf("  export: %s\n", qPrintable(outcome.message()));
      t.restart();
      directPageCount = directPages(context, *recorded, directKb);
      direct.push_back(t.nsecsElapsed() / 1e9);
      t.restart();
      enginePages = reportPages(context, engineKb);
      report.push_back(t.nsecsElapsed() / 1e9);
    }
    const double excel = median(engine) / median(plain);
    std::printf("%s: Excel export of %d lines: %.3f s, plain libxlsxwriter loop %.3f s, ratio %.2f\n", name,
                lines, median(engine), median(plain), excel);
    const double pages = median(report) / median(direct);
    std::printf(
        "%s: \"Tarifa Completa\" into %d pages: %.3f s, holding %ld kB; the same pages drawn directly (%d): "
        "%.3f s, holding %ld kB; ratio %.2f\n",
        name, enginePages, median(report), engineKb, directPageCount, median(direct), directKb, pages);
    // The export's memory for a quarter of the lines and for all of them: flat
    // when the rows are streamed (growth under 1 MB counts as 1 MB).
    const QStringList codes = [&context] {
      QStringList all;
      const auto rows =
          readRows(context, tarifaExportStatement(data::SqlForms::forContext(context), kWhole, false), 1);
      for (const QStringList& r : rows) all << platform::clipped(r.value(0)).remove(u'.');
      return all;
    }();
    int quarterLines = 0, wholeLines = 0;
    const TarifaRange quarter{TarifaChoice::PorFraccion, codes.value(0), codes.value(codes.size() / 4 - 1), 0,
                              0};
    const long quarterKb =
        exportPeakKb(context, quarter, folder.filePath(QStringLiteral("q.xlsx")), quarterLines);
    const long wholeKb = exportPeakKb(context, kWhole, folder.filePath(QStringLiteral("w.xlsx")), wholeLines);
    const double memory =
        static_cast<double>(std::max(wholeKb, 1024L)) / static_cast<double>(std::max(quarterKb, 1024L));
    std::printf(
        "%s: Excel export memory at the peak: +%ld kB for %d lines, +%ld kB for %d lines; ratio %.2f\n", name,
        quarterKb, quarterLines, wholeKb, wholeLines, memory);
    for (const auto& [what, ratio] : {std::pair{"Excel export", excel}, std::pair{"report pages", pages},
                                      std::pair{"Excel export memory", memory}})
      if (ratio > kBar) {
        std::printf("%s: %s over its bar (ratio %.1f)\n", name, what, kBar);
        within = false;
      }
  }
  if (backend == test::Backend::Sqlite) {
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_printed_tariff"));
  }
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  bool within = runBackend(test::Backend::Sqlite, rounds);
  within = runBackend(test::Backend::Postgres, rounds) && within;
  return within ? 0 : 1;
}
