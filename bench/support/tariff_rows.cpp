/*
 * Supplies what the tariff import benchmarks share: finding and reading the demo data, turning an
 * update record into a full table row, and timing a plain insert loop as the baseline for another
 * operation. The comparison runs both on each backend in turn and leaves the verdict to the
 * caller's judge function.
 */
#include "tariff_rows.h"

#include <cstdio>

#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include "admin/update_interpreter.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/transaction.h"

namespace orvek::bench {

QString dataFolderArgument(const QStringList& arguments) {
  QString folder = QStringLiteral(ORVEK_DEFAULT_DATA_DIR);
  // Stopping one short of the end means a trailing "--data" without a folder is ignored. If the
  // option is repeated, the last one wins.
  for (int i = 1; i + 1 < arguments.size(); ++i)
    if (arguments[i] == QLatin1String("--data")) folder = arguments[i + 1];
  return folder;
}

bool readDemoTariffs(const QString& dataFolder, tools::MexicanTariff* mx, tools::UsTariff* us) {
  tools::ConversionReport report;
  const QDir data(dataFolder);
  // The order matters: the US conversion takes mx->sectionOfChapter, so it runs only once the
  // Mexican conversion has succeeded.
  if (!tools::convertMexicanTariff(data.filePath("mx-tigie-2014-siicex-xml"), "20141231", mx, &report) ||
      !tools::convertUsTariff(data.filePath("us-hts-2013-delimited/1300_HTS_delimited.txt"), "20141231",
                              mx->sectionOfChapter, us, &report)) {
    fprintf(stderr, "cannot read the tariff data in %s\n", qPrintable(dataFolder));
    return false;
  }
  return true;
}

std::vector<QVariant> insertedRow(const data::TableDef& def, const admin::UpdateTarget& target,
                                  const admin::UpdateRecord& record) {
  std::vector<QVariant> row;
  // Starting with the empty value of every field keeps the row as long as the table definition,
  // whatever the record leaves out. The results are dereferenced unchecked, so each value must be
  // convertible.
  for (const data::FieldDef& field : def.fields) row.push_back(*admin::updateFieldValue(field, QString(), 0));
  // The key column must exist in def, since its index is used unchecked.
  const int k = def.fieldIndex(target.keyColumn);
  row[size_t(k)] = *admin::updateFieldValue(def.fields[size_t(k)], record.key, 0);
  // Pairs are applied after the key and in order, so a later pair overwrites an earlier value for
  // the same field. Names that def does not have are skipped.
  for (const auto& [name, value] : record.pairs) {
    const int i = def.fieldIndex(name);
    if (i >= 0) row[size_t(i)] = *admin::updateFieldValue(def.fields[size_t(i)], value, 0);
  }
  return row;
}

double insertLoopSeconds(test::TestDatabase& database, const std::vector<TableRows>& tables, qint64* count) {
  data::DataContext context(data::orvekDictionary(), database.db());
  for (const TableRows& t : tables)
    if (!context.ensureTable(*t.def).ok()) return -1;
  // The clock starts after the tables exist, so their creation is not counted; preparing the
  // statements and the final commit are.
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
      // Values are bound by position, so each row must hold its values in the declared field order
      // used for the column list.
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

bool compareWithInsertLoop(const std::vector<TableRows>& rows,
                           const std::function<double(test::TestDatabase&, qint64* count)>& measured,
                           const std::function<bool(const Measurement&)>& judge) {
  bool ok = true;
  for (test::Backend backend : {test::Backend::Sqlite, test::Backend::Postgres}) {
    Measurement m;
    m.postgres = backend == test::Backend::Postgres;
    m.backend = m.postgres ? "PostgreSQL" : "SQLite";
    {
      // Each database lives in its own block, so the baseline's is gone before the measured
      // operation gets a fresh one.
      test::TestDatabase db(backend);
      if (!db.available()) {
        printf("%-10s skipped: %s\n", m.backend, qPrintable(db.unavailableReason()));
        // A skipped backend leaves ok unchanged and so does not fail the comparison.
        continue;
      }
      // A failed baseline gives -1 and the measured operation still runs, so judge must handle
      // negative seconds.
      m.baseSeconds = insertLoopSeconds(db, rows, &m.baseCount);
    }
    {
      test::TestDatabase db(backend);
      m.seconds = measured(db, &m.count);
    }
    // judge stands first so that it is called, and can print, even after an earlier backend
    // failed.
    ok = judge(m) && ok;
  }
  return ok;
}

}  // namespace orvek::bench
