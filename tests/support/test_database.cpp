/*
 * Gives each test a database of its own on SQLite or PostgreSQL, and can make other connections'
 * reads wait. A unique prefix made at construction is the root of the database and connection
 * names, so tests sharing a server do not collide. Connections opened through a TestDatabase are
 * listed in connections_, and its destructor closes them before it deletes the folder or drops the
 * database. PostgreSQL databases are created and dropped over short-lived connections to the
 * "postgres" database. BackendTest ties one such database to each test and skips the test when it
 * is unavailable.
 */
#include "support/test_database.h"

#include <atomic>

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace orvek::test {

namespace {

std::atomic<int> counter{0};

QString uniqueSuffix() {
  // The random part separates processes that share a server, and the counter separates names
  // within this process. The first call ends in 0, the next in 1.
  return QUuid::createUuid().toString(QUuid::Id128).left(12) + QString::number(counter.fetch_add(1));
}

// The clauses of CREATE DATABASE for a collation.
QString collationClauses(Collation collation) {
  // PostgreSQL accepts a locale different from the template's only when copying template0, so each
  // explicit collation names it.
  switch (collation) {
    case Collation::ServerDefault:
      return {};
    case Collation::C:
      return QStringLiteral(" TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'");
    case Collation::SpanishIcu:
      return QStringLiteral(" TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'es-MX'");
    case Collation::SpanishLibc:
      return QStringLiteral(" TEMPLATE template0 LC_COLLATE 'es_MX.UTF-8' LC_CTYPE 'es_MX.UTF-8'");
  }
  return {};
}

// The connection stays registered under connName even when opening fails. Callers check isOpen()
// and must remove the name later.
QSqlDatabase openPostgres(const PostgresServer& s, const QString& dbName, const QString& connName) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName);
  db.setHostName(s.host);
  db.setPort(s.port);
  db.setUserName(s.user);
  db.setPassword(s.password);
  db.setDatabaseName(dbName);
  db.open();
  return db;
}

}  // namespace

std::optional<PostgresServer> postgresServer() {
  const QString host = qEnvironmentVariable("ORVEK_TEST_PG_HOST");
  if (host.isEmpty()) return std::nullopt;
  PostgresServer s;
  s.host = host;
  s.port = qEnvironmentVariableIntValue("ORVEK_TEST_PG_PORT");
  // An unset or non-numeric port reads as 0 and becomes 5432.
  if (s.port == 0) s.port = 5432;
  s.user = qEnvironmentVariable("ORVEK_TEST_PG_USER", QStringLiteral("postgres"));
  s.password = qEnvironmentVariable("ORVEK_TEST_PG_PASSWORD");
  return s;
}

TestDatabase::TestDatabase(Backend backend, Collation collation) : backend_(backend) {
  prefix_ = QStringLiteral("orvek_test_") + uniqueSuffix();
  defaultConnection_ = prefix_ + QStringLiteral("_main");
  if (backend_ == Backend::Sqlite) {
    QTemporaryDir dir;
    // The folder must outlast this local object; the destructor deletes it through tempDir_.
    dir.setAutoRemove(false);
    if (!dir.isValid()) {
      reason_ = QStringLiteral("no temporary folder");
      return;
    }
    tempDir_ = dir.path();
    name_ = QDir(tempDir_).filePath(QStringLiteral("test.db"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), defaultConnection_);
    db.setDatabaseName(name_);
    connections_ << defaultConnection_;
    available_ = db.open();
    if (!available_) reason_ = db.lastError().text();
    // As the program's own connections: readers do not block a writer.
    else
      QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return;
  }
  const auto server = postgresServer();
  if (!server) {
    reason_ = QStringLiteral("no PostgreSQL test server (ORVEK_TEST_PG_HOST not set)");
    return;
  }
  name_ = prefix_.toLower();
  {
    const QString admin = prefix_ + QStringLiteral("_admin");
    {
      // The inner block ends the query and the connection handle before removeDatabase(), which
      // needs a connection no longer in use.
      QSqlDatabase db = openPostgres(*server, QStringLiteral("postgres"), admin);
      if (!db.isOpen()) {
        reason_ = QStringLiteral("PostgreSQL test server unreachable: ") + db.lastError().text();
      } else {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name_) + collationClauses(collation))) {
          reason_ = collation == Collation::ServerDefault || collation == Collation::C
                        ? QStringLiteral("CREATE DATABASE failed: ") + q.lastError().text()
                        : QStringLiteral(
                              "the PostgreSQL server has no such Spanish collation, so this case "
                              "is not run: ") +
                              q.lastError().text();
        }
      }
    }
    QSqlDatabase::removeDatabase(admin);
    // A non-empty reason_ marks a failed creation; the default connection is then never opened and
    // available_ stays false.
    if (!reason_.isEmpty()) return;
  }
  QSqlDatabase db = openPostgres(*server, name_, defaultConnection_);
  connections_ << defaultConnection_;
  available_ = db.isOpen();
  if (!available_) reason_ = db.lastError().text();
}

TestDatabase::~TestDatabase() {
  for (const QString& c : connections_) {
    {
      // Passing false fetches the handle without reopening a closed connection. The block releases
      // it before the removal.
      QSqlDatabase db = QSqlDatabase::database(c, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(c);
  }
  if (backend_ == Backend::Sqlite) {
    if (!tempDir_.isEmpty()) QDir(tempDir_).removeRecursively();
    return;
  }
  const auto server = postgresServer();
  // name_ is empty when no server was configured at construction, so there is nothing to drop.
  // FORCE ends sessions still connected to the database, which would otherwise make the drop fail.
  if (!server || name_.isEmpty()) return;
  const QString admin = prefix_ + QStringLiteral("_drop");
  {
    QSqlDatabase db = openPostgres(*server, QStringLiteral("postgres"), admin);
    if (db.isOpen())
      QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_));
  }
  QSqlDatabase::removeDatabase(admin);
}

QString TestDatabase::driver() const {
  return backend_ == Backend::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QSqlDatabase TestDatabase::db() const { return QSqlDatabase::database(defaultConnection_, false); }

QSqlDatabase TestDatabase::open(const QString& purpose) {
  // The extra suffix lets a test open several connections for the same purpose. On PostgreSQL,
  // call this only while ORVEK_TEST_PG_HOST is set, since the settings are read anew.
  const QString conn = prefix_ + QLatin1Char('_') + purpose + QLatin1Char('_') + uniqueSuffix();
  connections_ << conn;
  if (backend_ == Backend::Sqlite) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
    db.setDatabaseName(name_);
    db.open();
    return db;
  }
  return openPostgres(*postgresServer(), name_, conn);
}

bool TestDatabase::useRollbackJournal() {
  if (backend_ != Backend::Sqlite) return available_;
  QSqlQuery q(db());
  return q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) && q.next() &&
         q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
}

ReadBlocker::ReadBlocker(TestDatabase& database, const QString& label) {
  // The connection belongs to `database`, whose destructor closes it, so the blocker must go
  // first.
  db_ = database.open(QStringLiteral("blocker"));
  if (!db_.isOpen()) {
    error_ = db_.lastError().text();
    return;
  }
  QSqlQuery q(db_);
  if (database.backend() == Backend::Sqlite) {
    holding_ = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
  } else {
    // Quoted names are case-sensitive in PostgreSQL, while unquoted ones are stored in lower case.
    // A label "Orders" therefore locks "orders", the table that an unquoted CREATE TABLE Orders
    // makes.
    holding_ = q.exec(QStringLiteral("BEGIN")) &&
               q.exec(QStringLiteral("LOCK TABLE \"%1\" IN ACCESS EXCLUSIVE MODE").arg(label.toLower()));
  }
  if (!holding_) error_ = q.lastError().text();
}

ReadBlocker::~ReadBlocker() { release(); }

void ReadBlocker::release() {
  if (!holding_) return;
  // Cleared first, so that the destructor after an explicit release() does not roll back again.
  holding_ = false;
  QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

void PrintTo(Backend backend, std::ostream* os) {
  *os << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

void BackendTest::SetUp() {
  database_ = std::make_unique<TestDatabase>(GetParam());
  // Skipping in SetUp() also keeps the test body from running on a database that is not there.
  if (!database_->available()) GTEST_SKIP() << database_->unavailableReason().toStdString();
}

// Runs after the test body's local queries and handles are gone, so the connections can be closed
// and removed.
void BackendTest::TearDown() { database_.reset(); }

}  // namespace orvek::test
