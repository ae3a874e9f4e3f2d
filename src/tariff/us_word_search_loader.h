#pragma once

#include <atomic>

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThread>

#include "tariff/statement_runner.h"
#include "tariff/tariff_sql.h"

namespace orvek::tariff {

// Runs a count statement and then a row statement of the US word search on a
// thread of its own, over a connection cloned from the window's, and hands
// the rows over in batches as they arrive (the window grows its list and its
// progress bar meanwhile). A connection that cannot be cloned (a database in
// memory) is read on the calling thread, with the same signals. Created and
// used on the GUI thread; its signals arrive there. Destroying it stops the
// read and waits for its thread.
class UsWordSearchLoader : public QObject {
  Q_OBJECT

 public:
  explicit UsWordSearchLoader(QObject* parent = nullptr);
  ~UsWordSearchLoader() override;

  // Starts a search; false when one is already running. The statements are
  // built for the connection's backend.
  bool start(const QSqlDatabase& source, const QString& schema, const Statement& count,
             const Statement& rows);
  bool running() const { return running_; }

 signals:
  // The number of rows the count statement gave (the progress bar's bound).
  void counted(long long total);
  // The next rows, in the order the statement returned them.
  void rowsArrived(const orvek::tariff::TextRows& rows);
  // The search is over; `error` is the message for the user, or empty.
  void finished(const QString& error);

 private:
  void read(QSqlDatabase db, const Statement& count, const Statement& rows);

  QThread* thread_ = nullptr;
  bool running_ = false;
  std::atomic<bool> stop_{false};
  static std::atomic<int> serial_;
};

}  // namespace orvek::tariff
