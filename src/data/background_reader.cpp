#include "data/background_reader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "data/connection.h"
#include "data/data_context.h"
#include "data/sql_dialect.h"

namespace orvek::data {

namespace detail {

// What a worker's context takes from its reader's source context.
struct ReaderSource {
  const Dictionary* dictionary = nullptr;
  QString connectionName;  // the source's, cloned for the worker's own
  QString schema;
  QString procedure;
  std::shared_ptr<ErrorReporter> reporter;
  std::shared_ptr<SqlTrace> trace;

  static ReaderSource of(const DataContext& context) {
    return {&context.dictionary(),   context.connectionName(), context.schema(),
            context.procedureName(), context.reporter(),       context.sharedTrace()};
  }
};

// The state a reader shares with its worker thread; the worker keeps it after
// the reader is gone.
struct ReaderShared {
  using PartsJob = BackgroundReader::PartsJob;
  using Step = BackgroundReader::Step;
  struct Request {
    QString lane;
    quint64 ticket = 0;
    PartsJob job;
  };

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Request> queue;
  std::map<QString, quint64> latest;      // lane -> ticket of its newest request
  std::map<quint64, QString> unanswered;  // ticket -> lane, until shown or dropped
  BackgroundReader* receiver = nullptr;   // null once the reader is gone
  quint64 serial = 0;
  bool stop = false;
  bool ready = false;    // the worker no longer needs the source context
  bool running = false;  // a job is running
  // Kept for the next reader of the same server (see takeIdleWorker): the
  // worker waits with its connection open.
  bool idle = false;
  bool connected = false;             // the worker's context is open
  std::optional<ReaderSource> renew;  // a new reader's settings, taken before its first job
  QString key;  // the server database the connection reaches (see serverKey); empty: never kept
  std::atomic<bool> finished{false};
  std::thread thread;

  // Drops the queued requests of the lanes `stale` accepts. Call with the mutex held.
  template <typename Stale>
  void dropQueued(Stale stale) {
    for (auto it = queue.begin(); it != queue.end();) {
      if (stale(it->lane)) {
        unanswered.erase(it->ticket);
        it = queue.erase(it);
      } else {
        ++it;
      }
    }
  }

  void work(ReaderSource source, QString connectionName);
  // Whether the request is no longer the newest of its lane. Call with the mutex held.
  bool isStale(const QString& lane, quint64 ticket) const {
    if (!receiver || stop) return true;
    const auto it = latest.find(lane);
    return it == latest.end() || it->second != ticket;
  }
};

// The parts of one request, handed to its job.
class RequestParts : public BackgroundReader::Parts {
 public:
  RequestParts(ReaderShared& shared, QString lane, quint64 ticket)
      : shared_(shared), lane_(std::move(lane)), ticket_(ticket) {}

  void show(BackgroundReader::Step step) const override {
    const std::lock_guard lock(shared_.mutex);
    if (shared_.isStale(lane_, ticket_)) return;
    QMetaObject::invokeMethod(
        shared_.receiver,
        [r = shared_.receiver, lane = lane_, ticket = ticket_, step = std::move(step)] {
          r->deliverPart(lane, ticket, step);
        },
        Qt::QueuedConnection);
  }
  bool stale() const override {
    const std::lock_guard lock(shared_.mutex);
    return shared_.isStale(lane_, ticket_);
  }

 private:
  ReaderShared& shared_;
  QString lane_;
  quint64 ticket_;
};

}  // namespace detail

using detail::ReaderShared;
using detail::ReaderSource;

namespace {

// The messages of a worker's context go to the window's reporter while the
// reader lives; a worker left running after its window closed shows nothing.
class WorkerReporter : public ErrorReporter {
 public:
  WorkerReporter(std::shared_ptr<ErrorReporter> target, ReaderShared& shared)
      : target_(std::move(target)), shared_(shared) {}

  bool show(const ShownMessage& message) override {
    {
      const std::lock_guard lock(shared_.mutex);
      if (!shared_.receiver) return false;
    }
    return target_ ? target_->show(message) : errorReporter()->show(message);
  }

 private:
  std::shared_ptr<ErrorReporter> target_;
  ReaderShared& shared_;
};

}  // namespace

namespace {

std::atomic<int> readers{0};

// Workers whose reader went away while they ran a job: each ends after its
// job, and the application joins the rest when it ends.
std::mutex leftoversMutex;
std::vector<std::shared_ptr<ReaderShared>> leftovers;  // NOLINT

// The application object ends the workers left running or idle when it goes.
void endWorkersWithTheApplication() {
  static std::once_flag registered;
  std::call_once(registered, [] { qAddPostRoutine(BackgroundReader::waitForAbandonedWorkers); });
}

void keepUntilEnd(std::shared_ptr<ReaderShared> shared) {
  endWorkersWithTheApplication();
  const std::lock_guard lock(leftoversMutex);
  for (auto it = leftovers.begin(); it != leftovers.end();) {
    if ((*it)->finished) {
      if ((*it)->thread.joinable()) (*it)->thread.join();
      it = leftovers.erase(it);
    } else {
      ++it;
    }
  }
  leftovers.push_back(std::move(shared));
}

}  // namespace

namespace {

// How long a worker waits with its connection open for the next reader.
constexpr auto kIdleLimit = std::chrono::seconds(60);
// How many such workers wait at most.
constexpr std::size_t kIdleWorkers = 4;

// Whether a connection kept idle still answers (the server may have been
// restarted, or the connection ended by the server, meanwhile).
bool stillAnswers(DataContext& context) {
  QSqlQuery q(context.database());
  const bool ok = q.exec(QStringLiteral("SELECT 1"));
  q.finish();
  return ok;
}

}  // namespace

void ReaderShared::work(ReaderSource source, QString connectionName) {
  // The worker's connection: its own context once it could be opened. One
  // that could not be opened (the server did not answer) is tried again at the
  // next job, from a closed copy of the source's connection settings, since
  // the source context may only be used until `ready`; one that was lost
  // later is opened again by its own context.
  const QString settings = connectionName + QStringLiteral("_settings");
  QSqlDatabase::cloneDatabase(source.connectionName, settings);
  std::shared_ptr<WorkerReporter> target;
  auto takeOn = [&](DataContext& own) {
    own.setProcedureName(source.procedure);
    own.setReporter(target);
    own.setTrace(source.trace);  // every connection writes to the one trace
    // Without its reader settings the connection still reads, at the server's defaults.
    own.useReaderSetup();
  };
  auto open = [&]() -> Result<std::unique_ptr<DataContext>> {
    auto own = DataContext::openClone(*source.dictionary, settings, connectionName, source.schema);
    if (own) takeOn(*own.value());
    return own;
  };
  auto close = [&](Result<std::unique_ptr<DataContext>>& own) {
    if (own) own.value().reset();
    own = Error{QStringLiteral("Conexión cerrada")};
  };
  target = std::make_shared<WorkerReporter>(source.reporter, *this);
  auto own = open();
  {
    const std::lock_guard lock(mutex);
    ready = true;
    connected = static_cast<bool>(own);
  }
  wake.notify_all();
  std::unique_lock lock(mutex);
  auto wanted = [this] { return stop || !queue.empty() || renew.has_value(); };
  while (true) {
    if (!idle) {
      wake.wait(lock, wanted);
    } else if (!wake.wait_for(lock, kIdleLimit, wanted)) {
      // Nobody took the connection: it closes, and the thread ends when
      // the next reader looks for an idle one (or the application ends).
      idle = false;
      connected = false;
      lock.unlock();
      close(own);
      lock.lock();
      continue;
    }
    if (stop) break;
    if (renew) {
      // A new reader took this worker: a fresh context (no tables, no kept
      // statements) on the open connection, with that reader's settings.
      source = std::move(*renew);
      renew.reset();
      lock.unlock();
      target = std::make_shared<WorkerReporter>(source.reporter, *this);
      if (own && stillAnswers(*own.value())) {
        own = own.value()->handOver(*source.dictionary, source.schema);
        takeOn(*own.value());
      } else {
        close(own);
        own = open();
      }
      lock.lock();
      connected = static_cast<bool>(own);
      continue;
    }
    Request request = std::move(queue.front());
    queue.pop_front();
    running = true;
    lock.unlock();
    if (!own) own = open();
    const Result<DataContext*> context =
        own ? Result<DataContext*>(own.value().get()) : Result<DataContext*>(own.error());
    Step step = request.job(context, RequestParts(*this, request.lane, request.ticket));
    lock.lock();
    running = false;
    connected = static_cast<bool>(own);
    if (receiver) {
      QMetaObject::invokeMethod(
          receiver,
          [r = receiver, lane = request.lane, ticket = request.ticket, step = std::move(step)] {
            r->deliver(lane, ticket, step);
          },
          Qt::QueuedConnection);
    }
  }
  lock.unlock();
  if (own) own.value().reset();
  QSqlDatabase::removeDatabase(settings);
  finished = true;
}

namespace {

// Workers kept with their connection open for the next reader of the same
// server database (see serverKey).
std::mutex idleMutex;
std::vector<std::shared_ptr<ReaderShared>> idleWorkers;  // NOLINT

void stopAndJoin(const std::vector<std::shared_ptr<ReaderShared>>& workers) {
  for (const auto& w : workers) {
    {
      const std::lock_guard lock(w->mutex);
      w->stop = true;
    }
    w->wake.notify_all();
  }
  for (const auto& w : workers) {
    if (w->thread.joinable()) w->thread.join();
  }
}

// What names a server database and its login; empty for a database file,
// which may be replaced by another file of the same name (an update), so
// that a connection kept open would go on reading the old one.
QString serverKey(const DataContext& context) {
  const QSqlDatabase db = context.database();
  const auto dialect = makeDialect(db.driverName());
  if (!dialect || dialect->backend() == SqlBackend::Sqlite) return {};
  const QByteArray password =
      QCryptographicHash::hash(db.password().toUtf8(), QCryptographicHash::Sha256).toHex();
  return QStringList{db.driverName(),    db.hostName(), QString::number(db.port()),
                     db.databaseName(),  db.userName(), QString::fromLatin1(password),
                     db.connectOptions()}
      .join(QLatin1Char('\n'));
}

// Takes out an idle worker of `key` and hands it to `reader`; ends the
// workers whose connection closed.
std::shared_ptr<ReaderShared> takeIdleWorker(const QString& key, BackgroundReader* reader,
                                             const DataContext& source) {
  std::shared_ptr<ReaderShared> taken;
  std::vector<std::shared_ptr<ReaderShared>> ended;
  {
    const std::lock_guard pool(idleMutex);
    for (auto it = idleWorkers.begin(); it != idleWorkers.end();) {
      ReaderShared& w = **it;
      const std::lock_guard lock(w.mutex);
      if (!w.idle || !w.connected) {
        ended.push_back(*it);
        it = idleWorkers.erase(it);
        continue;
      }
      if (!taken && w.key == key) {
        w.idle = false;
        w.receiver = reader;
        w.renew = ReaderSource::of(source);
        w.wake.notify_all();
        taken = *it;
        it = idleWorkers.erase(it);
        continue;
      }
      ++it;
    }
  }
  stopAndJoin(ended);
  return taken;
}

void keepIdle(std::shared_ptr<ReaderShared> shared) {
  endWorkersWithTheApplication();
  std::vector<std::shared_ptr<ReaderShared>> ended;
  {
    const std::lock_guard pool(idleMutex);
    idleWorkers.push_back(std::move(shared));
    // The longest idle go first.
    while (idleWorkers.size() > kIdleWorkers) {
      ended.push_back(idleWorkers.front());
      idleWorkers.erase(idleWorkers.begin());
    }
  }
  stopAndJoin(ended);
}

}  // namespace

BackgroundReader::BackgroundReader(DataContext& source, QObject* parent) : QObject(parent), source_(&source) {
  const bool background = canReadInBackground(source);
  const QString key = background ? serverKey(source) : QString();
  if (!key.isEmpty()) shared_ = takeIdleWorker(key, this, source);
  if (shared_) return;
  shared_ = std::make_shared<ReaderShared>();
  shared_->receiver = this;
  shared_->key = key;
  if (!background) return;
  const QString name = QStringLiteral("%1_reader_%2").arg(source.connectionName()).arg(readers.fetch_add(1));
  shared_->thread = std::thread(&ReaderShared::work, shared_.get(), ReaderSource::of(source), name);
}

BackgroundReader::~BackgroundReader() {
  bool running = false;
  bool kept = false;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->receiver = nullptr;
    shared_->queue.clear();
    shared_->unanswered.clear();
    // The worker opens its connection from the source context, which goes
    // away after the reader.
    if (shared_->thread.joinable()) shared_->wake.wait(lock, [this] { return shared_->ready; });
    running = shared_->running;
    // An idle worker with an open connection to a server waits for the next
    // reader: a window opened later need not connect again.
    kept = shared_->thread.joinable() && !running && shared_->connected && !shared_->key.isEmpty() &&
           QCoreApplication::instance() && !QCoreApplication::closingDown();
    if (kept) {
      shared_->idle = true;
      shared_->latest.clear();
    } else {
      shared_->stop = true;
    }
    shared_->wake.notify_all();
  }
  if (!shared_->thread.joinable()) return;
  if (kept) {
    keepIdle(shared_);
  } else if (running) {
    keepUntilEnd(shared_);
  } else {
    shared_->thread.join();
  }
}

void BackgroundReader::waitForAbandonedWorkers() {
  std::vector<std::shared_ptr<ReaderShared>> idle;
  {
    const std::lock_guard pool(idleMutex);
    idle.swap(idleWorkers);
  }
  stopAndJoin(idle);
  std::vector<std::shared_ptr<ReaderShared>> all;
  {
    const std::lock_guard lock(leftoversMutex);
    all.swap(leftovers);
  }
  for (const auto& s : all) {
    if (s->thread.joinable()) s->thread.join();
  }
}

bool BackgroundReader::canReadInBackground(const DataContext& source) {
  const QSqlDatabase db = source.database();
  const QString name = db.databaseName();
  return db.isValid() && !name.isEmpty() && !name.contains(QLatin1String(":memory:")) &&
         !name.startsWith(QLatin1String("file::memory:")) && !name.contains(QLatin1String("mode=memory"));
}

void BackgroundReader::ask(const QString& lane, Job job) {
  askInParts(lane,
             [job = std::move(job)](Result<DataContext*> context, const Parts&) { return job(context); });
}

void BackgroundReader::askInParts(const QString& lane, PartsJob job) {
  quint64 ticket = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    ticket = ++shared_->serial;
    shared_->latest[lane] = ticket;
    shared_->dropQueued([&lane](const QString& l) { return l == lane; });
    shared_->unanswered[ticket] = lane;
    if (shared_->thread.joinable()) {
      shared_->queue.push_back({lane, ticket, std::move(job)});
      shared_->wake.notify_all();
      return;
    }
  }
  Step step = job(Result<DataContext*>(source_), detail::RequestParts(*shared_, lane, ticket));
  QMetaObject::invokeMethod(
      this, [this, lane, ticket, step = std::move(step)] { deliver(lane, ticket, step); },
      Qt::QueuedConnection);
}

void BackgroundReader::forget(const QString& lane) {
  const std::lock_guard lock(shared_->mutex);
  shared_->latest[lane] = ++shared_->serial;
  shared_->dropQueued([&lane](const QString& l) { return l == lane; });
}

void BackgroundReader::forgetLanes(const QString& prefix) {
  const std::lock_guard lock(shared_->mutex);
  for (auto& [lane, ticket] : shared_->latest) {
    if (lane.startsWith(prefix)) ticket = ++shared_->serial;
  }
  shared_->dropQueued([&prefix](const QString& l) { return l.startsWith(prefix); });
}

bool BackgroundReader::busy(const QString& lane) const {
  const std::lock_guard lock(shared_->mutex);
  for (const auto& [ticket, l] : shared_->unanswered) {
    if (l == lane) return true;
  }
  return false;
}

bool BackgroundReader::busy() const {
  const std::lock_guard lock(shared_->mutex);
  return !shared_->unanswered.empty();
}

void BackgroundReader::deliver(const QString& lane, quint64 ticket, const Step& step) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->unanswered.erase(ticket);
    const auto it = shared_->latest.find(lane);
    if (it == shared_->latest.end() || it->second != ticket) return;
  }
  if (step) step();
  emit answered(lane);
}

void BackgroundReader::deliverPart(const QString& lane, quint64 ticket, const Step& step) {
  {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->isStale(lane, ticket)) return;
  }
  if (step) step();
}

}  // namespace orvek::data
