// Measures the synonym CSV import (importSynonyms: the file read through
// gArchivosCSV2, then one add and commit per row through the table access
// layer) and the part-number import (importParts, the same reader and loop)
// against a plain prepared INSERT loop of the same rows in one transaction, on
// a fresh database per backend. Both sides run in alternating rounds on an
// emptied table; the best round of each is compared. Prints one line per
// import and backend and "OK" when every ratio is at most 1.5.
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
#include "quotation/company_store.h"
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

// The part numbers of the same rows: part number, tariff line, description.
bool writePartsFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray bytes;
  for (int i = 0; i < kRows; ++i) {
    const Row r = rowFor(i);
    bytes += platform::toWindows1252(QStringLiteral("P-%1,").arg(i) + r.fraccion + QStringLiteral(",\"") +
                                     r.sinonimo + QStringLiteral("\"\r\n"));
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

// Times `import` against a one-transaction prepared INSERT loop that binds the
// values of `row(i)` into `columns` of `label`; `import` answers the rows it added.
bool compare(const char* name, const char* what, QSqlDatabase db, data::DataContext& ctx,
             const QString& label, const QStringList& columns, const std::function<QVariantList(int)>& row,
             const std::function<int()>& import) {
  if (!ctx.createTable(*data::orvekDictionary().table(label)).ok()) return false;
  const QString table = ctx.sqlTableName(label);
  std::vector<QVariantList> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i) rows.push_back(row(i));
  QSqlQuery insert(db);
  QStringList marks;
  for (int c = 0; c < columns.size(); ++c) marks << QStringLiteral("?");
  insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
  bool failed = false;
  const auto [importMs, rawMs] = best(
      [&] {
        if (import() != kRows) failed = true;
      },
      [&] {
        db.transaction();
        for (const QVariantList& values : rows) {
          for (int c = 0; c < values.size(); ++c) insert.bindValue(c, values[c]);
          if (!insert.exec()) {
            std::printf("%s\n", qPrintable(insert.lastError().text()));
            failed = true;
            break;
          }
        }
        db.commit();
      },
      [&] { QSqlQuery(db).exec(QStringLiteral("DELETE FROM %1").arg(table)); });
  if (failed) {
    std::printf("%s: the %s import did not add every row\n", name, what);
    return false;
  }
  const double ratio = importMs / rawMs;
  std::printf("%s %s import of %d lines: import %.1f ms, one-transaction INSERT loop %.1f ms, ratio %.2f\n",
              name, what, kRows, importMs, rawMs, ratio);
  // What one commit per row costs by itself: the same loop with each INSERT
  // committed on its own, as the import commits each line.
  const double perRowMs = best(
                              [&] {
                                for (const QVariantList& values : rows) {
                                  for (int c = 0; c < values.size(); ++c) insert.bindValue(c, values[c]);
                                  if (!insert.exec()) failed = true;
                                }
                              },
                              [] {}, [&] { QSqlQuery(db).exec(QStringLiteral("DELETE FROM %1").arg(table)); })
                              .first;
  std::printf(
      "  %s %s: the same INSERT loop committing each row takes %.1f ms (%.1fx the one-transaction loop); "
      "the import is %.2fx it\n",
      name, what, perRowMs, perRowMs / rawMs, importMs / perRowMs);
  return ratio <= kLimit;
}

bool runBackend(test::Backend backend, const char* name, const QString& synonyms, const QString& parts) {
  test::TestDatabase database(backend);
  if (!database.available()) {
    std::printf("%s: skipped (%s)\n", name, qPrintable(database.unavailableReason()));
    return true;
  }
  data::DataContext ctx(data::orvekDictionary(), database.db());
  QSqlDatabase db = database.db();
  bool ok = compare(
      name, "synonym", db, ctx, QStringLiteral("sSinonimosFraccion"),
      {QStringLiteral("SYSID"), QStringLiteral("FRACCION"), QStringLiteral("SINONIMO"),
       QStringLiteral("PARTE")},
      [](int i) {
        const Row r = rowFor(i);
        return QVariantList{i, r.fraccion, r.sinonimo, r.parte};
      },
      [&] { return tariff::importSynonyms(synonyms, ctx).added; });
  ok = compare(
           name, "part-number", db, ctx, QStringLiteral("sNumPartesXEmpresa"),
           {QStringLiteral("EMPRESA"), QStringLiteral("NUMPARTE"), QStringLiteral("FRACCION"),
            QStringLiteral("DESCRIPCION")},
           [](int i) {
             const Row r = rowFor(i);
             return QVariantList{QStringLiteral("ACME"), QStringLiteral("P-%1").arg(i), r.fraccion,
                                 r.sinonimo};
           },
           [&] { return quotation::importParts(parts, ctx, QStringLiteral("ACME")).added; }) &&
       ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("sinonimos.csv"));
  const QString parts = QDir(dir.path()).filePath(QStringLiteral("partes.csv"));
  if (!dir.isValid() || !writeFile(path) || !writePartsFile(parts)) {
    std::printf("cannot write the CSV file\n");
    return 1;
  }
  bool ok = runBackend(test::Backend::Sqlite, "SQLite", path, parts);
  ok = runBackend(test::Backend::Postgres, "PostgreSQL", path, parts) && ok;
  std::printf("%s: imports %s %.1fx of the one-transaction insert loop\n", ok ? "OK" : "OVER",
              ok ? "within" : "above", kLimit);
  return ok ? 0 : 1;
}
