// Time of the table-upgrade kit's start on a database that is already current
// (all 81 tables of the dictionary, recorded by an earlier start), as a ratio to
// opening the connection alone, both measured in this run. Also reports the
// full comparison ("/goindeep") the same way, and both against opening the
// connection and reading one table (SQLite parses its schema at the first
// statement, which every first use of the database pays). SQLite always; PostgreSQL too
// when ORVEK_TEST_PG_HOST and friends are set (bench/run.sh starts a test server).
// Usage: bench_schema_start [rounds]

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include "data/dictionary.h"
#include "data/schema_kit.h"
#include "data/sql_dialect.h"

using namespace orvek::data;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Target {
  QString name;
  QString driver;
  std::function<void(QSqlDatabase&)> configure;
};

int counter = 0;

QSqlDatabase connect(const Target& t) {
  QSqlDatabase db = QSqlDatabase::addDatabase(t.driver, QStringLiteral("bench_%1").arg(++counter));
  t.configure(db);
  db.open();
  return db;
}

void drop(QSqlDatabase& db) {
  const QString name = db.connectionName();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(name);
}

bool run(const Target& t, int rounds) {
  auto dialect = makeDialect(t.driver);
  SchemaKit kit(orvekDictionary());
  kit.registerProgramTables();
  {
    QSqlDatabase db = connect(t);
    if (!db.isOpen()) {
      std::printf("%s: cannot connect: %s\n", qPrintable(t.name), qPrintable(db.lastError().text()));
      return false;
    }
    auto made = kit.upgrade(db, *dialect, QString());
    if (!made || !made->failures.isEmpty()) {
      std::printf("%s: cannot create the tables\n", qPrintable(t.name));
      return false;
    }
    drop(db);
  }
  std::vector<double> openOnly, firstRead, start, deep;
  SchemaKit deepKit(orvekDictionary());
  deepKit.registerProgramTables();
  deepKit.setFullComparison(true);
  bool ddl = false;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    QSqlDatabase a = connect(t);
    openOnly.push_back(timer.nsecsElapsed() / 1e6);
    drop(a);

    // What any first use of the database costs as well (SQLite reads its schema then).
    timer.restart();
    QSqlDatabase f = connect(t);
    QSqlQuery(f).exec(QStringLiteral("SELECT COUNT(*) FROM gAccesos"));
    firstRead.push_back(timer.nsecsElapsed() / 1e6);
    drop(f);

    timer.restart();
    QSqlDatabase b = connect(t);
    auto r = kit.upgrade(b, *dialect, QString());
    start.push_back(timer.nsecsElapsed() / 1e6);
    ddl = ddl || !r || r->issuedDdl();
    drop(b);

    timer.restart();
    QSqlDatabase c = connect(t);
    auto rd = deepKit.upgrade(c, *dialect, QString());
    deep.push_back(timer.nsecsElapsed() / 1e6);
    ddl = ddl || !rd || rd->issuedDdl();
    drop(c);
  }
  const double base = std::max(median(openOnly), 1e-6);
  const double read = std::max(median(firstRead), 1e-6);
  std::printf(
      "%s\n  open the connection: %.3f ms; open and read one table: %.3f ms\n"
      "  start on a current database: %.3f ms = %.2f x open (%.2f x open and read)\n"
      "  full comparison (/goindeep): %.3f ms = %.2f x open (%.2f x open and read)%s\n",
      qPrintable(t.name), base, read, median(start), median(start) / base, median(start) / read, median(deep),
      median(deep) / base, median(deep) / read, ddl ? "\n  DDL ISSUED (unexpected)" : "");
  return !ddl;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
  bool ok = true;

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.db"));
  ok &= run(Target{QStringLiteral("SQLite"), QStringLiteral("QSQLITE"),
                   [file](QSqlDatabase& db) { db.setDatabaseName(file); }},
            rounds);

  const QString host = qEnvironmentVariable("ORVEK_TEST_PG_HOST");
  if (!host.isEmpty()) {
    const int port = qEnvironmentVariableIntValue("ORVEK_TEST_PG_PORT");
    const QString user = qEnvironmentVariable("ORVEK_TEST_PG_USER", QStringLiteral("postgres"));
    const QString password = qEnvironmentVariable("ORVEK_TEST_PG_PASSWORD");
    const QString dbName =
        QStringLiteral("orvek_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    auto server = [&](const QString& database) {
      return [=](QSqlDatabase& db) {
        db.setHostName(host);
        db.setPort(port ? port : 5432);
        db.setUserName(user);
        db.setPassword(password);
        db.setDatabaseName(database);
      };
    };
    const Target admin{QStringLiteral("admin"), QStringLiteral("QPSQL"), server(QStringLiteral("postgres"))};
    QSqlDatabase a = connect(admin);
    if (a.isOpen() && QSqlQuery(a).exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(dbName))) {
      ok &= run(Target{QStringLiteral("PostgreSQL"), QStringLiteral("QPSQL"), server(dbName)}, rounds);
      QSqlQuery(a).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(dbName));
    } else {
      std::printf("PostgreSQL: not measured (%s)\n", qPrintable(a.lastError().text()));
    }
    drop(a);
  }
  return ok ? 0 : 1;
}
