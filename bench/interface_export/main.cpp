// The interface files over the demo tariff (built by the two update tools into
// a temporary program folder, as the demo-database tests do) with generated
// measure rows on every 8-digit line (treaties, PROSEC, ALADI, and every
// fourth line a row in each further Interfaz 5 section), on SQLite and on the
// test PostgreSQL server when one is configured:
//  - Interfaz 1 with every option and Interfaz 5, each written whole to a file
//    as the window's worker writes it;
//  - against reading the same statements' rows plainly with a prepared,
//    forward-only QSqlQuery (every column as text) and writing the same bytes
//    line by line, in the same run;
//  - with the memory the run takes at its peak and keeps after it, and the
//    checksum of the file written.
// Prints the median times and their ratios; exits 1 when a ratio is over 1.5
// or the memory over its bar.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sqlite_functions.h"
#include "output/interfaces/interface_file.h"
#include "output/interfaces/interface_run.h"
#include "process_memory.h"
#include "support/demo_database.h"
#include "support/test_database.h"
#include "support/test_files.h"

using namespace orvek;
using namespace orvek::output::interfaces;
using bench::memoryKb;
using bench::resetPeak;

namespace {

// With three runs the median is the middle time, so one disturbed run does not decide the ratio;
// the memory figures take the worst run instead.
constexpr int kRuns = 3;

// Inserts rows through one prepared statement per table.
class Inserter {
 public:
  // The context is kept by reference and must outlive the inserter.
  Inserter(QSqlDatabase db, const data::DataContext& context) : db_(db), context_(context) {}

  // The first call for a table builds and prepares its statement from the column names; later
  // calls ignore the names and bind the values by position. Every call for one table must
  // therefore pass the same columns in the same order, or values land in the wrong fields.
  void operator()(const char* label, const std::vector<std::pair<const char*, QVariant>>& values) {
    auto& query = queries_[label];
    if (!query) {
      const data::TableDef* t = data::orvekDictionary().table(QString::fromLatin1(label));
      QStringList cols, marks;
      for (size_t i = 0; i < values.size(); ++i) {
        cols << context_.dialect().quoteIdentifier(t->field(QString::fromLatin1(values[i].first))->sqlName());
        marks << QStringLiteral(":v%1").arg(i);
      }
      query = std::make_unique<QSqlQuery>(db_);
      query->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(context_.sqlTableName(t->label), cols.join(u','), marks.join(u',')));
    }
    for (size_t i = 0; i < values.size(); ++i) query->bindValue(static_cast<int>(i), values[i].second);
    // Only the first failure is printed. On PostgreSQL a failed statement makes the rest of its
    // transaction fail as well, so the later messages would merely hide the cause.
    if (!query->exec() && ok) {
      std::printf("insert into %s failed: %s\n", label, qPrintable(query->lastError().text()));
      ok = false;
    }
  }

  // Turns false at the first failed insert and stays so; the calls go on, and addMeasureRows
  // returns this value once it is through.
  bool ok = true;

 private:
  QSqlDatabase db_;
  const data::DataContext& context_;
  // Keyed by the address of the label, not by its text. Two equal literals at different addresses
  // would each get a prepared statement, which costs time but inserts the same rows.
  std::map<const char*, std::unique_ptr<QSqlQuery>> queries_;
};

// Measure rows for every 8-digit line of the demo tariff (one code appears twice).
bool addMeasureRows(QSqlDatabase db, const data::DataContext& context) {
  QStringList lines;
  {
    // The inner block ends this query before the transaction below begins, leaving no open read on
    // the connection while the rows are inserted.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // DISTINCT keeps the code that appears twice from getting its measure rows twice.
    if (!q.exec(QStringLiteral("SELECT DISTINCT FRACCION FROM %1 WHERE NIVEL = 5 ORDER BY FRACCION")
                    .arg(context.sqlTableName(QStringLiteral("sFracciones"))))) {
      std::printf("lines: %s\n", qPrintable(q.lastError().text()));
      return false;
    }
    while (q.next()) lines << q.value(0).toString().trimmed();
  }
  const QString text =
      QStringLiteral("Texto de medida con una longitud parecida a la de los datos publicados, con coma.");
  Inserter in(db, context);
  int id = 0;
  // A single transaction covers all the inserts; committing each row by itself would make the
  // preparation far slower.
  db.transaction();
  in("wSectores", {{"CLAVE", "II"}, {"DESCRIPCION", "De la Industria Electronica"}});
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& code = lines[i];
    const char* countries[] = {"USA", "JPN", "EMU"};
    // The first country gets an exempt rate, text "Ex." with the number 0, and the other two 5.5,
    // so both kinds of rate occur on every line. ORDEN runs from 1 to 3.
    for (int t = 0; t < 3; ++t)
      in("sTLCS", {{"SYSID", ++id},
                   {"FRACCION", code},
                   {"PAIS", countries[t]},
                   {"ORDEN", t + 1},
                   {"TASATXT", t == 0 ? "Ex." : "5.5"},
                   {"TASA1NUM", t == 0 ? 0.0 : 5.5},
                   {"DOF", "01/07/20"},
                   {"NICO", "00"}});
    // One row per article: the Interfaz 5 statement keeps "5to" and filters out "4to", while the
    // Interfaz 1 statement reads both.
    for (int p = 0; p < 2; ++p)
      in("sProsec", {{"SYSID", ++id},
                     {"FRACCION", code},
                     {"ARTICULO", p == 0 ? "5to" : "4to"},
                     {"SECTOR", p == 0 ? "II" : "XIXa"},
                     {"TASATXT", "5"},
                     {"TASANUM", 5.0},
                     {"TIPOTASA", 1},
                     {"DOF", "24/12/20"}});
    for (int a = 0; a < 2; ++a)
      in("sAladi2", {{"SYSID", ++id},
                     {"FRACCION", code},
                     {"ACUERDO", a == 0 ? "AAP.CE 8" : "AAP.CE 66"},
                     {"PAIS", a == 0 ? "PER" : "BOL"},
                     {"TASATXT", "50"},
                     {"TASANUM", 50.0},
                     {"DOF", "01/01/19"}});
    // Indexes 0, 4, 8 and so on continue to the further sections; the other lines end here, so a
    // run meets lines both with and without these rows.
    if (i % 4 != 0) continue;
    in("sReglasOrigen", {{"SYSID", ++id}, {"FRACCION", code}, {"REGLAAPLICABLE", text}, {"DOF", "09/09/21"}});
    in("sCuotas2", {{"SYSID", ++id},
                    {"FRACCION", code},
                    {"PRODUCTO", text},
                    {"PAIS", "CHN"},
                    {"EMPRESA", "Todas"},
                    {"DOLARES", 1.5},
                    {"PORCENTAJE", 12.25},
                    {"DOF", "07/07/21"}});
    in("sCupos",
       {{"SYSID", ++id}, {"FRACCION", code}, {"PAIS", "USA"}, {"CONDICION", text}, {"DOF", "03/03/21"}});
    in("sComercializadora", {{"SYSID", ++id},
                             {"FRACCION", code},
                             {"ARTICULO", 5},
                             {"INCISO", "a"},
                             {"TASA", 2.5},
                             {"VIGENCIA", "31/12/24"},
                             {"DOF", "10/10/21"}});
    in("sRegulaciones", {{"SYSID", ++id},
                         {"FRACCION", code},
                         {"COMPLEMENTO", "C"},
                         {"PERMISO", "P1"},
                         {"ACUERDO", "ACUERDO"},
                         {"CONDICION", text},
                         {"DOF", "01/01/21"}});
    in("sPreciosEstimados2", {{"SYSID", ++id},
                              {"FRACCION", code},
                              {"DESCRIPCION", text},
                              {"PRECIOESTIMADODLLS", "1500"},
                              {"DOF", "04/04/21"}});
    in("sRCG2", {{"SYSID", ++id}, {"FRACCION", code}, {"ANEXO", "Anexo 10"}, {"DOF", "06/06/21"}});
  }
  // The commit comes before ANALYZE so that the statistics are gathered over committed rows.
  if (!db.commit()) return false;
  std::printf("%lld lines, %d measure rows added\n", static_cast<long long>(lines.size()), id);
  // A server's tables carry statistics (autovacuum keeps them).
  if (db.driverName() == QLatin1String("QPSQL") && !QSqlQuery(db).exec(QStringLiteral("ANALYZE")))
    return false;
  return in.ok;
}

// Takes its own copy because sorting reorders it. The list must not be empty; with an even count
// the upper of the two middle values is returned.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Computed from nanoseconds to keep the fractions of a millisecond that a whole-millisecond
// reading would lose.
double msSince(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Reads every column of every row as text; the rows read, -1 on failure.
qint64 readPlainly(QSqlDatabase db, const QString& statement) {
  // Forward-only reading spares the driver from keeping rows for going back, which makes this a
  // lean baseline to compare the run with.
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(statement) || !q.exec()) {
    std::printf("plain read failed: %s\n", qPrintable(q.lastError().text()));
    return -1;
  }
  // A statement that finds no rows returns 0 and counts as success; callers test for a negative
  // value.
  qint64 rows = 0;
  const int columns = q.record().count();
  while (q.next()) {
    // The text is made and then dropped on purpose: the conversion is part of the work being
    // timed.
    for (int c = 0; c < columns; ++c) (void)q.value(c).toString().size();
    ++rows;
  }
  return rows;
}

// Writes `content` to `path` a line at a time, as the interface file does.
bool writeLines(const QByteArray& content, const QString& path) {
  // QSaveFile writes to a temporary file and puts it in place at commit, so returning early leaves
  // no half-written file under the target name.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  qsizetype from = 0;
  while (from < content.size()) {
    // Each piece includes its newline, and a last line without one runs to the end of the content:
    // "ab\ncd" is written as 3 bytes and then 2.
    qsizetype end = content.indexOf('\n', from);
    end = end < 0 ? content.size() : end + 1;
    if (file.write(content.constData() + from, end - from) != end - from) return false;
    from = end;
  }
  return file.commit();
}

// Pairs a request with the statements of its baseline. When the queries behind a run change, these
// must follow, or the ratio compares different work.
struct Layout {
  const char* name;
  InterfaceRequest request;
  QStringList statements;  // the same rows the run reads
};

std::vector<Layout> layouts(const data::DataContext& context) {
  auto table = [&context](const char* label) { return context.sqlTableName(QString::fromLatin1(label)); };
  // The child rows are read in the order of their line, as the run reads them.
  auto byKey = [&context](const char* label, const char* column = "FRACCION") {
    const QString name = QString::fromLatin1(column);
    // The column is looked up in the dictionary because the dialect builds its ordering expression
    // from the field's definition as well as its name; the label and column must therefore exist
    // there.
    const data::FieldDef* f = data::orvekDictionary().table(QString::fromLatin1(label))->field(name);
    return QStringLiteral(" ORDER BY ") + context.dialect().keyForm(*f, name);
  };
  // Shared by the count and the line read of Interfaz 1, so both cover the same rows. Interfaz 5
  // selects by NIVEL = 5 instead.
  const QString mexLines = QStringLiteral(" WHERE %1 = 8 AND NIVEL NOT IN (0, 1)")
                               .arg(context.dialect().length(QStringLiteral("FRACCION")));
  // The request and the statements start empty and are filled in below.
  Layout one{"Interfaz 1 (every option)", {}, {}};
  one.request.layout = InterfaceLayout::Interfaz1;
  // Filled by position, the separator first and then six switches, so reordering the struct's
  // members would change the options without a compile error.
  one.request.interfaz13 = {u'|', true, true, true, true, false, false};
  // First the count, then the three measure tables in line order, and last the tariff lines
  // themselves.
  one.statements = {
      QStringLiteral("SELECT COUNT(*) FROM %1").arg(table("sFracciones")) + mexLines,
      QStringLiteral("SELECT FRACCION, PAIS, TASATXT, DOF, TASA1NUM, ORDEN, SYSID FROM %1")
              .arg(table("sTLCS")) +
          byKey("sTLCS"),
      QStringLiteral("SELECT FRACCION, SECTOR, TIPOTASA, DOF, TASANUM, ARTICULO, SYSID FROM %1")
              .arg(table("sProsec")) +
          byKey("sProsec"),
      QStringLiteral("SELECT FRACCION, PAIS, TASATXT, TASANUM, DOF, ACUERDO, SYSID FROM %1")
              .arg(table("sAladi2")) +
          byKey("sAladi2"),
      QStringLiteral("SELECT FRACCION, DOF, UMCLAVE, ADVIMPONUM, ADVEXPONUM, DESCRIPCION, NICO FROM %1")
              .arg(table("sFracciones")) +
          mexLines + QStringLiteral(" ORDER BY FRACCION, SYSID")};

  Layout five{"Interfaz 5", {}, {}};
  five.request.layout = InterfaceLayout::Interfaz5;
  // Beyond the tables Interfaz 1 reads, this takes in the seven sections that every fourth line
  // has and the US tariff lines, ordered by their own code column.
  five.statements = {
      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NIVEL = 5").arg(table("sFracciones")),
      QStringLiteral("SELECT FRACCION, PAIS, DOF, TASA1NUM, ORDEN, SYSID FROM %1").arg(table("sTLCS")) +
          byKey("sTLCS"),
      QStringLiteral("SELECT FRACCION, PAIS, DOF, TASANUM, ACUERDO, SYSID FROM %1").arg(table("sAladi2")) +
          byKey("sAladi2"),
      // The article compared as the run compares it, letter case aside.
      QStringLiteral("SELECT FRACCION, SECTOR, DOF, TASATXT, ARTICULO, SYSID FROM %1 WHERE %2")
              .arg(table("sProsec"), context.dialect().caseInsensitiveEquals(QStringLiteral("ARTICULO"),
                                                                             QStringLiteral("'5to'"))) +
          byKey("sProsec"),
      QStringLiteral("SELECT FRACCION, REGLAAPLICABLE, SYSID FROM %1").arg(table("sReglasOrigen")) +
          byKey("sReglasOrigen"),
      QStringLiteral("SELECT FRACCION, PRODUCTO, PAIS, EMPRESA, DOLARES, PORCENTAJE, DOF, SYSID FROM %1")
              .arg(table("sCuotas2")) +
          byKey("sCuotas2"),
      QStringLiteral("SELECT FRACCION, PAIS, DOF, CONDICION, SYSID FROM %1").arg(table("sCupos")) +
          byKey("sCupos"),
      QStringLiteral("SELECT FRACCION, ARTICULO, INCISO, DOF, VIGENCIA, TASA, SYSID FROM %1")
              .arg(table("sComercializadora")) +
          byKey("sComercializadora"),
      QStringLiteral("SELECT FRACCION, COMPLEMENTO, PERMISO, ACUERDO, CONDICION, DOF, SYSID FROM %1")
              .arg(table("sRegulaciones")) +
          byKey("sRegulaciones"),
      QStringLiteral("SELECT FRACCION, DESCRIPCION, DOF, PRECIOESTIMADODLLS, SYSID FROM %1")
              .arg(table("sPreciosEstimados2")) +
          byKey("sPreciosEstimados2"),
      QStringLiteral("SELECT FRACCION, ANEXO, SYSID FROM %1").arg(table("sRCG2")) + byKey("sRCG2"),
      QStringLiteral("SELECT FRACCION_SIN_PUNTO, FRACCION_MOSTRAR, ESPECIFICO, DESCRIPCION, TARIFA1, "
                     "UNIDADCANTIDAD, CONSECUTIVO FROM %1")
              .arg(table("sFracciones_USA")) +
          byKey("sFracciones_USA", "FRACCION_SIN_PUNTO"),
      QStringLiteral("SELECT FRACCION, DESCRIPCION, DOF, ADVIMPONUM, ADVEXPONUM, UMCLAVE, NICO FROM %1 WHERE "
                     "NIVEL = 5 ORDER BY FRACCION, SYSID")
          .arg(table("sFracciones"))};
  return {one, five};
}

// Highest allowed ratio of the run's median time to the median time of the baseline.
constexpr double kBar = 1.5;
// The memory a run may take at its peak and keep afterwards (freed memory the
// allocator has not handed back counts as kept): a line's rows are a few kB;
// the driver's buffers (a server's child results are taken whole) some MB.
constexpr long kPeakBarKb = 8 * 1024;
constexpr long kKeptBarKb = 8 * 1024;

// Adds the measure rows first, so it should be called once per database: a second call would
// number its rows from 1 again. An error returns at once, whereas a layout over its bar is
// reported and the next one is still measured.
bool measure(const char* name, QSqlDatabase db, const QString& folder) {
  data::DataContext context(data::orvekDictionary(), db);
  if (!addMeasureRows(db, context)) return false;
  bool within = true;
  for (const Layout& layout : layouts(context)) {
    std::vector<double> written, plain;
    // The outcome, byte count and digest are overwritten by each run, so the printed line shows
    // those of the last one.
    InterfaceOutcome outcome;
    qint64 bytes = 0;
    QByteArray digest;
    // These keep the largest value of the runs, so one run over the bar is enough to fail the
    // layout.
    long peakKb = 0, keptKb = 0;
    for (int run = 0; run < kRuns; ++run) {
      const QString path = QDir(folder).filePath(QStringLiteral("interface.txt"));
      {
        // The resident size before the run is the zero point for both memory figures. With 50000
        // kB here, a peak of 53000 and 51000 at the end, the peak is +3000 kB and the kept memory
        // +1000 kB.
        const long before = memoryKb("VmRSS");
        // VmHWM is the highest resident size the process has reached, so without this reset an
        // earlier peak, such as that of building the database, would be charged to the run.
        resetPeak();
        // Started before the file is created and read after finish(), so opening and completing
        // the file count, as they do in the baseline.
        QElapsedTimer t;
        t.start();
        auto file = InterfaceFile::create(path);
        if (!file) {
          std::printf("%s: %s\n", name, qPrintable(file.error().text()));
          return false;
        }
        // The run hands over its lines one by one and each goes straight to the file, so the whole
        // output is never gathered in memory here.
        const auto result = runInterface(context, layout.request,
                                         [&file](const QString& line) { return (*file)->writeLine(line); });
        if (!result) {
          std::printf("%s: %s: %s\n", name, layout.name, qPrintable(result.error().text()));
          return false;
        }
        if (Status s = (*file)->finish(); !s) {
          std::printf("%s: %s\n", name, qPrintable(s.error().text()));
          return false;
        }
        written.push_back(msSince(t));
        outcome = *result;
        (*file).reset();
        // Read after the file object is released, so its buffers do not count as kept, and before
        // the file is loaded below, whose content would otherwise raise both figures.
        peakKb = std::max(peakKb, memoryKb("VmHWM") - before);
        keptKb = std::max(keptKb, memoryKb("VmRSS") - before);
      }
      // The written file is loaded outside both timings; its bytes feed the checksum and the
      // baseline's write.
      QByteArray content;
      if (QFile out(path); out.open(QIODevice::ReadOnly)) content = out.readAll();
      // Serves to tell whether two runs or two backends wrote the same bytes; the report shows the
      // first 12 hex digits.
      digest = QCryptographicHash::hash(content, QCryptographicHash::Md5);
      bytes = content.size();
      // The baseline: the same statements read plainly, the same bytes written line by line.
      QElapsedTimer t;
      t.start();
      for (const QString& statement : layout.statements)
        if (readPlainly(db, statement) < 0) return false;
      // Written under another name, so the run's own output stays as it was.
      if (!writeLines(content, QDir(folder).filePath(QStringLiteral("plain.txt")))) return false;
      plain.push_back(msSince(t));
    }
    // The medians of the two sides are compared, not the times of one run: 30 ms against 24 ms
    // gives 1.25.
    const double ratio = median(written) / median(plain);
    std::printf(
        "%s: %s: %lld lines read, %lld lines written (%lld bytes, md5 %s); memory at the peak +%ld kB, "
        "kept +%ld kB; file %.1f ms, plain read %.1f ms, ratio %.2f\n",
        name, layout.name, static_cast<long long>(outcome.rows), static_cast<long long>(outcome.lines),
        static_cast<long long>(bytes), digest.toHex().left(12).constData(), peakKb, keptKb, median(written),
        median(plain), ratio);
    // Going over any one of the three bars fails the layout.
    if (ratio > kBar || peakKb > kPeakBarKb || keptKb > kKeptBarKb) {
      std::printf("%s: %s: over its bar (ratio %.1f, peak %ld kB, kept %ld kB)\n", name, layout.name, kBar,
                  kPeakBarKb, kKeptBarKb);
      within = false;
    }
  }
  return within;
}

}  // namespace

// A SQLite demo database that cannot be built or opened ends the program with 1. A failed SQLite
// measurement just sets the exit status, and PostgreSQL is still measured.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int rc = 0;
  {
    // The block bounds the life of the temporary folder: it is deleted at the closing brace, after
    // the connection to the database file in it has been closed and removed.
    QTemporaryDir folder;
    // An empty string means success, and a folder that could not be created is reported the same
    // way through its own error text.
    const QString error = folder.isValid() ? test::buildDemoDatabase(folder.path()) : folder.errorString();
    if (!error.isEmpty()) {
      std::printf("demo database: %s\n", qPrintable(error));
      return 1;
    }
    const QString connection = QStringLiteral("bench_interface_export");
    {
      // The handle lives in a block of its own because Qt requires that no QSqlDatabase object
      // still uses a connection when removeDatabase is called for it.
      QSqlDatabase demo = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      demo.setDatabaseName(test::sqliteDatabaseFile(folder.path()));
      // As the program's connections: lower(), upper() and LIKE fold every letter.
      if (!demo.open() || !data::installSqliteFunctions(demo)) {
        std::printf("demo database: %s\n", qPrintable(demo.lastError().text()));
        return 1;
      }
      if (!measure("SQLite", demo, folder.path())) rc = 1;
      demo.close();
    }
    QSqlDatabase::removeDatabase(connection);
  }
  test::TestDatabase server(test::Backend::Postgres);
  QTemporaryDir folder;
  // Without a server the exit status stays what SQLite gave, so a skip neither passes nor fails
  // anything.
  if (!server.available()) {
    std::printf("PostgreSQL: skipped (%s)\n", qPrintable(server.unavailableReason()));
  } else if (const QString error = test::buildDemoDatabase(folder.path(), &server); !error.isEmpty()) {
    // The chain measures only when the demo database was built, since an error text leads into
    // this branch instead.
    std::printf("PostgreSQL demo database: %s\n", qPrintable(error));
    rc = 1;
  } else if (!measure("PostgreSQL", server.db(), folder.path())) {
    rc = 1;
  }
  return rc;
}
