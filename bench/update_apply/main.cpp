// bench_update_apply: records per second of the data-update interpreter on the
// demo update files (Mexican and US tariffs, ~48,600 records), against a plain
// prepared INSERT loop of the same rows in one transaction, on an empty SQLite
// database and, when the test server is configured (ORVEK_TEST_PG_*), on
// PostgreSQL. The interpreter is expected to reach at least half the baseline.
//
//   bench_update_apply [--data <folder>]
// Exit status: 0 when every measured backend reaches half the baseline.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include "admin/update_interpreter.h"
#include "admin/update_record_reader.h"
#include "admin/update_tables.h"
#include "data/data_context.h"
#include "data/dictionary.h"
#include "support/test_database.h"
#include "tariff_conversion.h"

using namespace orvek;

namespace {

struct TableRows {
  const data::TableDef* def = nullptr;
  std::vector<std::vector<QVariant>> rows;
};

// The rows the update files insert, converted beforehand, per table.
std::vector<TableRows> rowsOf(const std::vector<tools::UpdateFileContent*>& files) {
  std::vector<TableRows> out;
  for (const tools::UpdateFileContent* f : files) {
    TableRows t;
    for (const QString& text : f->records) {
      const admin::UpdateRecord r = admin::parseUpdateRecord(text);
      const admin::UpdateTarget* target = admin::findUpdateTarget(r.table);
      if (!t.def) t.def = data::orvekDictionary().table(target->table);
      std::vector<QVariant> row;
      for (const data::FieldDef& field : t.def->fields)
        row.push_back(*admin::updateFieldValue(field, QString()));
      row[size_t(t.def->fieldIndex(target->keyColumn))] =
          *admin::updateFieldValue(t.def->fields[size_t(t.def->fieldIndex(target->keyColumn))], r.key);
      for (const auto& [name, value] : r.pairs) {
        const int i = t.def->fieldIndex(name);
        if (i >= 0) row[size_t(i)] = *admin::updateFieldValue(t.def->fields[size_t(i)], value);
      }
      t.rows.push_back(std::move(row));
    }
    out.push_back(std::move(t));
  }
  return out;
}

double baseline(test::TestDatabase& database, const std::vector<TableRows>& tables, qint64* count) {
  data::DataContext context(data::orvekDictionary(), database.db());
  for (const TableRows& t : tables)
    if (!context.ensureTable(*t.def).ok()) return -1;
  QSqlDatabase db = database.db();
  QElapsedTimer timer;
  timer.start();
  db.transaction();
  *count = 0;
  for (const TableRows& t : tables) {
    QStringList cols, marks;
    for (size_t i = 0; i < t.def->fields.size(); ++i) {
      cols << context.dialect().column(t.def->fields[i]);
      marks << QStringLiteral(":v%1").arg(i);
    }
    QSqlQuery q(db);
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
  db.commit();
  return timer.nsecsElapsed() / 1e9;
}

double interpreter(test::TestDatabase& database, const QString& folder,
                   const std::vector<tools::UpdateFileContent*>& files, qint64* count) {
  data::DataContext context(data::orvekDictionary(), database.db());
  for (const char* t : {"sConfiguracion", "sArchivosProcesados"})
    if (!context.ensureTable(*data::orvekDictionary().table(QString::fromLatin1(t))).ok()) return -1;
  if (!admin::ensureConfigurationRow(context).ok()) return -1;
  int seq = 0;
  for (const tools::UpdateFileContent* f : files) {
    admin::ProcessedFile p;
    p.archivo = f->name;
    p.fecha = 78165;
    p.consecutivo = ++seq;
    if (!admin::registerProcessedFile(context, p).ok()) return -1;
  }
  admin::UpdateErrorQueue errors;
  admin::UpdateInterpreter interp(context, errors);
  interp.setDataFolder(folder);
  QElapsedTimer timer;
  timer.start();
  const auto outcomes = interp.InterpretarActualizaciones();
  const double seconds = timer.nsecsElapsed() / 1e9;
  *count = 0;
  for (const auto& o : outcomes) *count += o.records;
  for (const auto& e : errors.entries()) fprintf(stderr, "QE %d: %s\n", e.num, qPrintable(e.error));
  return errors.isEmpty() ? seconds : -1;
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
  const std::vector<tools::UpdateFileContent*> files = {&mx.units, &mx.chapters, &mx.nodes, &us.chapters,
                                                        &us.lines};
  for (const auto* f : files) {
    QString error;
    if (!tools::writeUpdateFile(folder.path(), *f, &error)) {
      fprintf(stderr, "cannot write %s: %s\n", qPrintable(f->name), qPrintable(error));
      return 1;
    }
  }
  const std::vector<TableRows> rows = rowsOf(files);

  bool ok = true;
  for (test::Backend backend : {test::Backend::Sqlite, test::Backend::Postgres}) {
    const char* name = backend == test::Backend::Sqlite ? "SQLite" : "PostgreSQL";
    qint64 baseCount = 0, interpCount = 0;
    double baseSeconds = -1, interpSeconds = -1;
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
      interpSeconds = interpreter(db, folder.path(), files, &interpCount);
    }
    if (baseSeconds <= 0 || interpSeconds <= 0) {
      printf("%-10s failed\n", name);
      ok = false;
      continue;
    }
    const double baseRate = baseCount / baseSeconds;
    const double interpRate = interpCount / interpSeconds;
    const double ratio = interpRate / baseRate;
    printf(
        "%-10s interpreter %7lld records in %6.2f s = %9.0f records/s; prepared insert loop %9.0f records/s; "
        "ratio %.2f (%s)\n",
        name, static_cast<long long>(interpCount), interpSeconds, interpRate, baseRate, ratio,
        ratio >= 0.5 ? "ok" : "BELOW HALF");
    ok = ok && ratio >= 0.5;
  }
  return ok ? 0 : 1;
}
