// Measures the overhead of the table access layer over plain prepared QSqlQuery
// statements: keyed reads (tryFetch by the primary key) and inserts, on a fresh
// database per backend. Each side runs the same statements with the same values
// in the same process; the best of several rounds is compared. Prints one line
// per measure and "OK" when every ratio is at most 1.5.
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include "data/data_context.h"
#include "data/table.h"
#include "support/test_database.h"

using namespace orvek::data;

namespace {

// Besides being the size of one insert round, this bounds the keys of the read test: keys are
// drawn from 0 to 3999, which are the SYSIDs the first insert round writes.
constexpr int kRows = 4000;
constexpr int kReads = 8000;
constexpr int kRounds = 7;
constexpr double kLimit = 1.5;

// Builds in code the one-table dictionary that the layer works from. The eight labels are repeated
// in runBackend's column list and in both insert loops, and the plain read picks columns by
// position, so a field added, dropped or moved here has to be changed there too.
Dictionary makeDictionary() {
  Dictionary d;
  TableDef t;
  t.label = "bFracciones";
  t.prefix = "BFR";
  auto field = [](const char* label, FieldType type, int size = 0, int places = 0) {
    FieldDef f;
    f.label = label;
    f.type = type;
    f.size = size;
    f.places = places;
    return f;
  };
  t.fields = {field("SYSID", FieldType::Int32),           field("FRACCION", FieldType::Text, 10),
              field("DESCRIPCION", FieldType::Text, 500), field("ADVIMPONUM", FieldType::Decimal, 7, 2),
              field("NIVEL", FieldType::Int32),           field("DOF", FieldType::Char, 8),
              field("UMCLAVE", FieldType::Text, 2),       field("NOTAS", FieldType::Text, 9999)};
  // The read test names this key by its label when it calls tryFetch, so the two strings must stay
  // equal.
  KeyDef pk;
  pk.label = "BFR:PKSYSID";
  pk.indexName = "bFr_PKSysID";
  pk.components = {{"SYSID", false}};
  pk.unique = true;
  pk.primary = true;
  pk.description = "Por SysID";
  // rowFor repeats the same FRACCION values in every insert round, so this key cannot be unique:
  // the second round would be refused.
  KeyDef ak;
  ak.label = "BFR:AKFRACCION";
  ak.indexName = "bFr_AKFraccion";
  ak.components = {{"FRACCION", false}};
  ak.description = "Por Fraccion";
  t.keys = {pk, ak};
  d.addTable(t);
  return d;
}

struct Row {
  int sysid;
  QString fraccion, descripcion, tasa, dof, um, notas;
  int nivel;
};

// The offset goes into SYSID alone; the other values depend on i. With i = 175 and offset 1000000
// the row gets SYSID 1000175, FRACCION "01010175", rate "25.75" (175 % 50, then 175 % 100) and
// unit "15" (175 % 20).
Row rowFor(int i, int offset) {
  return Row{i + offset,
             QStringLiteral("%1").arg(1010000 + i, 8, 10, QLatin1Char('0')),
             QStringLiteral("Descripción de la fracción número %1, caballos y yeguas reproductores").arg(i),
             QStringLiteral("%1.%2").arg(i % 50).arg(i % 100, 2, 10, QLatin1Char('0')),
             QStringLiteral("01/07/20"),
             QStringLiteral("%1").arg(i % 20),
             QStringLiteral("Nota %1").arg(i),
             5};
}

// Runs the two sides in alternating rounds and returns the best time of each,
// so that a busy moment of the machine does not fall on one side only.
std::pair<double, double> best(const std::function<void()>& layer, const std::function<void()>& raw) {
  // Starting far above any real time lets the first round's measurement replace it through
  // std::min.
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

// A backend that is not available counts as passed. The inserts must run before the reads, which
// need the rows of the first round; a failed statement inside a timed step aborts the program,
// since a partly run round has no meaningful time.
bool runBackend(orvek::test::Backend backend, const char* name) {
  orvek::test::TestDatabase database(backend);
  if (!database.available()) {
    std::printf("%s: skipped (%s)\n", name, qPrintable(database.unavailableReason()));
    return true;
  }
  const Dictionary dict = makeDictionary();
  DataContext ctx(dict, database.db());
  Table& table = ctx.table("bFracciones");
  if (!table.open()) return false;
  QSqlDatabase db = database.db();
  const QString tableName = ctx.sqlTableName("bFracciones");
  const QString cols = "SYSID, FRACCION, DESCRIPCION, ADVIMPONUM, NIVEL, DOF, UMCLAVE, NOTAS";

  // Inserts: each round adds kRows new rows inside one transaction.
  int offset = 0;
  // Prepared once, before the rounds, so the plain side pays for binding and executing and not for
  // parsing the statement each time.
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(tableName, cols));
  const auto [layerInsert, rawInsert] = best(
      [&] {
        // One transaction spans the round on both sides, so the cost of the commit is spread over
        // 4000 rows.
        if (!ctx.begin()) std::abort();
        for (int i = 0; i < kRows; ++i) {
          const Row r = rowFor(i, offset);
          table.clear();
          table.setValue("SYSID", r.sysid);
          table.setValue("FRACCION", r.fraccion);
          table.setValue("DESCRIPCION", r.descripcion);
          table.setValue("ADVIMPONUM", r.tasa);
          table.setValue("NIVEL", r.nivel);
          table.setValue("DOF", r.dof);
          table.setValue("UMCLAVE", r.um);
          table.setValue("NOTAS", r.notas);
          if (!table.insert()) std::abort();
        }
        if (!ctx.commit()) std::abort();
        // Both closures share this offset by reference and each moves it on, so no SYSID is used
        // twice: the layer writes from 0, the plain side from 1000000, the layer again from
        // 2000000. The step must stay at least kRows.
        offset += 1000000;
      },
      [&] {
        db.transaction();
        for (int i = 0; i < kRows; ++i) {
          const Row r = rowFor(i, offset);
          insert.bindValue(0, r.sysid);
          insert.bindValue(1, r.fraccion);
          insert.bindValue(2, r.descripcion);
          insert.bindValue(3, r.tasa);
          insert.bindValue(4, r.nivel);
          insert.bindValue(5, r.dof);
          insert.bindValue(6, r.um);
          insert.bindValue(7, r.notas);
          if (!insert.exec()) {
            std::printf("%s\n", qPrintable(insert.lastError().text()));
            std::abort();
          }
        }
        db.commit();
        offset += 1000000;
      });

  // Keyed reads of existing rows in a fixed random order.
  std::vector<int> keys(kReads);
  // The fixed seed gives the same key sequence in every run and to both sides. With 8000 draws
  // from 4000 keys some rows are read more than once.
  QRandomGenerator gen(42);
  for (int& k : keys) k = static_cast<int>(gen.bounded(kRows));
  // Collects something from every row read, so the compiler cannot drop the reads as unused; the
  // test against 42 further down makes the sum count as used.
  qint64 sink = 0;
  QSqlQuery select(db);
  select.setForwardOnly(true);
  select.setNumericalPrecisionPolicy(QSql::HighPrecision);
  select.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE SYSID = ?").arg(cols, tableName));
  const auto [layerRead, rawRead] = best(
      [&] {
        for (int k : keys) {
          // tryFetch takes the key from the table's current values, so SYSID has to be set first.
          table.setValue("SYSID", k);
          if (!table.tryFetch("BFR:PKSYSID")) std::abort();
          sink += table.value("NIVEL").toInt() + table.value("FRACCION").toString().size();
        }
      },
      [&] {
        for (int k : keys) {
          select.bindValue(0, k);
          if (!select.exec() || !select.next()) std::abort();
          // All eight columns are taken out, not just the two that are summed; indexes 4 and 1 are
          // NIVEL and FRACCION in the order of cols.
          QVariant values[8];
          for (int i = 0; i < 8; ++i) values[i] = select.value(i);
          // Ends the active result so that the same prepared statement can be bound and run again
          // for the next key.
          select.finish();
          sink += values[4].toInt() + values[1].toString().size();
        }
      });

  // Above 1 the layer is slower: 12 ms against 10 ms gives 1.20, within the limit of 1.5.
  const double readRatio = layerRead / rawRead;
  const double insertRatio = layerInsert / rawInsert;
  std::printf("%s keyed reads: layer %.1f ms, QSqlQuery %.1f ms, ratio %.2f (%d reads)\n", name, layerRead,
              rawRead, readRatio, kReads);
  std::printf("%s inserts:     layer %.1f ms, QSqlQuery %.1f ms, ratio %.2f (%d rows)\n", name, layerInsert,
              rawInsert, insertRatio, kRows);
  if (sink == 42) std::printf(" ");
  table.close();
  return readRatio <= kLimit && insertRatio <= kLimit;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool ok = runBackend(orvek::test::Backend::Sqlite, "SQLite");
  // The call stands before && so that PostgreSQL is still measured when SQLite has already failed.
  ok = runBackend(orvek::test::Backend::Postgres, "PostgreSQL") && ok;
  std::printf("%s: layer overhead %s %.1fx\n", ok ? "OK" : "OVER", ok ? "within" : "above", kLimit);
  return ok ? 0 : 1;
}
