#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "platform/result.h"

namespace orvek::data {

class DataContext;
namespace detail {
struct ReaderShared;
class RequestParts;
}  // namespace detail

// Runs the reads of a window on a thread of its own, over a connection of its
// own to the window's database (DataContext::forThread), so that the window
// stays responsive while the server answers.
//
// A request is a job, run on the reader's thread with the reader's context,
// that returns the step which shows its answer; the step runs on the thread
// that made the reader (the GUI thread). Requests go in lanes, one per kind of
// answer (the current row's details, one measure list, a re-read row):
// a new request makes the older ones of its lane stale. A stale request that
// has not started is dropped, and the step of one already running is thrown
// away, so that an answer the user has moved past is never shown over a newer
// one. Jobs run one at a time, in the order they were asked.
//
// A job that answers in parts (rows shown while more arrive) hands each part
// to its Parts: a part is shown, or dropped once the request went stale, like
// a final step, and always before it. The job asks its Parts whether the
// request went stale, to stop early.
//
// When the window's connection cannot be opened a second time (a database in
// memory), jobs run on the window's own context, on the calling thread; their
// steps still arrive through the event loop.
//
// Made, used and destroyed on one thread, which must run an event loop. The
// source context must outlive the reader. Destroying the reader never waits
// for a statement to end: a running job finishes on its own and its step is
// dropped and the messages of its data context are no longer shown; its
// connection is closed when it ends (at the latest when the application
// object goes away).
//
// A reader of a server database that goes away idle leaves its thread and
// open connection for the next reader of the same database and login (up to
// four wait, each at most a minute): a window opened after another closed
// reads without connecting again, on a fresh context of its own. A kept
// connection that no longer answers is opened anew. A database file's
// connection is never kept (an update may replace the file). The
// application's end closes the kept connections.
class BackgroundReader : public QObject {
  Q_OBJECT

 public:
  using Step = std::function<void()>;
  // `context` is the reader's own context, or the reason it has none (its
  // connection could not be opened); a job then reports that as its failure.
  using Job = std::function<Step(Result<DataContext*> context)>;
  // What a job answering in parts gets beside its context; usable only on
  // the job's thread while it runs.
  class Parts {
   public:
    virtual ~Parts() = default;
    // Queues a step that shows part of the answer.
    virtual void show(Step step) const = 0;
    // True once the request went stale (a newer one of its lane, or the reader gone).
    virtual bool stale() const = 0;
  };
  using PartsJob = std::function<Step(Result<DataContext*> context, const Parts& parts)>;

  explicit BackgroundReader(DataContext& source, QObject* parent = nullptr);
  ~BackgroundReader() override;

  // Whether the connection of `source` can be opened again on another thread.
  static bool canReadInBackground(const DataContext& source);
  // Waits for the workers whose reader went away while they ran a job, and
  // ends the idle ones kept for the next reader (the application object does
  // this when it ends).
  static void waitForAbandonedWorkers();

  // Queues a job in `lane`; the older requests of the lane become stale.
  void ask(const QString& lane, Job job);
  // Queues a job that answers in parts.
  void askInParts(const QString& lane, PartsJob job);
  // Makes every request of the lane stale.
  void forget(const QString& lane);
  // Makes every request whose lane begins with `prefix` stale.
  void forgetLanes(const QString& prefix);
  // True while a request of the lane has not shown its answer (nor been dropped).
  bool busy(const QString& lane) const;
  // True while any request has not shown its answer.
  bool busy() const;

 signals:
  // A step of the lane has run.
  void answered(const QString& lane);

 private:
  friend struct detail::ReaderShared;
  friend class detail::RequestParts;
  void deliver(const QString& lane, quint64 ticket, const Step& step);
  void deliverPart(const QString& lane, quint64 ticket, const Step& step);

  std::shared_ptr<detail::ReaderShared> shared_;
  DataContext* source_;
};

}  // namespace orvek::data
