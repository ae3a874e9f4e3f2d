// The Mexican tariff browse over a generated tariff of 12,000 lines, 1,000 of
// them with about 20 measure rows each, on SQLite and (when configured)
// PostgreSQL:
//  - one change of the current row (legend, general information, pictures,
//    every count and statement list, and the measure list of the tab on top)
//    as the window reads it now, against the one-statement-per-piece plan it
//    replaced, both run in the same process over the same lines: statements
//    per row change, median times and their ratio;
//  - the time to the first paint of the line picker, whose 12,000 rows are
//    read in the background, against reading them first as the picker did.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "browse_tariff.h"
#include "data/connection.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sqlite_functions.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "support/counting_runner.h"
#include "support/test_database.h"
#include "tariff/browse_fracciones_mexicanas_new.h"
#include "tariff/ui/select_fracciones_mex.h"

using namespace orvek;
using namespace orvek::tariff;
using test::CountingRunner;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One row change: the refresh and the measure list of the tab on top.
size_t rowChange(LineDetailsLoader& loader, const LineRow& line, bool few, QStringList& errors) {
  const ChildListDefinition& onTop = *childList(Tab::Tlc);
  if (few) {
    std::optional<statements::TextRows> rows;
    const LineDetails d = loader.load(line, onTop, rows, errors);
    errors << d.errors;
    return d.leyenda.size() + (rows ? rows->size() : 0);
  }
  const LineDetails d = loader.loadStepByStep(line);
  errors << d.errors;
  return d.leyenda.size() + loader.childRows(onTop, line, errors).size();
}

// Each plan runs on a connection of its own, as the window's reader does: the
// statements one connection keeps prepared are those of its own plan.
void measureRowChanges(const char* name, data::DataContext& presentContext, data::DataContext& fewContext,
                       const FraccionesModel& model) {
  statements::SqlFileStatementRunner presentFile(presentContext);
  statements::SqlFileStatementRunner fewFile(fewContext);
  CountingRunner counters[2] = {CountingRunner(presentFile), CountingRunner(fewFile)};
  LineDetailsLoader loaders[2] = {LineDetailsLoader(counters[0], data::SqlForms::forContext(presentContext)),
                                  LineDetailsLoader(counters[1], data::SqlForms::forContext(fewContext))};
  std::vector<double> times[2];
  size_t statements[2] = {0, 0};
  size_t changes = 0;
  size_t sink = 0;
  QStringList errors;
  for (int r = 0; r < model.size(); ++r) {
    const LineRow line = model.lineRow(r);
    if (line.nivel != 5 || line.fraccion.left(2).toInt() > 10) continue;
    ++changes;
    // The two plans take turns, the first of each pair alternating.
    for (int turn = 0; turn < 2; ++turn) {
      const int plan = (turn + r) % 2;  // 0: present, 1: few statements
      counters[plan].count = 0;
      QElapsedTimer timer;
      timer.start();
      sink += rowChange(loaders[plan], line, plan == 1, errors);
      times[plan].push_back(timer.nsecsElapsed() / 1000.0);
      statements[plan] += counters[plan].count;
    }
  }
  if (!errors.isEmpty()) std::printf("%s: %s\n", name, qPrintable(errors.first()));
  const double present = median(times[0]);
  const double few = median(times[1]);
  auto each = [changes](size_t n) { return changes == 0 ? 0.0 : double(n) / changes; };
  std::printf(
      "%s: %zu row changes; one statement per piece: %.1f statements, median %.0f us; few statements: %.1f "
      "statements, median %.0f us; ratio %.2f\n",
      name, changes, each(statements[0]), present, each(statements[1]), few,
      present > 0 ? few / present : 0.0);
  if (sink == 42) std::printf(" ");
}

void measurePicker(const char* name, data::DataContext& context, QSqlDatabase db) {
  FraccionSeleccionada selected;
  TariffWindowContext window;
  window.db = db;
  window.selected = &selected;
  window.showMessage = [name](QWidget*, const QString& m) { std::printf("%s: %s\n", name, qPrintable(m)); };
  std::vector<double> painted, filled, readFirst;
  for (int i = 0; i < 5; ++i) {
    // As the picker did before: its list read before the window was built.
    {
      statements::SqlFileStatementRunner runner(context);
      QElapsedTimer timer;
      timer.start();
      const auto rows = runner.run(pickerStatement(data::SqlForms::forContext(context)));
      readFirst.push_back(timer.nsecsElapsed() / 1e6);
      if (!rows) std::printf("%s: %s\n", name, qPrintable(rows.error().detail));
    }
    QElapsedTimer timer;
    timer.start();
    SelectFraccionesMex picker(window, forms::RequestSelect);
    struct FirstPaint : QObject {
      double at = -1;
      QElapsedTimer* timer = nullptr;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && at < 0) at = timer->nsecsElapsed() / 1e6;
        return false;
      }
    } first;
    first.timer = &timer;
    picker.installEventFilter(&first);
    picker.show();
    if (!QTest::qWaitFor([&] { return first.at >= 0 && picker.listReady(); }, 60000))
      std::printf("%s: the picker did not fill its list\n", name);
    painted.push_back(first.at);
    filled.push_back(timer.nsecsElapsed() / 1e6);
    picker.removeEventFilter(&first);
  }
  const double paint = median(painted);
  const double before = median(readFirst);
  std::printf(
      "%s: line picker (%d rows): first paint after %.1f ms, list shown after %.0f ms; reading the list "
      "first held the window %.0f ms (first paint %.3f of that)\n",
      name, bench::kBrowseMeasureLines + bench::kBrowseBareLines, paint, median(filled), before,
      before > 0 ? paint / before : 0.0);
}

void runBackend(test::Backend backend) {
  const char* name = backend == test::Backend::Sqlite ? "SQLite" : "PostgreSQL";
  test::TestDatabase database(backend);
  if (!database.available()) {
    std::printf("%s: skipped (%s)\n", name, qPrintable(database.unavailableReason()));
    return;
  }
  QSqlDatabase db = database.db();
  QSqlDatabase second = database.open(QStringLiteral("few"));
  // As the program's connections: lower(), upper() and LIKE fold every letter.
  if (backend == test::Backend::Sqlite) {
    data::installSqliteFunctions(db);
    data::installSqliteFunctions(second);
  }
  data::DataContext context(data::orvekDictionary(), db);
  if (!bench::buildBrowseTariff(db, context)) return;
  statements::SqlFileStatementRunner runner(context);
  FraccionSeleccionada selected;
  BrowseFraccionesMexicanasNew browse(runner, data::SqlForms::forContext(context), selected);
  if (!browse.loadList()) {
    std::printf("%s: main list failed\n", name);
    return;
  }
  // The new plan's connection is set up as the window's reader sets up its own.
  data::applyReaderSetup(second);
  data::DataContext fewContext(data::orvekDictionary(), second);
  measureRowChanges(name, context, fewContext, browse.model());
  measurePicker(name, context, db);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  runBackend(test::Backend::Sqlite);
  runBackend(test::Backend::Postgres);
  return 0;
}
