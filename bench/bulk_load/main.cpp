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
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "admin/carga_masiva.h"
#include "admin/update_record_reader.h"
#include "admin/update_tables.h"
#include "bulk_update.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/transaction.h"
#include "support/test_database.h"
#include "tariff_conversion.h"

using namespace orvek;

namespace {

struct TableRows {
  const data::TableDef* def = nullptr;
  std::vector<std::vector<QVariant>> rows;
};

TableRows rowsOf(const QString& table, const tools::UpdateFileContent& f) {
  TableRows t;
  t.def = data::orvekDictionary().table(table);
  const admin::UpdateTarget* target = admin::findUpdateTarget(table.toLower());
  for (const QString& text : f.records) {
    const admin::UpdateRecord r = admin::parseUpdateRecord(text);
    std::vector<QVariant> row;
    for (const data::FieldDef& field : t.def->fields)
      row.push_back(*admin::updateFieldValue(field, QString()));
    const int k = t.def->fieldIndex(target->keyColumn);
    row[size_t(k)] = *admin::updateFieldValue(t.def->fields[size_t(k)], r.key);
    for (const auto& [name, value] : r.pairs) {
      const int i = t.def->fieldIndex(name);
      if (i >= 0) row[size_t(i)] = *admin::updateFieldValue(t.def->fields[size_t(i)], value);
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

double baseline(test::TestDatabase& database, const std::vector<TableRows>& tables, qint64* count) {
  data::DataContext context(data::orvekDictionary(), database.db());
  for (const TableRows& t : tables)
    if (!context.ensureTable(*t.def).ok()) return -1;
  QElapsedTimer timer;
  timer.start();
  data::Transaction transaction(context);
  *count = 0;
  for (const TableRows& t : tables) {
    QStringList cols, marks;
    for (size_t i = 0; i < t.def->fields.size(); ++i) {
      cols << context.dialect().column(t.def->fields[i]);
      marks << QStringLiteral(":v%1").arg(i);
    }
    QSqlQuery q(context.database());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(context.sqlTableName(t.def->label), cols.join(", "), marks.join(", ")));
    for (const auto& row : t.rows) {
      for (size_t i = 0; i < row.size(); ++i) q.bindValue(int(i), row[i]);
      if (!q.exec()) {
        fprintf(stderr, "baseline insert failed: %s\n", qPrintable(q.lastError().text()));
        return -1;
      }
      ++*count;
    }
  }
  if (!transaction.commit().ok()) return -1;
  return timer.nsecsElapsed() / 1e9;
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
  QString dataFolder = QStringLiteral(ORVEK_DEFAULT_DATA_DIR);
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--data")) dataFolder = args[i + 1];

  QTemporaryDir folder;
  tools::ConversionReport report;
  tools::MexicanTariff mx;
  tools::UsTariff us;
  const QDir data(dataFolder);
  if (!tools::convertMexicanTariff(data.filePath("mx-tigie-2014-siicex-xml"), "20141231", &mx, &report) ||
      !tools::convertUsTariff(data.filePath("us-hts-2013-delimited/1300_HTS_delimited.txt"), "20141231",
                              mx.sectionOfChapter, &us, &report)) {
    fprintf(stderr, "cannot read the tariff data in %s\n", qPrintable(dataFolder));
    return 1;
  }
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

  bool ok = true;
  for (test::Backend backend : {test::Backend::Sqlite, test::Backend::Postgres}) {
    const bool postgres = backend == test::Backend::Postgres;
    const char* name = postgres ? "PostgreSQL" : "SQLite";
    qint64 baseCount = 0, bulkCount = 0;
    double baseSeconds = -1, bulkSeconds = -1;
    {
      test::TestDatabase db(backend);
      if (!db.available()) {
        printf("%-10s skipped: %s\n", name, qPrintable(db.unavailableReason()));
        continue;
      }
      baseSeconds = baseline(db, rows, &baseCount);
    }
    {
      test::TestDatabase db(backend);
      bulkSeconds = bulk(db, folder.path(), tables, &bulkCount);
    }
    if (baseSeconds <= 0 || bulkSeconds <= 0 || baseCount != bulkCount) {
      printf("%-10s failed (%lld rows by the loop, %lld by the loader)\n", name,
             static_cast<long long>(baseCount), static_cast<long long>(bulkCount));
      ok = false;
      continue;
    }
    const double baseRate = baseCount / baseSeconds;
    const double bulkRate = bulkCount / bulkSeconds;
    const double ratio = bulkRate / baseRate;
    printf(
        "%-10s bulk load %7lld rows in %6.2f s = %9.0f rows/s; prepared insert loop %9.0f rows/s; ratio "
        "%.2f%s\n",
        name, static_cast<long long>(bulkCount), bulkSeconds, bulkRate, baseRate, ratio,
        postgres ? (ratio > 1.0 ? " (ok)" : " (NOT ABOVE 1.0)") : "");
    if (postgres) ok = ok && ratio > 1.0;
  }
  return ok ? 0 : 1;
}
