// Measures the quotation recalculation over the data layer against the same
// statements run directly: the goods sum, the lines read in key order, one DTA
// rate and the fee read by key, and each line's share and customs value
// written back in one transaction. A quotation of 100 lines, the best of
// several alternating rounds per side. Prints one line per backend and "OK"
// when every ratio is at most 2.
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "quotation/quotation_fixture.h"
#include "quotation/quotation_store.h"
#include "support/test_database.h"

using namespace orvek;

namespace {

constexpr int kLines = 100;
constexpr int kRounds = 9;
constexpr double kLimit = 2.0;
const QString kNumber = QStringLiteral("20240305-001-ACME");

std::pair<double, double> best(const std::function<void()>& layer, const std::function<void()>& raw) {
  double layerMs = 1e18;
  double rawMs = 1e18;
  for (int r = 0; r < kRounds; ++r) {
    for (int side = 0; side < 2; ++side) {
      QElapsedTimer t;
      t.start();
      (side == 0 ? layer : raw)();
      const double ms = t.nsecsElapsed() / 1e6;
      (side == 0 ? layerMs : rawMs) = std::min(side == 0 ? layerMs : rawMs, ms);
    }
  }
  return {layerMs, rawMs};
}

void check(QSqlQuery& q) {
  if (!q.exec()) {
    std::printf("%s\n", qPrintable(q.lastError().text()));
    std::abort();
  }
}

bool runBackend(test::Backend backend, const char* name) {
  test::TestDatabase database(backend);
  if (!database.available()) {
    std::printf("%s: skipped (%s)\n", name, qPrintable(database.unavailableReason()));
    return true;
  }
  QSqlDatabase db = database.db();
  if (const QString e = quotation::fixture::build(db); !e.isEmpty()) {
    std::printf("%s\n", qPrintable(e));
    return false;
  }
  const char* rates[] = {"8 al millar", "1.76 al millar", "Cuota Fija"};
  for (int p = 1; p <= kLines; ++p) {
    const QString e = quotation::fixture::insert(db, QStringLiteral("sCotizacionPartida"),
                                                 {{"IDCOTIZACION", kNumber},
                                                  {"PARTIDA", p},
                                                  {"FRACCION", QStringLiteral("01012101")},
                                                  {"VALORMERCANCIA", QStringLiteral("%1.25").arg(100 + p)},
                                                  {"TASAIMPO", QStringLiteral("%1").arg(p % 20)},
                                                  {"ESPECIFICO", QStringLiteral("1.5")},
                                                  {"TASAIEPS", QStringLiteral("8")},
                                                  {"TASADTA", QString::fromLatin1(rates[p % 3])}});
    if (!e.isEmpty()) {
      std::printf("%s\n", qPrintable(e));
      return false;
    }
  }
  data::DataContext context(data::orvekDictionary(), db);
  data::Record header(*data::orvekDictionary().table(QStringLiteral("sCotizaciones")));
  header.setValue(QStringLiteral("NUMCOTIZACION"), kNumber);
  header.setValue(QStringLiteral("MONEDA"), QStringLiteral("Dolares"));
  header.setValue(QStringLiteral("TIPOCAMBIO"), QStringLiteral("17.1234"));
  header.setValue(QStringLiteral("FLETES"), QStringLiteral("100"));
  header.setValue(QStringLiteral("HONORARIOS"), QStringLiteral("MEDIO"));
  header.setValue(QStringLiteral("TASAIVA"), 16);

  const QString lines = context.sqlTableName(QStringLiteral("sCotizacionPartida"));
  QSqlQuery sum(db), read(db), dta(db), fee(db), write(db);
  sum.prepare(
      QStringLiteral("SELECT coalesce(sum(ValorMercancia),0) FROM %1 where IdCotizacion=?").arg(lines));
  read.prepare(
      QStringLiteral("SELECT * FROM %1 WHERE IDCOTIZACION = ? AND PARTIDA >= ? ORDER BY IDCOTIZACION, "
                     "PARTIDA")
          .arg(lines));
  dta.prepare(QStringLiteral("SELECT * FROM %1 WHERE TASADTA = ?")
                  .arg(context.sqlTableName(QStringLiteral("sTasasDTA"))));
  fee.prepare(QStringLiteral("SELECT * FROM %1 WHERE CLAVE = ?")
                  .arg(context.sqlTableName(QStringLiteral("sHonorarios"))));
  write.prepare(QStringLiteral("update %1 set IncrementableUnitario=?, ValorAduanaPartida=? where "
                               "IdCotizacion=? and Partida=?")
                    .arg(lines));
  for (QSqlQuery* q : {&sum, &read, &dta, &fee}) q->setForwardOnly(true);
  qint64 sink = 0;
  const auto [layerMs, rawMs] = best(
      [&] {
        auto r = quotation::recalculate(context, header);
        if (!r) {
          std::printf("%s\n", qPrintable(r.error().text()));
          std::abort();
        }
        sink += r->totals.lines.size();
      },
      [&] {
        sum.bindValue(0, kNumber);
        check(sum);
        sum.next();
        sink += sum.value(0).toString().size();
        read.bindValue(0, kNumber);
        read.bindValue(1, 1);
        check(read);
        std::vector<std::pair<int, QString>> keys;
        while (read.next()) keys.emplace_back(read.value(1).toInt(), read.value(7).toString());
        for (const auto& [partida, key] : keys) {
          dta.bindValue(0, key);
          check(dta);
          sink += dta.next() ? 1 : 0;
          dta.finish();
        }
        fee.bindValue(0, QStringLiteral("MEDIO"));
        check(fee);
        sink += fee.next() ? 1 : 0;
        fee.finish();
        db.transaction();
        for (const auto& [partida, key] : keys) {
          write.bindValue(0, QStringLiteral("0.0012"));
          write.bindValue(1, QStringLiteral("%1.3750").arg(partida));
          write.bindValue(2, kNumber);
          write.bindValue(3, partida);
          check(write);
        }
        db.commit();
      });
  const double ratio = layerMs / rawMs;
  std::printf("%s recalculation of %d lines: layer %.1f ms, QSqlQuery %.1f ms, ratio %.2f\n", name, kLines,
              layerMs, rawMs, ratio);
  if (sink == 42) std::printf(" ");
  return ratio <= kLimit;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool ok = runBackend(test::Backend::Sqlite, "SQLite");
  ok = runBackend(test::Backend::Postgres, "PostgreSQL") && ok;
  std::printf("%s: recalculation overhead %s %.1fx\n", ok ? "OK" : "OVER", ok ? "within" : "above", kLimit);
  return ok ? 0 : 1;
}
