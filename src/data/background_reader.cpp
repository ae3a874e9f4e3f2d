#include "data/background_reader.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "data/connection.h"
#include "data/data_context.h"

namespace orvek::data {

namespace detail {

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

  void work(DataContext* source, QString connectionName);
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

void keepUntilEnd(std::shared_ptr<ReaderShared> shared) {
  static std::once_flag registered;
  std::call_once(registered, [] { qAddPostRoutine(BackgroundReader::waitForAbandonedWorkers); });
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

void ReaderShared::work(DataContext* source, QString connectionName) {
  // The worker's connection: its own context once it could be opened. One
  // that could not be opened (the server did not answer) is tried again at the
  // next job, from a closed copy of the source's connection settings, since
  // the source context may only be used until `ready`; one that was lost
  // later is opened again by its own context.
  const Dictionary& dictionary = source->dictionary();
  const QString schema = source->schema();
  const QString procedure = source->procedureName();
  const std::shared_ptr<SqlTrace> trace = source->sharedTrace();
  const auto target = std::make_shared<WorkerReporter>(source->reporter(), *this);
  const QString settings = connectionName + QStringLiteral("_settings");
  QSqlDatabase::cloneDatabase(source->connectionName(), settings);
  auto open = [&]() -> Result<std::unique_ptr<DataContext>> {
    auto own = DataContext::openClone(dictionary, settings, connectionName, schema);
    if (own) {
      own.value()->setProcedureName(procedure);
      own.value()->setReporter(target);
      own.value()->setTrace(trace);  // every connection writes to the one trace
      // Without its reader settings the connection still reads, at the server's defaults.
      own.value()->useReaderSetup();
    }
    return own;
  };
  auto own = open();
  {
    const std::lock_guard lock(mutex);
    ready = true;
  }
  wake.notify_all();
  std::unique_lock lock(mutex);
  while (true) {
    wake.wait(lock, [this] { return stop || !queue.empty(); });
    if (stop) break;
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

BackgroundReader::BackgroundReader(DataContext& source, QObject* parent)
    : QObject(parent), shared_(std::make_shared<ReaderShared>()), source_(&source) {
  shared_->receiver = this;
  if (!canReadInBackground(source)) return;
  const QString name = QStringLiteral("%1_reader_%2").arg(source.connectionName()).arg(readers.fetch_add(1));
  shared_->thread = std::thread(&ReaderShared::work, shared_.get(), &source, name);
}

BackgroundReader::~BackgroundReader() {
  bool running = false;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->receiver = nullptr;
    shared_->stop = true;
    shared_->queue.clear();
    shared_->unanswered.clear();
    shared_->wake.notify_all();
    // The worker opens its connection from the source context, which goes
    // away after the reader.
    if (shared_->thread.joinable()) shared_->wake.wait(lock, [this] { return shared_->ready; });
    running = shared_->running;
  }
  if (!shared_->thread.joinable()) return;
  if (running) {
    keepUntilEnd(shared_);
  } else {
    shared_->thread.join();
  }
}

void BackgroundReader::waitForAbandonedWorkers() {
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
