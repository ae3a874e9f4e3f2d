// The everyday paths on PostgreSQL over an office network: the test server
// reached through bench/delay_proxy.py, which adds a set round trip (1 ms and
// 5 ms; bench/run.sh starts the proxies and names their ports in
// ORVEK_BENCH_PG_PORT_RTT1 and ORVEK_BENCH_PG_PORT_RTT5). Each path's median
// time is given as a ratio to the median time of one trivial statement on the
// same connection, so the ratio is the path's cost in round trips:
//  - recalculating a quotation of 200 lines: at most 20 (under 100 ms at 5 ms).
// The bars hold at 5 ms; the 1 ms rows, where the program's own work weighs
// more, are shown without one. Prints "OK" when every bar holds; skips (and
// passes) without the server or the proxies.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "quotation/quotation_store.h"
#include "quotation_lines.h"
#include "support/test_database.h"

using namespace orvek;

namespace {

constexpr int kQuotationLines = 200;
constexpr double kQuotationRoundTrips = 20;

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

bool runAt(const test::PostgresServer& server, test::TestDatabase& database, int rttMs, int port) {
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
  }
  QSqlDatabase::removeDatabase(name);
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
  bool ok = runAt(*server, database, 1, port1);
  ok = runAt(*server, database, 5, port5) && ok;
  std::printf("%s: the delayed-network paths %s their round trips\n", ok ? "OK" : "OVER",
              ok ? "within" : "above");
  return ok ? 0 : 1;
}
