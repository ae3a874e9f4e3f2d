// Measures the synonym CSV import (importSynonyms: the file read through
// gArchivosCSV2, then one add per row through the table access layer, without
// a transaction) against a plain prepared INSERT loop of the same rows, one
// statement each without a transaction, on a fresh database per backend. Both
// sides run in alternating rounds on an emptied table; the best round of each
// is compared. Prints one line per backend and "OK" when every ratio is at
// most 1.5.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "platform/windows1252.h"
#include "support/test_database.h"
#include "tariff/synonym_import.h"

using namespace orvek;

namespace {

constexpr int kRows = 10000;
constexpr int kRounds = 3;
constexpr double kLimit = 1.5;

struct Row {
  QString sinonimo;
  QString fraccion;
  QString parte;
};

Row rowFor(int i) {
  return Row{QStringLiteral("Tornillo de cabeza hexagonal, acero inoxidable número %1").arg(i),
             QStringLiteral("%1").arg(73181500 + i % 100),
             i % 3 == 0 ? QString() : QStringLiteral("P-%1").arg(i)};
}

// The rows as a CSV file: Windows-1252, CR LF, the synonyms quoted (they hold commas).
bool writeFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes;
  for (int i = 0; i < kRows; ++i) {
    const Row r = rowFor(i);
    bytes += platform::toWindows1252(QLatin1Char('"') + r.sinonimo + QStringLiteral("\",") + r.fraccion +
                                     QLatin1Char(',') + r.parte + QStringLiteral("\r\n"));
  }
  return f.write(bytes) == bytes.size();
}

std::pair<double, double> best(const std::function<void()>& import, const std::function<void()>& raw,
                               const std::function<void()>& empty) {
  double importMs = 1e18;
  double rawMs = 1e18;
  for (int r = 0; r < kRounds; ++r) {
    for (int side = 0; side < 2; ++side) {
      empty();
      QElapsedTimer t;
      t.start();
      (side == 0 ? import : raw)();
      const double ms = t.nsecsElapsed() / 1e6;
      (side == 0 ? importMs : rawMs) = std::min(side == 0 ? importMs : rawMs, ms);
    }
  }
  return {importMs, rawMs};
}

bool runBackend(test::Backend backend, const char* name, const QString& path) {
  test::TestDatabase database(backend);
  if (!database.available()) {
    std::printf("%s: skipped (%s)\n", name, qPrintable(database.unavailableReason()));
    return true;
  }
  data::DataContext ctx(data::orvekDictionary(), database.db());
  if (!ctx.createTable(*data::orvekDictionary().table(QStringLiteral("sSinonimosFraccion"))).ok())
    return false;
  QSqlDatabase db = database.db();
  const QString table = ctx.sqlTableName(QStringLiteral("sSinonimosFraccion"));

  std::vector<Row> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i) rows.push_back(rowFor(i));
  QSqlQuery insert(db);
  insert.prepare(
      QStringLiteral("INSERT INTO %1 (SYSID, FRACCION, SINONIMO, PARTE) VALUES (?, ?, ?, ?)").arg(table));
  bool failed = false;
  const auto [importMs, rawMs] = best(
      [&] {
        const tariff::SynonymImportOutcome outcome = tariff::importSynonyms(path, ctx);
        if (outcome.added != kRows) failed = true;
      },
      [&] {
        for (int i = 0; i < kRows; ++i) {
          insert.bindValue(0, i);
          insert.bindValue(1, rows[static_cast<size_t>(i)].fraccion);
          insert.bindValue(2, rows[static_cast<size_t>(i)].sinonimo);
          insert.bindValue(3, rows[static_cast<size_t>(i)].parte);
          if (!insert.exec()) {
            std::printf("%s\n", qPrintable(insert.lastError().text()));
            failed = true;
            return;
          }
        }
      },
      [&] { QSqlQuery(db).exec(QStringLiteral("DELETE FROM %1").arg(table)); });
  if (failed) {
    std::printf("%s: the import did not add every row\n", name);
    return false;
  }
  const double ratio = importMs / rawMs;
  std::printf("%s import of %d lines: import %.1f ms, prepared INSERT loop %.1f ms, ratio %.2f\n", name,
              kRows, importMs, rawMs, ratio);
  return ratio <= kLimit;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("sinonimos.csv"));
  if (!dir.isValid() || !writeFile(path)) {
    std::printf("cannot write the CSV file\n");
    return 1;
  }
  bool ok = runBackend(test::Backend::Sqlite, "SQLite", path);
  ok = runBackend(test::Backend::Postgres, "PostgreSQL", path) && ok;
  std::printf("%s: import %s %.1fx of the plain insert loop\n", ok ? "OK" : "OVER", ok ? "within" : "above",
              kLimit);
  return ok ? 0 : 1;
}
