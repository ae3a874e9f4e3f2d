/*
 * Reads the main list on a worker thread over a cloned connection and sends the rows, or an error
 * text, back through a queued signal. start() creates the thread and refuses while running()
 * holds. A finished thread object stays in thread_ until the next start() or the destructor
 * deletes it.
 */
#include "tariff/main_list_loader.h"

#include <QSqlError>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "tariff/sql_file_statement_runner.h"

namespace orvek::tariff {

std::atomic<int> MainListLoader::serial_{0};

MainListLoader::MainListLoader(QObject* parent) : QObject(parent) {}

MainListLoader::~MainListLoader() {
  if (thread_) {
    thread_->wait();
    delete thread_;
  }
}

bool MainListLoader::canLoadInBackground(const QSqlDatabase& source) {
  const QString name = source.databaseName();
  return source.isValid() && !name.isEmpty() && !name.contains(QLatin1String(":memory:")) &&
         !name.startsWith(QLatin1String("file::memory:"));
}

bool MainListLoader::running() const { return thread_ && thread_->isRunning(); }

bool MainListLoader::start(const QSqlDatabase& source, const QString& schema) {
  if (running()) return false;
  if (thread_) {
    thread_->wait();
    delete thread_;
  }
  const QString sourceName = source.connectionName();
  // The serial keeps connection names apart across loaders and reads: source "main" with serial 0
  // gives "main_tariff_list_0".
  const QString name = QStringLiteral("%1_tariff_list_%2").arg(sourceName).arg(serial_.fetch_add(1));
  thread_ = QThread::create([this, sourceName, name, schema] {
    TextRows rows;
    QString error;
    {
      // Qt wants no QSqlDatabase object left when a connection is removed, so this inner block
      // ends the life of db, context and runner before removeDatabase.
      QSqlDatabase db = QSqlDatabase::cloneDatabase(sourceName, name);
      if (!db.open()) {
        error = QStringLiteral("Error al listar fracciones: ") + db.lastError().text();
      } else {
        data::DataContext context(data::orvekDictionary(), db, schema);
        SqlFileStatementRunner runner(context);
        auto result = runner.run(mainListStatement(SqlForms::forContext(context)));
        if (result) {
          rows = std::move(result.value());
        } else {
          error = QStringLiteral("Error al listar fracciones: ") + result.error().detail;
        }
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Delivery waits for the loader's event loop; a call still pending when the loader is
    // destroyed is discarded.
    QMetaObject::invokeMethod(
        this, [this, rows = std::move(rows), error] { emit finished(rows, error); }, Qt::QueuedConnection);
  });
  thread_->start();
  return true;
}

}  // namespace orvek::tariff
