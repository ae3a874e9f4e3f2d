#include "support/demo_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QStringList>

#include "support/test_database.h"
#include "support/test_files.h"

namespace orvek::test {

QString demoDatabaseScript() {
  return QDir(sourceDir()).absoluteFilePath(QStringLiteral("tools/tariff_updates/demo_database.sh"));
}

QString toolFolder() {
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../bin"));
}

QString buildDemoDatabase(const QString& folder, const TestDatabase* postgres) {
  QFile ini(QDir(folder).filePath(QStringLiteral("Orvek.ini")));
  if (!ini.open(QIODevice::WriteOnly)) return ini.errorString();
  if (postgres) {
    const auto server = postgresServer();
    if (!server) return QStringLiteral("no PostgreSQL test server");
    ini.write(QStringLiteral("[FM3MSS]\r\nDriver=postgresql\r\nServer=%1\r\nPort=%2\r\nDatabaseName=%3\r\n"
                             "UserName=%4\r\nRememberPassword=1\r\nPassword=%5\r\n")
                  .arg(server->host)
                  .arg(server->port)
                  .arg(postgres->databaseName(), server->user, server->password)
                  .toUtf8());
  } else {
    ini.write("[FM3MSS]\r\nDriver=sqlite\r\nDatabaseName=orvek.db\r\n");
  }
  ini.close();
  const ProcessRun built =
      runProcess(QStringLiteral("bash"),
                 {demoDatabaseScript(), QStringLiteral("--tools"), toolFolder(), folder}, folder);
  if (built.exitCode == 0) return {};
  return QStringLiteral("demo_database.sh failed (%1):\n").arg(built.exitCode) + built.output;
}

DemoDatabases::DemoDatabases(const QString& connection) : connection_(connection) {}

DemoDatabases::~DemoDatabases() {
  if (QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
}

QString DemoDatabases::build() {
  if (!sqliteFolder_.isValid()) return sqliteFolder_.errorString();
  QString error = buildDemoDatabase(sqliteFolder_.path());
  if (!error.isEmpty()) return error;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db.setDatabaseName(sqliteDatabaseFile(sqliteFolder_.path()));
  if (!db.open()) return db.lastError().text();
  postgres_ = std::make_unique<TestDatabase>(Backend::Postgres);
  if (!postgres_->available()) return {};
  if (!postgresFolder_.isValid()) return postgresFolder_.errorString();
  return buildDemoDatabase(postgresFolder_.path(), postgres_.get());
}

bool DemoDatabases::available(Backend backend) const {
  return backend == Backend::Sqlite ? QSqlDatabase::database(connection_, false).isOpen()
                                    : postgres_ && postgres_->available();
}

QString DemoDatabases::unavailableReason(Backend backend) const {
  if (backend == Backend::Sqlite) return QStringLiteral("the SQLite demo database is not open");
  return postgres_ ? postgres_->unavailableReason() : QStringLiteral("the demo databases were not built");
}

QSqlDatabase DemoDatabases::db(Backend backend) const {
  return backend == Backend::Sqlite ? QSqlDatabase::database(connection_) : postgres_->db();
}

}  // namespace orvek::test
