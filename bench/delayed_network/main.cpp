// The everyday paths on PostgreSQL over an office network: the test server
// reached through bench/delay_proxy.py, which adds a set round trip (1 ms and
// 5 ms; bench/run.sh starts the proxies and names their ports in
// ORVEK_BENCH_PG_PORT_RTT1 and ORVEK_BENCH_PG_PORT_RTT5). Each path's median
// time is given as a ratio to the median time of one trivial statement on the
// same connection, so the ratio is the path's cost in round trips:
//  - recalculating a quotation of 200 lines: at most 20 (under 100 ms at 5 ms);
//  - a row change of the Mexican tariff browse (the line's details and the
//    list of the tab on top, as the window's reader reads them, over the
//    generated tariff of bench/support/browse_tariff.h): at most 2 (under
//    10 ms at 5 ms), with the statements it ran.
// The bars hold at 5 ms; the 1 ms rows, where the program's own work weighs
// more, are shown without one. Prints "OK" when every bar holds; skips (and
// passes) without the server or the proxies.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include "browse_tariff.h"
#include "data/connection.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "quotation/quotation_store.h"
#include "quotation_lines.h"
#include "support/counting_runner.h"
#include "support/test_database.h"
#include "tariff/browse_fracciones_mexicanas_new.h"
#include "tariff/fraccion_seleccionada.h"
#include "tariff/line_details.h"

using namespace orvek;
using test::CountingRunner;

namespace {

constexpr int kQuotationLines = 200;
constexpr double kQuotationRoundTrips = 20;
constexpr double kRowChangeRoundTrips = 2;
constexpr int kRowChanges = 40;  // lines with measure rows, taken evenly through the tariff

double medianMs(int runs, const std::function<void()>& step) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    step();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// A connection to `database` through the proxy on `port`; closed when the
// test database goes away.
QSqlDatabase throughProxy(const test::PostgresServer& server, const test::TestDatabase& database, int port,
                          const QString& name) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
  db.setHostName(QStringLiteral("127.0.0.1"));
  db.setPort(port);
  db.setUserName(server.user);
  db.setPassword(server.password);
  db.setDatabaseName(database.databaseName());
  db.open();
  return db;
}

// The lines of the browse's list with measure rows, kRowChanges of them.
std::vector<tariff::LineRow> browseLines(data::DataContext& context) {
  statements::SqlFileStatementRunner runner(context);
  tariff::FraccionSeleccionada selected;
  tariff::BrowseFraccionesMexicanasNew browse(runner, data::SqlForms::forContext(context), selected);
  std::vector<tariff::LineRow> withMeasures;
  if (!browse.loadList()) return withMeasures;
  for (int r = 0; r < browse.model().size(); ++r) {
    const tariff::LineRow line = browse.model().lineRow(r);
    if (line.nivel == 5 && line.fraccion.left(2).toInt() <= 10) withMeasures.push_back(line);
  }
  std::vector<tariff::LineRow> lines;
  for (int i = 0; i < kRowChanges && !withMeasures.empty(); ++i)
    lines.push_back(withMeasures[static_cast<size_t>(i) * withMeasures.size() / kRowChanges]);
  return lines;
}

// A row change of the browse on `db` (the window reader's connection), the
// treaty tab on top: the median time and the statements of one change.
bool rowChanges(QSqlDatabase db, const std::vector<tariff::LineRow>& lines, double& ms, double& statements) {
  data::applyReaderSetup(db);
  data::DataContext context(data::orvekDictionary(), db);
  statements::SqlFileStatementRunner file(context);
  CountingRunner counter(file);
  tariff::LineDetailsLoader loader(counter, data::SqlForms::forContext(context));
  const tariff::ChildListDefinition& onTop = *tariff::childList(tariff::Tab::Tlc);
  QStringList errors;
  size_t shown = 0;
  auto change = [&](const tariff::LineRow& line) {
    std::optional<statements::TextRows> rows;
    const tariff::LineDetails d = loader.load(line, onTop, rows, errors);
    errors << d.errors;
    if (rows) shown += rows->size();
  };
  for (const tariff::LineRow& line : lines) change(line);  // statements prepared, plans made
  counter.count = 0;
  size_t next = 0;
  ms = medianMs(static_cast<int>(lines.size()), [&] { change(lines[next++]); });
  statements = lines.empty() ? 0 : double(counter.count) / lines.size();
  if (!errors.isEmpty()) std::printf("tariff browse: %s\n", qPrintable(errors.first()));
  return errors.isEmpty() && shown > 0;
}

bool runAt(const test::PostgresServer& server, test::TestDatabase& database,
           test::TestDatabase& browseDatabase, int rttMs, int port,
           const std::vector<tariff::LineRow>& lines) {
  const QString name = QStringLiteral("orvek_bench_rtt%1").arg(rttMs);
  bool ok = true;
  {
    QSqlDatabase db = throughProxy(server, database, port, name);
    if (!db.isOpen()) {
      std::printf("%d ms: cannot connect through the proxy: %s\n", rttMs, qPrintable(db.lastError().text()));
      return false;
    }
    QSqlQuery ping(db);
    const double rtt = medianMs(21, [&] {
      if (!ping.exec(QStringLiteral("SELECT 1")) || !ping.next()) std::abort();
    });
    std::printf("%d ms network: one statement %.2f ms\n", rttMs, rtt);
    const bool judged = rttMs >= 5;

    data::DataContext context(data::orvekDictionary(), db);
    data::Record header = bench::benchQuotationHeader();
    const double recalc = medianMs(5, [&] {
      auto r = quotation::recalculate(context, header);
      if (!r) {
        std::printf("%s\n", qPrintable(r.error().text()));
        std::abort();
      }
    });
    const double trips = recalc / rtt;
    std::printf(
        "%d ms network: quotation recalculation of %d lines %.1f ms (bar %s), round trips, ratio %.2f\n",
        rttMs, kQuotationLines, recalc,
        judged ? qPrintable(QString::number(kQuotationRoundTrips, 'f', 0)) : "none", trips);
    if (judged && trips > kQuotationRoundTrips) ok = false;

    // The browse's tariff is a database of its own (the quotation's holds lines too).
    QSqlDatabase browseDb = throughProxy(server, browseDatabase, port, name + QStringLiteral("_browse"));
    double change = 0, statements = 0;
    if (!browseDb.isOpen() || !rowChanges(browseDb, lines, change, statements)) ok = false;
    browseDb.close();
    const double changeTrips = change / rtt;
    std::printf(
        "%d ms network: tariff browse row change (details and the list on top, %.1f statements) %.1f ms "
        "(bar %s), round trips, ratio %.2f\n",
        rttMs, statements, change,
        judged ? qPrintable(QString::number(kRowChangeRoundTrips, 'f', 0)) : "none", changeTrips);
    if (judged && changeTrips > kRowChangeRoundTrips) ok = false;
  }
  QSqlDatabase::removeDatabase(name);
  QSqlDatabase::removeDatabase(name + QStringLiteral("_browse"));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto server = test::postgresServer();
  const int port1 = qEnvironmentVariableIntValue("ORVEK_BENCH_PG_PORT_RTT1");
  const int port5 = qEnvironmentVariableIntValue("ORVEK_BENCH_PG_PORT_RTT5");
  if (!server || port1 == 0 || port5 == 0) {
    std::printf("skipped: no PostgreSQL test server or no delaying proxies (bench/run.sh starts them)\n");
    return 0;
  }
  test::TestDatabase database(test::Backend::Postgres);
  if (!database.available()) {
    std::printf("skipped (%s)\n", qPrintable(database.unavailableReason()));
    return 0;
  }
  if (const QString e = bench::buildQuotation(database.db(), kQuotationLines); !e.isEmpty()) {
    std::printf("%s\n", qPrintable(e));
    return 1;
  }
  test::TestDatabase browseDatabase(test::Backend::Postgres);
  std::vector<tariff::LineRow> lines;
  if (browseDatabase.available()) {
    data::DataContext context(data::orvekDictionary(), browseDatabase.db());
    if (!bench::buildBrowseTariff(browseDatabase.db(), context)) return 1;
    lines = browseLines(context);
  }
  if (lines.empty()) {
    std::printf("the browse's list has no line with measure rows\n");
    return 1;
  }
  bool ok = runAt(*server, database, browseDatabase, 1, port1, lines);
  ok = runAt(*server, database, browseDatabase, 5, port5, lines) && ok;
  std::printf("%s: the delayed-network paths %s their round trips\n", ok ? "OK" : "OVER",
              ok ? "within" : "above");
  return ok ? 0 : 1;
}
