/*
 * Reads the result of a word search off the GUI thread and reports it through queued signals.
 * start clones the connection and runs read on a worker; read posts the count, the rows in batches
 * and finally the end of the search. running_ belongs to the object's thread and is cleared there
 * by a posted call, while stop_ is atomic because the worker polls it.
 */
#include "tariff/us_word_search_loader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/connection.h"
#include "tariff/main_list_loader.h"
#include "tariff/tariff_texts.h"

namespace orvek::tariff {

namespace {

constexpr int kBatch = 500;

const QString kErrorPrefix = QStringLiteral("Error al listar fracciones: ");

bool prepare(QSqlQuery& q, const Statement& s) {
  // Must precede exec; the rows are read once in order, so the driver need not keep those already
  // passed.
  q.setForwardOnly(true);
  if (!q.prepare(s.text)) return false;
  for (const auto& [name, value] : s.binds) q.bindValue(name, value);
  return q.exec();
}

}  // namespace

std::atomic<int> UsWordSearchLoader::serial_{0};

UsWordSearchLoader::UsWordSearchLoader(QObject* parent) : QObject(parent) {}

UsWordSearchLoader::~UsWordSearchLoader() {
  // Set before the wait so that the row loop ends early. A statement already executing is not
  // interrupted, and the wait lasts until it returns.
  stop_ = true;
  if (thread_) {
    thread_->wait();
    delete thread_;
  }
}

bool UsWordSearchLoader::start(const QSqlDatabase& source, const QString& schema, const Statement& count,
                               const Statement& rows) {
  if (running_) return false;
  // The end is posted before the worker has closed its connection, so the previous thread may
  // still be running here.
  if (thread_) {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
  running_ = true;
  stop_ = false;
  // The rows are read before start returns, yet the signals are queued and arrive later.
  if (!MainListLoader::canLoadInBackground(source)) {
    read(source, count, rows);
    return true;
  }
  const QString sourceName = source.connectionName();
  const QString name = QStringLiteral("%1_us_words_%2").arg(sourceName).arg(serial_.fetch_add(1));
  thread_ = QThread::create([this, sourceName, name, schema, count, rows] {
    {
      // Cloned inside the worker, because a QSqlDatabase may only be used by the thread that
      // created it.
      QSqlDatabase db = QSqlDatabase::cloneDatabase(sourceName, name);
      const bool opened = db.open();
      const Status setUp = opened ? data::applySessionSetup(db, schema) : Status{};
      if (!opened || !setUp) {
        const QString error = kErrorPrefix + (opened ? setUp.error().detail : db.lastError().text());
        QMetaObject::invokeMethod(
            this,
            [this, error] {
              running_ = false;
              emit finished(error);
            },
            Qt::QueuedConnection);
      } else {
        read(db, count, rows);
      }
      db.close();
    }
    // Comes after the inner scope, since Qt requires that no copy of the connection is left.
    QSqlDatabase::removeDatabase(name);
  });
  thread_->start();
  return true;
}

// Runs on the worker thread (or the caller's for a database in memory); every
// signal is queued to the object's own thread.
void UsWordSearchLoader::read(QSqlDatabase db, const Statement& count, const Statement& rows) {
  auto post = [this](auto f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
  QString error;
  {
    QSqlQuery q(db);
    if (!prepare(q, count)) {
      error = kErrorPrefix + q.lastError().text();
    } else {
      const long long total = q.next() ? q.value(0).toLongLong() : 0;
      post([this, total] { emit counted(total); });
    }
  }
  {
    QSqlQuery q(db);
    if (!prepare(q, rows)) {
      // The rows are read even when the count failed; the first error is the one reported.
      if (error.isEmpty()) error = kErrorPrefix + q.lastError().text();
    } else {
      TextRows batch;
      const int columns = q.record().count();
      while (!stop_ && q.next()) {
        QStringList row;
        for (int c = 0; c < columns; ++c) row << rtrim(q.value(c).toString());
        batch.push_back(std::move(row));
        if (static_cast<int>(batch.size()) >= kBatch) {
          post([this, b = std::move(batch)] { emit rowsArrived(b); });
          batch = {};
        }
      }
      if (!batch.empty()) post([this, b = std::move(batch)] { emit rowsArrived(b); });
    }
  }
  // Posted last, so it arrives after the batches.
  post([this, error] {
    running_ = false;
    emit finished(error);
  });
}

}  // namespace orvek::tariff
