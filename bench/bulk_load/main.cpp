// bench_bulk_load: rows per second of the bulk loader (CargaMasiva) on the demo tariff lines
// (sFracciones and sFracciones_USA, written as native data files), against a plain prepared INSERT
// loop of the same rows, each in one transaction, on an empty SQLite database and, when the test
// server is configured (ORVEK_TEST_PG_*), on PostgreSQL. PostgreSQL loads through COPY and is
// expected to beat the loop; SQLite's loader is itself a prepared insert, reported for reference.
//
//   bench_bulk_load [--data <folder>]
// Exit status: 0 when the PostgreSQL ratio is above 1.0 (or PostgreSQL is not configured).
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "admin/carga_masiva.h"
#include "bulk_update.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/transaction.h"
#include "support/test_database.h"
#include "tariff_rows.h"

using namespace orvek;

namespace {

using bench::TableRows;

TableRows rowsOf(const QString& table, const tools::UpdateFileContent& f) {
  TableRows t;
  t.def = data::orvekDictionary().table(table);
  const admin::UpdateTarget* target = admin::findUpdateTarget(table.toLower());
  for (const QString& text : f.records)
    t.rows.push_back(bench::insertedRow(*t.def, *target, admin::parseUpdateRecord(text)));
  return t;
}

double bulk(test::TestDatabase& database, const QString& folder, const QStringList& tables, qint64* count) {
  data::DataContext context(data::orvekDictionary(), database.db());
  for (const QString& t : tables)
    if (!context.ensureTable(*data::orvekDictionary().table(t)).ok()) return -1;
  admin::UpdateErrorQueue errors;
  admin::CargaMasiva load(context, errors, [](const QString&) { return false; });
  QElapsedTimer timer;
  timer.start();
  data::Transaction transaction(context);
  *count = 0;
  for (const QString& t : tables) {
    if (!load.run(t, t + ".dat", t + ".fmt", folder, folder)) break;
    *count += load.rowsLoaded();
  }
  for (const auto& e : errors.entries()) fprintf(stderr, "QE %d: %s\n", e.num, qPrintable(e.error));
  if (!errors.isEmpty() || !transaction.commit().ok()) return -1;
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir folder;
  tools::MexicanTariff mx;
  tools::UsTariff us;
  if (!bench::readDemoTariffs(bench::dataFolderArgument(app.arguments()), &mx, &us)) return 1;
  const QStringList tables = {"sFracciones", "sFracciones_USA"};
  for (const tools::BulkUpdate& u : {tools::BulkUpdate{mx.nodes.name, tables[0], &mx.nodes},
                                     tools::BulkUpdate{us.lines.name, tables[1], &us.lines}}) {
    QString error;
    if (!tools::writeBulkUpdate(folder.path(), u, &error)) {
      fprintf(stderr, "cannot write %s: %s\n", qPrintable(u.table), qPrintable(error));
      return 1;
    }
  }
  const std::vector<TableRows> rows = {rowsOf(tables[0], mx.nodes), rowsOf(tables[1], us.lines)};

  const auto load = [&](test::TestDatabase& db, qint64* count) {
    return bulk(db, folder.path(), tables, count);
  };
  const bool ok = bench::compareWithInsertLoop(rows, load, [](const bench::Measurement& m) {
    if (m.baseSeconds <= 0 || m.seconds <= 0 || m.baseCount != m.count) {
      printf("%-10s failed (%lld rows by the loop, %lld by the loader)\n", m.backend,
             static_cast<long long>(m.baseCount), static_cast<long long>(m.count));
      return false;
    }
    const double baseRate = m.baseCount / m.baseSeconds;
    const double bulkRate = m.count / m.seconds;
    const double ratio = bulkRate / baseRate;
    printf(
        "%-10s bulk load %7lld rows in %6.2f s = %9.0f rows/s; prepared insert loop %9.0f rows/s; ratio "
        "%.2f%s\n",
        m.backend, static_cast<long long>(m.count), m.seconds, bulkRate, baseRate, ratio,
        m.postgres ? (ratio > 1.0 ? " (ok)" : " (NOT ABOVE 1.0)") : "");
    return !m.postgres || ratio > 1.0;
  });
  return ok ? 0 : 1;
}
