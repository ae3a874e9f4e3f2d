// The two large reads of the US tariff windows on the demo database (built by
// the two update tools into a temporary program folder, as the demo-database
// test does; its US tables are copied to PostgreSQL when a server is
// configured):
//  - BrowseFraccionesUSA from its first show until its main list is shown and
//    its background reads (abbreviations, the first line's detail text) are
//    over;
//  - "Consultar Todas" of VentBuscarPalabraFraccUSA from the click (on a
//    window whose connection is open) until the last row is in its list,
//    sorted;
// each against the same statements read plainly with a forward-only QSqlQuery
// on the window's thread in the same run (bar 1.5);
//  - the word search of that window (its count, then its rows; timed on a
//    window whose connection is open, as it is once the word has been typed)
//    against the
//    same two statements written plainly, LIKE (SQLite's own, on a connection
//    without the program's functions) or ILIKE without casts (bar 2).
// A first round, not counted, lets both sides pay what only the first time
// pays (the first windows' fonts and styles, the first reads of the file). In
// each round after it the window is timed, then its plain read; a ratio is the
// median of the rounds' own ratios. Prints the median times and the ratios, and
// "OK" when every bar holds.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "kits/statements/text_rows_model.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "tariff/ui/browse_fracciones_usa.h"
#include "tariff/ui/vent_buscar_palabra_fracc_usa.h"
#include "tariff/us_tariff_sql.h"

using namespace orvek;
using namespace orvek::tariff;

namespace {

constexpr int kRuns = 9;
constexpr double kListLimit = 1.5;
constexpr double kWordLimit = 2.0;
const QString kWord = QStringLiteral("steel");
const char* kUsTables[] = {"sFracciones_USA", "sAbreviaturasUSA", "gPaises", "sCapSecUSA"};

QString tool(const char* name) {
  return QDir(QCoreApplication::applicationDirPath())
      .absoluteFilePath(QStringLiteral("../../bin/") + QLatin1String(name));
}

// Runs a tool in `folder`; false (with its output printed) on failure.
bool runTool(const char* name, const QStringList& arguments, const QString& folder) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(tool(name), arguments);
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::printf("%s failed:\n%s\n", name, p.readAll().constData());
    return false;
  }
  return true;
}

// Builds the demo database in `folder`/BaseDatos/orvek.db.
bool buildDemo(const QString& folder) {
  QFile ini(QDir(folder).filePath(QStringLiteral("Orvek.ini")));
  if (!ini.open(QIODevice::WriteOnly)) return false;
  ini.write("[FM3MSS]\r\nDriver=sqlite\r\nDatabaseName=orvek.db\r\n");
  ini.close();
  if (!runTool("orvek_tariff_updates", {QStringLiteral("--out"), QStringLiteral("Actualizaciones")}, folder))
    return false;
  QStringList files;
  // The files of the two tariffs (the catalogue files that follow are not needed here).
  for (int n = 1; n <= 5; ++n) files << QStringLiteral("Actualizaciones/20141231-00%1kavel_log.log").arg(n);
  return runTool("orvek_apply_updates", QStringList{QStringLiteral("--pending-only")} + files, folder);
}

// Copies the US tables of the demo database into an empty database.
bool copyUsTables(QSqlDatabase from, QSqlDatabase to) {
  data::DataContext source(data::orvekDictionary(), from);
  data::DataContext target(data::orvekDictionary(), to);
  to.transaction();
  for (const char* label : kUsTables) {
    const data::TableDef& t = *data::orvekDictionary().table(QString::fromLatin1(label));
    if (const auto created = target.createTable(t); !created) {
      std::printf("create %s failed: %s\n", label, qPrintable(created.error().text()));
      return false;
    }
    QStringList read, written, marks;
    for (size_t i = 0; i < t.fields.size(); ++i) {
      read << source.dialect().quoteIdentifier(t.fields[i].sqlName());
      written << target.dialect().quoteIdentifier(t.fields[i].sqlName());
      marks << QStringLiteral(":v%1").arg(i);
    }
    QSqlQuery in(from);
    in.setForwardOnly(true);
    if (!in.exec(QStringLiteral("SELECT %1 FROM %2")
                     .arg(read.join(QLatin1Char(',')), source.dialect().tableName(QString(), t.label)))) {
      std::printf("read %s failed: %s\n", label, qPrintable(in.lastError().text()));
      return false;
    }
    QSqlQuery out(to);
    out.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(target.dialect().tableName(QString(), t.label), written.join(QLatin1Char(',')),
                         marks.join(QLatin1Char(','))));
    while (in.next()) {
      for (size_t i = 0; i < t.fields.size(); ++i)
        out.bindValue(QStringLiteral(":v%1").arg(i), in.value(static_cast<int>(i)));
      if (!out.exec()) {
        std::printf("copy into %s failed: %s\n", label, qPrintable(out.lastError().text()));
        return false;
      }
    }
  }
  return to.commit();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median of the rounds' own ratios: each round's window against the plain
// read right after it, so that a round in which the machine ran slower for
// both sides weighs as one in which it ran faster.
double medianRatio(const std::vector<double>& times, const std::vector<double>& plain) {
  std::vector<double> ratios;
  for (size_t i = 0; i < times.size() && i < plain.size(); ++i) ratios.push_back(times[i] / plain[i]);
  return median(ratios);
}

// Reads every column of every row as text, as a list would show it; the rows read.
int readPlainly(QSqlDatabase db, const data::Statement& s) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(s.text);
  for (const auto& [name, value] : s.binds) q.bindValue(name, value);
  if (!q.exec()) return -1;
  int rows = 0;
  const int columns = q.record().count();
  while (q.next()) {
    for (int c = 0; c < columns; ++c) (void)q.value(c).toString().size();
    ++rows;
  }
  return rows;
}

// Runs the event loop until `done` holds (false after `timeoutMs`). Unlike
// QTest::qWaitFor, which sleeps 10 ms between its looks, it looks after every
// event, so that the time measured ends when the window's last step ran.
template <typename Done>
bool waitFor(Done done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  QTimer heartbeat;  // wakes the loop now and then, so that the timeout is seen
  heartbeat.start(50);
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

double msSince(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The statement with the program's case-insensitive comparison of DESCRIPCION
// written as the backend's plain one.
data::Statement plainWordStatement(const data::SqlForms& forms, data::Statement s, bool postgres) {
  s.text.replace(
      forms.dialect().caseInsensitiveLike(QStringLiteral("DESCRIPCION"), QStringLiteral(":pattern")),
      postgres ? QStringLiteral("DESCRIPCION ILIKE :pattern") : QStringLiteral("DESCRIPCION LIKE :pattern"));
  return s;
}

// `plain`: a connection to the same database without the program's functions.
bool measure(const char* name, QSqlDatabase db, QSqlDatabase plain) {
  QStringList messages;
  TariffWindowContext context;
  context.db = db;
  context.showMessage = [&messages](QWidget*, const QString& m) { messages << m; };
  context.showNotice = [&messages](QWidget*, const QString&, const QString& m) { messages << m; };
  const data::SqlForms forms = data::SqlForms::forDriver(db.driverName());
  const int lines = readPlainly(db, usAllRowsStatement(forms));

  const bool postgres = db.driverName() == QStringLiteral("QPSQL");
  const data::Statement wordCount = plainWordStatement(forms, usWordCountStatement(forms, kWord), postgres);
  const data::Statement wordRows = plainWordStatement(forms, usWordRowsStatement(forms, kWord), postgres);
  const int found = readPlainly(plain, wordRows);
  std::vector<double> list, listPlain, all, allPlain, word, wordPlain;
  for (int run = -1; run < kRuns; ++run) {
    {
      QElapsedTimer t;
      t.start();
      BrowseFraccionesUSA browse(context);
      browse.show();
      if (!waitFor([&browse] { return browse.listReady() && !browse.busy(); }, 120000) ||
          browse.model()->rowCount() != lines) {
        std::printf("%s: the browse did not list its %d lines\n", name, lines);
        return false;
      }
      list.push_back(msSince(t));
    }
    {
      QElapsedTimer t;
      t.start();
      readPlainly(db, usMainListStatement(forms));
      listPlain.push_back(msSince(t));
    }
    {
      VentBuscarPalabraFraccUSA search(context);
      search.show();
      // The click comes once the window's connection is open, as it is by the
      // time a user reaches the button (the plain read's connection is open).
      if (!waitFor([&search] { return !search.busy(); }, 120000)) {
        std::printf("%s: the word search window did not open its connection\n", name);
        return false;
      }
      QElapsedTimer t;
      t.start();
      search.allButton()->click();
      if (!waitFor([&search] { return !search.searching(); }, 120000) ||
          search.model()->rowCount() != lines) {
        std::printf("%s: \"Consultar Todas\" did not list its %d lines\n", name, lines);
        return false;
      }
      all.push_back(msSince(t));
    }
    {
      QElapsedTimer t;
      t.start();
      readPlainly(db, usAllCountStatement(forms));
      readPlainly(db, usAllRowsStatement(forms));
      allPlain.push_back(msSince(t));
    }
    {
      VentBuscarPalabraFraccUSA search(context);
      search.show();
      search.wordEntry()->setText(kWord);
      search.searchButton()->click();
      waitFor([&search] { return !search.searching(); }, 120000);
      QElapsedTimer t;
      t.start();
      search.searchButton()->click();
      if (!waitFor([&search] { return !search.searching(); }, 120000) ||
          search.model()->rowCount() != found) {
        std::printf("%s: the word search did not list its %d lines\n", name, found);
        return false;
      }
      word.push_back(msSince(t));
    }
    {
      QElapsedTimer t;
      t.start();
      readPlainly(plain, wordCount);
      readPlainly(plain, wordRows);
      wordPlain.push_back(msSince(t));
    }
    if (run < 0)
      for (std::vector<double>* times : {&list, &listPlain, &all, &allPlain, &word, &wordPlain})
        times->clear();
  }
  if (!messages.isEmpty())
    std::printf("%s: messages: %s\n", name, qPrintable(messages.join(QStringLiteral(" | "))));
  std::printf("%s: %d US lines\n", name, lines);
  const double listRatio = medianRatio(list, listPlain);
  const double allRatio = medianRatio(all, allPlain);
  const double wordRatio = medianRatio(word, wordPlain);
  std::printf("%s: browse main list %.1f ms, plain read %.1f ms, ratio %.2f\n", name, median(list),
              median(listPlain), listRatio);
  std::printf("%s: Consultar Todas %.1f ms, plain read %.1f ms, ratio %.2f\n", name, median(all),
              median(allPlain), allRatio);
  std::printf("%s: word search \"%s\" (%d lines) %.1f ms, plain %s %.1f ms, ratio %.2f\n", name,
              qPrintable(kWord), found, median(word), postgres ? "ILIKE" : "LIKE", median(wordPlain),
              wordRatio);
  return listRatio <= kListLimit && allRatio <= kListLimit && wordRatio <= kWordLimit;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid() || !buildDemo(folder.path())) return 1;
  const QString connection = QStringLiteral("bench_us_tariff_demo");
  int rc = 0;
  {
    QSqlDatabase demo = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    demo.setDatabaseName(test::sqliteDatabaseFile(folder.path()));
    if (!demo.open()) {
      std::printf("demo database: %s\n", qPrintable(demo.lastError().text()));
      return 1;
    }
    {
      QSqlDatabase plain =
          QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection + QStringLiteral("_plain"));
      plain.setDatabaseName(demo.databaseName());
      if (!plain.open() || !measure("SQLite", demo, plain)) rc = 1;
      plain.close();
    }
    QSqlDatabase::removeDatabase(connection + QStringLiteral("_plain"));
    test::TestDatabase server(test::Backend::Postgres);
    if (!server.available()) {
      std::printf("PostgreSQL: skipped (%s)\n", qPrintable(server.unavailableReason()));
    } else if (!copyUsTables(demo, server.db())) {
      rc = 1;
    } else {
      if (!measure("PostgreSQL", server.db(), server.db())) rc = 1;
    }
    demo.close();
  }
  QSqlDatabase::removeDatabase(connection);
  std::printf("%s: the US lists within %.1fx and the word search within %.1fx\n", rc == 0 ? "OK" : "OVER",
              kListLimit, kWordLimit);
  return rc;
}
