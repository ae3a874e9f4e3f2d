// Measures the quotation recalculation over the data layer against the same
// statements run directly with the same exact-decimal arithmetic: the goods
// sum, the lines read in key order, each distinct DTA rate and the fee read by
// key, the computation, and the lines' shares and customs values written back
// in one transaction by the recalculation's own update statements. A quotation
// of 200 lines, the best of several alternating rounds per side. Prints one
// line per backend and "OK" when every ratio is at most 1.5.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/record.h"
#include "quotation/quotation_store.h"
#include "quotation_lines.h"
#include "support/test_database.h"

using namespace orvek;

namespace {

// Runs the same recalculation two ways on one generated quotation per backend and compares the
// times. runBackend builds the rows, prepares the direct statements once and hands two closures to
// best(), which times them in turn. Both closures rewrite the same lines of the same database, so
// they cannot run side by side. Failures inside a closure end the process, while setup failures
// and a ratio over the limit travel back to main as false and become exit code 1.
constexpr int kLines = 200;
constexpr int kRounds = 9;
constexpr double kLimit = 1.5;
const QString kNumber = bench::benchQuotationNumber();

// Runs the sides alternately, so a slow spell of the machine tends to hit both, and keeps each
// side's minimum, which drops one-off costs such as cold caches in the first round. The start
// value of 1e18 ms is above any real time, so the first run replaces it.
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

// Aborts on a failed statement because the closures return nothing: a run that stopped early would
// otherwise count as a very fast one.
void check(QSqlQuery& q) {
  if (!q.exec()) {
    std::printf("%s\n", qPrintable(q.lastError().text()));
    std::abort();
  }
}

// Returns true for a backend that is skipped, so a machine without a PostgreSQL test server can
// still end with "OK". A quotation that cannot be built gives false.
bool runBackend(test::Backend backend, const char* name) {
  test::TestDatabase database(backend);
  if (!database.available()) {
    std::printf("%s: skipped (%s)\n", name, qPrintable(database.unavailableReason()));
    return true;
  }
  QSqlDatabase db = database.db();
  if (const QString e = bench::buildQuotation(db, kLines); !e.isEmpty()) {
    std::printf("%s\n", qPrintable(e));
    return false;
  }
  data::DataContext context(data::orvekDictionary(), db);
  data::Record header = bench::benchQuotationHeader();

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
  // The text holds placeholders for a full batch of kLinesPerUpdate lines, and the table name in
  // braces must be replaced before it is prepared.
  QString update = quotation::lineValuesUpdate(static_cast<int>(quotation::kLinesPerUpdate));
  update.replace(QStringLiteral("{sCotizacionPartida}"), lines);
  write.prepare(update);
  // Must be set before the first exec. The rows are only walked with next(), so the driver need
  // not keep those already passed; the update yields no rows to walk and is left out.
  for (QSqlQuery* q : {&sum, &read, &dta, &fee}) q->setForwardOnly(true);
  const data::TableDef& lineDef = *data::orvekDictionary().table(QStringLiteral("sCotizacionPartida"));
  // The statements select *, so positions are looked up by name. This happens for each value read
  // and is part of the direct side's time.
  auto column = [&](const QSqlQuery& q, const char* field) {
    return q.record().indexOf(QString::fromLatin1(field).toLower());
  };
  auto decimal = [&](const QSqlQuery& q, const char* field) {
    return data::Decimal::fromStringOr0(q.value(column(q, field)).toString());
  };
  // Converts by the dictionary's definition of the column. The field name is dereferenced
  // unchecked, so it must exist in sCotizacionPartida.
  auto sqlDecimal = [&](const char* field, const data::Decimal& value) {
    return data::Record::toSql(*lineDef.field(QString::fromLatin1(field)), QVariant::fromValue(value));
  };
  const quotation::QuotationInputs inputs = quotation::inputsOf(header);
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
        const data::Decimal goods = data::Decimal::fromStringOr0(sum.value(0).toString());
        // Releases the result but keeps the statement prepared, so the next round only binds and
        // executes again.
        sum.finish();
        read.bindValue(0, kNumber);
        read.bindValue(1, 1);
        check(read);
        // The lines are copied out in full before anything is written, because the updates below
        // change the same table.
        std::vector<quotation::QuotationLine> read_;
        while (read.next()) {
          quotation::QuotationLine l;
          l.partida = read.value(column(read, "PARTIDA")).toInt();
          l.valorMercancia = decimal(read, "VALORMERCANCIA");
          l.incrementableUnitario = decimal(read, "INCREMENTABLEUNITARIO");
          l.valorAduanaPartida = decimal(read, "VALORADUANAPARTIDA");
          l.tasaImpo = decimal(read, "TASAIMPO");
          l.especifico = decimal(read, "ESPECIFICO");
          l.tasaIeps = decimal(read, "TASAIEPS");
          l.tasaDta = read.value(column(read, "TASADTA")).toString().trimmed();
          read_.push_back(std::move(l));
        }
        // Lives for one run only, so every round queries the rates again. A key without a row is
        // stored as an empty optional and is not queried twice either: 200 lines sharing 3 rates
        // cost 3 queries.
        std::map<QString, std::optional<quotation::DtaRate>> rates;
        const quotation::DtaLookup lookup = [&](const QString& key) -> std::optional<quotation::DtaRate> {
          if (auto known = rates.find(key); known != rates.end()) return known->second;
          dta.bindValue(0, key);
          check(dta);
          std::optional<quotation::DtaRate> rate;
          if (dta.next())
            rate =
                quotation::DtaRate{decimal(dta, "VALORDTA"), dta.value(column(dta, "TASAFIJA")).toInt() == 1};
          dta.finish();
          rates.emplace(key, rate);
          return rate;
        };
        fee.bindValue(0, QStringLiteral("MEDIO"));
        check(fee);
        // Stays empty when the key has no row, and the computation receives it that way.
        std::optional<quotation::Fee> feeRow;
        if (fee.next())
          feeRow = quotation::Fee{fee.value(column(fee, "TIPO")).toString().trimmed(),
                                  decimal(fee, "PORCENTAJE"), decimal(fee, "CANTIDAD")};
        fee.finish();
        auto totals = quotation::recalcularCotizacion(inputs, read_, goods, lookup, feeRow);
        if (!totals) std::abort();
        // One transaction spans all batches, so the run pays for a single commit instead of one
        // per statement.
        db.transaction();
        const auto& computed = totals->lines;
        for (size_t from = 0; from < computed.size(); from += quotation::kLinesPerUpdate) {
          const size_t count = std::min(quotation::kLinesPerUpdate, computed.size() - from);
          // The prepared statement cannot take a shorter last batch, so kLines must be a multiple
          // of kLinesPerUpdate. With batches of 60, for example, 200 lines would leave 20 for the
          // fourth pass and abort here.
          if (count != quotation::kLinesPerUpdate) std::abort();  // a whole number of statements
          write.bindValue(QStringLiteral(":id"), kNumber);
          for (size_t i = 0; i < count; ++i) {
            const quotation::ComputedLine& l = computed[from + i];
            // Placeholder numbers restart at 0 in each batch. The fourth line of a batch binds
            // :pa3, :s3, :pb3, :v3 and :pc3; its partida is bound three times because each use has
            // its own name.
            const QString n = QString::number(i);
            write.bindValue(QStringLiteral(":pa") + n, l.partida);
            write.bindValue(QStringLiteral(":s") + n,
                            sqlDecimal("INCREMENTABLEUNITARIO", l.incrementableUnitario));
            write.bindValue(QStringLiteral(":pb") + n, l.partida);
            write.bindValue(QStringLiteral(":v") + n, sqlDecimal("VALORADUANAPARTIDA", l.valorAduanaPartida));
            write.bindValue(QStringLiteral(":pc") + n, l.partida);
          }
          check(write);
        }
        db.commit();
        sink += static_cast<qint64>(computed.size());
      });
  const double ratio = layerMs / rawMs;
  std::printf("%s recalculation of %d lines: layer %.1f ms, QSqlQuery %.1f ms, ratio %.2f\n", name, kLines,
              layerMs, rawMs, ratio);
  // Reading the sum here keeps the results of both sides in use. With 200 computed lines in 9
  // rounds of 2 sides it is 3600, so nothing extra is printed.
  if (sink == 42) std::printf(" ");
  return ratio <= kLimit;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool ok = runBackend(test::Backend::Sqlite, "SQLite");
  // The call stands left of && so that PostgreSQL is measured even when SQLite has already failed.
  ok = runBackend(test::Backend::Postgres, "PostgreSQL") && ok;
  std::printf("%s: recalculation overhead %s %.1fx\n", ok ? "OK" : "OVER", ok ? "within" : "above", kLimit);
  return ok ? 0 : 1;
}
