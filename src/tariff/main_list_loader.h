#pragma once

#include <atomic>

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThread>

#include "tariff/statement_runner.h"

namespace orvek::tariff {

// Reads the main list of the tariff browse on a thread of its own, over a
// connection cloned from the window's, so that the window stays responsive
// while thousands of rows arrive. Created and used on the GUI thread;
// `finished` arrives there. Destroying it waits for the read to end and
// drops its result.
class MainListLoader : public QObject {
  Q_OBJECT

 public:
  explicit MainListLoader(QObject* parent = nullptr);
  ~MainListLoader() override;

  // Whether the connection can be cloned for another thread (a database in
  // memory cannot).
  static bool canLoadInBackground(const QSqlDatabase& source);
  // Starts reading; false when a read is already running.
  bool start(const QSqlDatabase& source, const QString& schema);
  bool running() const;

 signals:
  // The rows of the main list, or the error's message for the user.
  void finished(const orvek::tariff::TextRows& rows, const QString& error);

 private:
  QThread* thread_ = nullptr;
  static std::atomic<int> serial_;
};

}  // namespace orvek::tariff
