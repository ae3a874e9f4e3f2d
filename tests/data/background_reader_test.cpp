#include "data/background_reader.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sql_dialect.h"
#include "support/test_database.h"

namespace orvek::data {
namespace {

using test::BackendTest;

// Steps arrive through the event loop.
bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

// Holds the jobs that pass it until the test opens it.
class Gate {
 public:
  void pass() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void waitForJobs(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this, count] { return waiting_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

// What the jobs did and which steps were shown, in order; written by the
// worker (ran) and by this thread (shown).
struct Log {
  std::mutex mutex;
  QStringList ran;
  QStringList shown;

  BackgroundReader::Job job(const QString& name, Gate* gate = nullptr) {
    return [this, name, gate](Result<DataContext*>) {
      if (gate) gate->pass();
      {
        const std::lock_guard lock(mutex);
        ran << name;
      }
      return [this, name] { shown << name; };
    };
  }
  QStringList ranSoFar() {
    const std::lock_guard lock(mutex);
    return ran;
  }
};

class BackgroundReaderTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    source_ = std::make_unique<DataContext>(orvekDictionary(), db());
  }
  void TearDown() override {
    source_.reset();
    BackendTest::TearDown();
  }
  std::unique_ptr<DataContext> source_;
};

TEST_P(BackgroundReaderTest, JobsRunOnAConnectionOfTheirOwnAndTheirStepsHere) {
  BackgroundReader reader(*source_);
  QThread* jobThread = nullptr;
  QString jobConnection;
  int answer = 0;
  bool stepHere = false;
  reader.ask(QStringLiteral("value"), [&](Result<DataContext*> context) {
    jobThread = QThread::currentThread();
    if (context) {
      jobConnection = (*context)->connectionName();
      QSqlQuery q((*context)->database());
      if (q.exec(QStringLiteral("SELECT 42")) && q.next()) answer = q.value(0).toInt();
    }
    return [&] { stepHere = QThread::currentThread() == QCoreApplication::instance()->thread(); };
  });
  ASSERT_TRUE(eventually([&] { return !reader.busy(); }));
  EXPECT_NE(jobThread, QThread::currentThread());
  EXPECT_FALSE(jobConnection.isEmpty());
  EXPECT_NE(jobConnection, source_->connectionName());
  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(stepHere);
}

// A reader runs the same few prepared statements again and again: on
// PostgreSQL its connection keeps one plan per statement instead of planning
// the first runs again for their values; the window's own connection keeps
// the server's default.
TEST_P(BackgroundReaderTest, APostgresReaderKeepsOnePlanPerStatement) {
  if (GetParam() != test::Backend::Postgres) GTEST_SKIP() << "PostgreSQL only";
  auto planMode = [](QSqlDatabase db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT current_setting('plan_cache_mode')")) && q.next()
               ? q.value(0).toString()
               : QString();
  };
  BackgroundReader reader(*source_);
  QString readerMode;
  reader.ask(QStringLiteral("value"), [&](Result<DataContext*> context) {
    if (context) readerMode = planMode((*context)->database());
    return [] {};
  });
  ASSERT_TRUE(eventually([&] { return !reader.busy(); }));
  EXPECT_EQ(readerMode, QStringLiteral("force_generic_plan"));
  EXPECT_EQ(planMode(db()), QStringLiteral("auto"));
}

TEST_P(BackgroundReaderTest, ANewerRequestMakesTheOlderOnesOfItsLaneStale) {
  BackgroundReader reader(*source_);
  Gate gate;
  Log log;
  reader.ask(QStringLiteral("row"), log.job(QStringLiteral("row 1"), &gate));
  gate.waitForJobs(1);  // running, held at the gate
  reader.ask(QStringLiteral("row"), log.job(QStringLiteral("row 2")));
  reader.ask(QStringLiteral("list"), log.job(QStringLiteral("list")));
  reader.ask(QStringLiteral("row"), log.job(QStringLiteral("row 3")));
  reader.ask(QStringLiteral("pictures"), log.job(QStringLiteral("pictures")));
  reader.forget(QStringLiteral("pictures"));
  EXPECT_TRUE(reader.busy(QStringLiteral("row")));
  EXPECT_FALSE(reader.busy(QStringLiteral("pictures")));
  gate.open();
  ASSERT_TRUE(eventually([&] { return !reader.busy(); }));
  // "row 2" never ran; "row 1" ran but its answer came too late
  EXPECT_EQ(log.ranSoFar(), (QStringList{"row 1", "list", "row 3"}));
  EXPECT_EQ(log.shown, (QStringList{"list", "row 3"}));
}

TEST_P(BackgroundReaderTest, PartsShowInOrderUntilTheRequestGoesStale) {
  BackgroundReader reader(*source_);
  Gate gate;
  QStringList shown;
  bool staleBefore = true;
  bool staleAfter = false;
  reader.askInParts(QStringLiteral("search"),
                    [&](Result<DataContext*>, const BackgroundReader::Parts& parts) {
                      parts.show([&] { shown << "part 1"; });
                      parts.show([&] { shown << "part 2"; });
                      staleBefore = parts.stale();
                      gate.pass();  // the user starts another search meanwhile
                      staleAfter = parts.stale();
                      parts.show([&] { shown << "part 3"; });
                      return [&] { shown << "end 1"; };
                    });
  ASSERT_TRUE(eventually([&] { return shown.size() == 2; }));
  gate.waitForJobs(1);
  reader.ask(QStringLiteral("search"), [&](Result<DataContext*>) { return [&] { shown << "end 2"; }; });
  gate.open();
  ASSERT_TRUE(eventually([&] { return !reader.busy(); }));
  EXPECT_FALSE(staleBefore);
  EXPECT_TRUE(staleAfter);
  EXPECT_EQ(shown, (QStringList{"part 1", "part 2", "end 2"}));
}

TEST_P(BackgroundReaderTest, GoingAwayNeverWaitsForARunningJob) {
  auto reader = std::make_unique<BackgroundReader>(*source_);
  Gate gate;
  Log log;
  reader->ask(QStringLiteral("list"), log.job(QStringLiteral("list"), &gate));
  reader->ask(QStringLiteral("row"), log.job(QStringLiteral("row")));
  gate.waitForJobs(1);
  reader.reset();  // returns while the job is held
  EXPECT_EQ(log.ranSoFar(), QStringList{});
  gate.open();
  BackgroundReader::waitForAbandonedWorkers();
  EXPECT_EQ(log.ranSoFar(), QStringList{"list"});  // the queued one was dropped
  QCoreApplication::processEvents();
  EXPECT_EQ(log.shown, QStringList{});
}

TEST_P(BackgroundReaderTest, AConnectionThatCannotOpenIsTheJobsFailure) {
  // The window's connection works; a second one to the same place cannot be
  // opened: a SQLite file whose folder is gone, a password changed since.
  const QString name = db().connectionName() + QStringLiteral("_broken");
  QTemporaryDir folder;
  QSqlDatabase broken = QSqlDatabase::cloneDatabase(db(), name);
  if (GetParam() == test::Backend::Sqlite) {
    broken.setDatabaseName(folder.filePath(QStringLiteral("gone/orvek.db")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("gone")));
    ASSERT_TRUE(broken.open());
    ASSERT_TRUE(QDir(folder.filePath(QStringLiteral("gone"))).removeRecursively());
  } else {
    broken.setPassword(QStringLiteral("not the password"));
    ASSERT_TRUE(broken.open(db().userName(), db().password()));
  }
  QString failure;
  {
    DataContext source(orvekDictionary(), broken);
    BackgroundReader reader(source);
    reader.ask(QStringLiteral("value"), [&failure](Result<DataContext*> context) {
      if (!context) failure = context.error().text();
      return BackgroundReader::Step{};
    });
    ASSERT_TRUE(eventually([&] { return !reader.busy(); }));
  }
  broken.close();
  broken = QSqlDatabase();
  QSqlDatabase::removeDatabase(name);
  EXPECT_TRUE(failure.startsWith(QStringLiteral("No se pudo conectar a la base de datos: ")))
      << failure.toStdString();
}

// The server's process serving a reader's connection (0 on SQLite).
int backendOf(DataContext& context) {
  QSqlQuery q(context.database());
  return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
}

// Whether the server still has a process `pid`, as seen from `db`.
bool serverHasProcess(QSqlDatabase db, int pid) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = :pid"));
  q.bindValue(QStringLiteral(":pid"), pid);
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// What one job of a reader of `source` saw of its context.
struct ReaderView {
  QString connection;
  QString procedure;
  int backend = 0;
  int answer = 0;
  QString planMode;  // PostgreSQL
};

ReaderView readOnce(DataContext& source) {
  ReaderView seen;
  BackgroundReader reader(source);
  reader.ask(QStringLiteral("value"), [&seen, &source](Result<DataContext*> context) {
    if (context) {
      seen.connection = (*context)->connectionName();
      seen.procedure = (*context)->procedureName();
      if (source.dialect().backend() == SqlBackend::Postgres) {
        seen.backend = backendOf(**context);
        QSqlQuery mode((*context)->database());
        if (mode.exec(QStringLiteral("SELECT current_setting('plan_cache_mode')")) && mode.next())
          seen.planMode = mode.value(0).toString();
      }
      QSqlQuery q((*context)->database());
      if (q.exec(QStringLiteral("SELECT 42")) && q.next()) seen.answer = q.value(0).toInt();
    }
    return BackgroundReader::Step{};
  });
  EXPECT_TRUE(eventually([&] { return !reader.busy(); }));
  return seen;
}

// A window opened after another one closed reads on the connection the
// closed one left open, when it reaches a server: it need not connect again.
// Its context is its own (its window's name on its statements). A database
// file is never kept open so: an update may replace the file.
TEST_P(BackgroundReaderTest, TheNextReaderOfAServerTakesTheConnectionTheLastOneLeft) {
  source_->setProcedureName(QStringLiteral("VentanaUno"));
  const ReaderView first = readOnce(*source_);
  DataContext other(orvekDictionary(), db());
  other.setProcedureName(QStringLiteral("VentanaDos"));
  const ReaderView second = readOnce(other);
  EXPECT_EQ(first.answer, 42);
  EXPECT_EQ(second.answer, 42);
  EXPECT_EQ(second.procedure, QStringLiteral("VentanaDos"));
  if (GetParam() == test::Backend::Postgres) {
    EXPECT_EQ(second.connection, first.connection);
    EXPECT_EQ(second.backend, first.backend);
    // The reader's settings hold on the connection handed on (they are not sent again).
    EXPECT_EQ(first.planMode, QStringLiteral("force_generic_plan"));
    EXPECT_EQ(second.planMode, QStringLiteral("force_generic_plan"));
  } else {
    EXPECT_NE(second.connection, first.connection);
  }
}

// A kept connection the server ended meanwhile is not handed on: the next
// reader connects again and reads; the application's end closes the ones
// still kept.
TEST_P(BackgroundReaderTest, AKeptConnectionTheServerEndedIsOpenedAgainAndTheEndClosesTheRest) {
  if (GetParam() != test::Backend::Postgres) GTEST_SKIP() << "PostgreSQL only";
  const ReaderView first = readOnce(*source_);
  ASSERT_GT(first.backend, 0);
  QSqlQuery(db()).exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(first.backend));
  ASSERT_TRUE(eventually([&] { return !serverHasProcess(db(), first.backend); }));
  const ReaderView second = readOnce(*source_);
  EXPECT_EQ(second.answer, 42);
  EXPECT_GT(second.backend, 0);
  EXPECT_NE(second.backend, first.backend);
  EXPECT_TRUE(serverHasProcess(db(), second.backend));  // kept
  BackgroundReader::waitForAbandonedWorkers();
  EXPECT_TRUE(eventually([&] { return !serverHasProcess(db(), second.backend); }));
}

ORVEK_INSTANTIATE_BACKENDS(BackgroundReaderTest);

TEST(BackgroundReaderInMemory, ReadsOnTheWindowsOwnConnectionAndAnswersThroughTheEventLoop) {
  const QString name = QStringLiteral("background_reader_memory");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    DataContext source(orvekDictionary(), db);
    EXPECT_FALSE(BackgroundReader::canReadInBackground(source));
    BackgroundReader reader(source);
    DataContext* used = nullptr;
    bool shown = false;
    reader.ask(QStringLiteral("value"), [&](Result<DataContext*> context) {
      used = context ? *context : nullptr;
      return [&shown] { shown = true; };
    });
    EXPECT_EQ(used, &source);
    EXPECT_FALSE(shown);  // not inside ask()
    ASSERT_TRUE(eventually([&] { return !reader.busy(); }));
    EXPECT_TRUE(shown);
  }
  QSqlDatabase::removeDatabase(name);
}

}  // namespace
}  // namespace orvek::data
