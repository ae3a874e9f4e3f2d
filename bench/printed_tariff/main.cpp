// The printed tariff on the demo database that the update tools build from the
// public tariff data (19,459 rows, 12,680 of them 8-digit lines):
//  - the whole Excel export (writeTarifaWorkbook: temporary file, string cells,
//    rename) against a plain libxlsxwriter loop in constant-memory mode writing
//    the same rows, read by the same statement;
//  - "Tarifa Completa" built into pages by the report run (RepTarifaArancelaria)
//    against drawing the same rows, read by the same statement, onto QPicture
//    pages directly; with the page counts and the memory the pages hold.
// Each pair is measured in the same run, median of the rounds; SQLite always,
// PostgreSQL when the test server is configured. Usage: bench_printed_tariff [rounds]
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <malloc.h>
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
#include "support/demo_database.h"
#include "support/test_database.h"
#include "support/test_files.h"

using namespace orvek;
using namespace orvek::output;

namespace {

const TarifaRange kWhole{TarifaChoice::Completa, {}, {}, 0, 0};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Resident memory of the process in kB ("VmRSS") or its peak ("VmHWM").
long memoryKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size() + 1));
  return 0;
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
    return std::nullopt;
  }
  Status print(const report::PageList&, const report::PrintJob&, const QString&) override { return {}; }
};

// The engine: the report run of RepTarifaArancelaria, previewer replaced.
int reportPages(data::DataContext& context, long& heldKb) {
  malloc_trim(0);
  const long before = memoryKb("VmRSS");
  RepTarifaArancelaria report(context, kWhole);
  report::ConfigurationRows driving(context);
  KeepingDialogs dialogs;
  QuietDisplay display;
  report::ReportRun run(report, driving, report::ReportRequest::preview(), dialogs, display);
  run.start();
  run.windowOpened();
  while (run.running()) run.timer();
  run.finish();
  heldKb = dialogs.rssWithPagesKb - before;
  return dialogs.pages;
}

// The baseline: the same rows drawn onto QPicture pages directly, one line per
// row, the same fonts, header titles and page numbers.
int directPages(data::DataContext& context, long& heldKb) {
  malloc_trim(0);
  const long before = memoryKb("VmRSS");
  const auto rows = readRows(context, tarifaReportStatement(data::SqlForms::forContext(context), kWhole), 6);
  std::vector<QPicture> pages;
  QFont title = report::TextStyle{QStringLiteral("Arial"), 16, true}.font();
  QFont body = report::TextStyle{QStringLiteral("Arial"), 7}.font();
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  const double lefts[] = {500, 1550, 5500, 6050, 6800, 7350};
  const double widths[] = {1000, 3900, 500, 700, 500, 650};
  constexpr int kRowsPerPage = 44;
  size_t next = 0;
  while (next < rows.size()) {
    pages.emplace_back();
    QPainter painter(&pages.back());
    painter.setFont(title);
    painter.drawText(QRectF(3800, 500, 4200, 350), Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Tarifa Arancelaria Mexicana"));
    painter.setFont(body);
    const char* titles[] = {"FRACCION", "DESCRIPCION", "UM", "IMPO", "EXPO", "DOF"};
    for (int c = 0; c < 6; ++c)
      painter.drawText(QRectF(lefts[c], 2100, widths[c], 220), flags, QString::fromLatin1(titles[c]));
    double y = 2400;
    for (int i = 0; i < kRowsPerPage && next < rows.size(); ++i, ++next, y += 180)
      for (int c = 0; c < 6; ++c)
        painter.drawText(QRectF(lefts[c], y, widths[c], 170), flags, platform::clipped(rows[next][c]));
    painter.drawText(QRectF(6500, 10250, 800, 200), flags, QString::fromUtf8("Página"));
    painter.drawText(QRectF(7350, 10250, 650, 200), flags, QString::number(pages.size()));
  }
  heldKb = memoryKb("VmRSS") - before;
  return static_cast<int>(pages.size());
}

void runBackend(test::Backend backend, int rounds) {
  const char* name = backend == test::Backend::Sqlite ? "SQLite" : "PostgreSQL";
  QTemporaryDir folder;
  std::unique_ptr<test::TestDatabase> postgres;
  QSqlDatabase db;
  if (backend == test::Backend::Postgres) {
    postgres = std::make_unique<test::TestDatabase>(backend);
    if (!postgres->available()) {
      std::printf("%s: skipped (%s)\n", name, qPrintable(postgres->unavailableReason()));
      return;
    }
    db = postgres->db();
  }
  const QString error = test::buildDemoDatabase(folder.path(), postgres.get());
  if (!error.isEmpty()) {
    std::printf("%s: demo database not built: %s\n", name, qPrintable(error));
    return;
  }
  if (backend == test::Backend::Sqlite) {
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_printed_tariff"));
    db.setDatabaseName(test::sqliteDatabaseFile(folder.path()));
    db.open();
  }
  {
    data::DataContext context(data::orvekDictionary(), db);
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
      directPageCount = directPages(context, directKb);
      direct.push_back(t.nsecsElapsed() / 1e9);
      t.restart();
      enginePages = reportPages(context, engineKb);
      report.push_back(t.nsecsElapsed() / 1e9);
    }
    std::printf("%s: Excel export of %d lines: %.3f s, plain libxlsxwriter loop %.3f s, ratio %.2f\n", name,
                lines, median(engine), median(plain), median(engine) / median(plain));
    std::printf(
        "%s: \"Tarifa Completa\" into %d pages: %.3f s, holding %ld kB; direct QPicture pages (%d): %.3f s, "
        "holding %ld kB; ratio %.2f\n",
        name, enginePages, median(report), engineKb, directPageCount, median(direct), directKb,
        median(report) / median(direct));
  }
  if (backend == test::Backend::Sqlite) {
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_printed_tariff"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  runBackend(test::Backend::Sqlite, rounds);
  runBackend(test::Backend::Postgres, rounds);
  std::printf("peak resident memory of the run: %ld kB\n", memoryKb("VmHWM"));
  return 0;
}
