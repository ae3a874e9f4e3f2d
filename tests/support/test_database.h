#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvek::test {

enum class Backend { Sqlite, Postgres };

// How a new PostgreSQL test database compares texts: as the server's default,
// by character code ("C"), or in Spanish order through ICU ("es-MX") or through
// the operating system's locale "es_MX.UTF-8". SQLite ignores it.
enum class Collation { ServerDefault, C, SpanishIcu, SpanishLibc };

// The throwaway PostgreSQL server that the test command starts on loopback,
// read from ORVEK_TEST_PG_HOST, _PORT, _USER and _PASSWORD.
struct PostgresServer {
  QString host;
  int port = 5432;
  QString user;
  QString password;
};
std::optional<PostgresServer> postgresServer();

// A fresh, empty database for one test: a temporary SQLite file, or a new
// database on the test PostgreSQL server. Dropped with every connection opened
// through it when the object goes away. Belongs to the thread that made it.
class TestDatabase {
 public:
  explicit TestDatabase(Backend backend, Collation collation = Collation::ServerDefault);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  bool available() const { return available_; }
  const QString& unavailableReason() const { return reason_; }
  Backend backend() const { return backend_; }
  // Qt driver name: "QSQLITE" or "QPSQL".
  QString driver() const;
  // SQLite: the database file path; PostgreSQL: the database name.
  const QString& databaseName() const { return name_; }
  // The test's default connection, opened at construction.
  QSqlDatabase db() const;
  const QString& connectionName() const { return defaultConnection_; }
  // Opens another connection to the same database (a second window, a worker);
  // the name is made unique per test. Open it on the thread that will use it.
  QSqlDatabase open(const QString& purpose);
  // SQLite: leaves WAL mode, so that a writer's exclusive transaction holds
  // readers (ReadBlocker). Call while no other connection is open. True on
  // PostgreSQL, whose locks hold readers as they are.
  bool useRollbackJournal();

 private:
  Backend backend_;
  bool available_ = false;
  QString reason_;
  QString name_;
  QString tempDir_;
  QString defaultConnection_;
  QString prefix_;
  QStringList connections_;
};

// Makes the reads of other connections wait, as a station holding a long
// transaction would, until release() (or until it goes away). SQLite: the
// database is taken in an exclusive transaction, which holds readers only
// after useRollbackJournal(); PostgreSQL: `label` (a table) is locked
// exclusively. Belongs to the thread that made it.
class ReadBlocker {
 public:
  ReadBlocker(TestDatabase& database, const QString& label);
  ~ReadBlocker();
  ReadBlocker(const ReadBlocker&) = delete;
  ReadBlocker& operator=(const ReadBlocker&) = delete;

  // True while the lock is held; false when it could not be taken (error()).
  bool holding() const { return holding_; }
  const QString& error() const { return error_; }
  void release();

 private:
  QSqlDatabase db_;
  bool holding_ = false;
  QString error_;
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(Backend backend, std::ostream* os);

// Fixture for tests that must behave the same on every backend. PostgreSQL
// cases are skipped (never passed) when no test server is configured.
class BackendTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override;
  void TearDown() override;
  TestDatabase& database() { return *database_; }
  QSqlDatabase db() { return database_->db(); }

 private:
  std::unique_ptr<TestDatabase> database_;
};

}  // namespace orvek::test

#define ORVEK_INSTANTIATE_BACKENDS(Suite)                                                                   \
  INSTANTIATE_TEST_SUITE_P(                                                                                 \
      Backends, Suite, ::testing::Values(::orvek::test::Backend::Sqlite, ::orvek::test::Backend::Postgres), \
      ::orvek::test::backendName)
