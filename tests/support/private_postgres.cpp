/*
 * Runs one test's PostgreSQL cluster through the server's own command-line programs. The
 * constructor finds the programs, makes a temporary folder, runs initdb and then start(), giving
 * up at a failed step with the cause in reason_. Starting, stopping and the destructor's shutdown
 * go through run(), which changes to the postgres user when the test is root. Since folder_ and
 * port_ stay the same after construction, stop() followed by start() brings back the same data on
 * the same port.
 */
#include "support/private_postgres.h"

#include <algorithm>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

namespace orvek::test {

namespace {

// The bin folder of the newest server installed, or empty.
QString serverBin() {
  // Numeric order matters here: 9.6, 15 and 16 sort that way and the backward walk meets 16 first,
  // while plain text order would put 9.6 last. A version folder without an executable initdb is
  // passed over.
  const QDir root(QStringLiteral("/usr/lib/postgresql"));
  QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  QCollator numeric;
  numeric.setNumericMode(true);
  std::sort(versions.begin(), versions.end(), numeric);
  for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
    const QString bin = root.filePath(*it + QStringLiteral("/bin"));
    if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) return bin;
  }
  return {};
}

// Port 0 makes the system pick a free port. The probe closes on return, so another process may
// take the port before the server does; 0 means none was found.
int freePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// Hands the folder (and everything in it) to the server's user when run as root.
bool giveToServerUser(const QString& path) {
  // Changes the owner of the folder itself. The constructor calls this while the folder is still
  // empty, and initdb then creates the contents as the postgres user.
  if (geteuid() != 0) return true;
  const passwd* user = getpwnam("postgres");
  if (!user) return false;
  return chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

}  // namespace

PrivatePostgres::PrivatePostgres() {
  bin_ = serverBin();
  if (bin_.isEmpty()) {
    reason_ = QStringLiteral("PostgreSQL server not installed");
    return;
  }
  QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("orvek-own-pg-XXXXXX")));
  // The folder must outlive this local object; the destructor removes it through folder_.
  dir.setAutoRemove(false);
  if (!dir.isValid()) {
    reason_ = QStringLiteral("no temporary folder");
    return;
  }
  folder_ = dir.path();
  chmod(QFile::encodeName(folder_).constData(), 0700);
  if (!giveToServerUser(folder_)) {
    reason_ = QStringLiteral("no postgres user to run the server as");
    return;
  }
  if (!run(QStringLiteral("initdb"),
           {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-U"),
            QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
            QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--auth=trust")}))
    return;
  // Each attempt takes a new port, in case the last one was taken between freePort() and the
  // server's start.
  for (int attempt = 0; attempt < 5 && !available_; ++attempt) {
    port_ = freePort();
    available_ = port_ != 0 && start();
  }
}

PrivatePostgres::~PrivatePostgres() {
  if (folder_.isEmpty()) return;
  // The pid file is gone after a clean stop(), so pg_ctl is then skipped. Immediate mode leaves
  // out the final checkpoint, which is no loss as the data is deleted next.
  if (QFileInfo::exists(folder_ + QStringLiteral("/data/postmaster.pid")))
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-m"),
         QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
  QDir(folder_).removeRecursively();
}

bool PrivatePostgres::stop() {
  return run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-m"),
              QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PrivatePostgres::start() {
  // The Unix socket goes into the cluster's own folder, and fsync=off trades crash safety for
  // speed.
  const QString options =
      QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(port_).arg(folder_);
  return run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), folder_ + QStringLiteral("/data"), QStringLiteral("-l"),
              folder_ + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")});
}

bool PrivatePostgres::run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  const QString path = bin_ + QLatin1Char('/') + program;
  if (geteuid() == 0) {
    p.start(QStringLiteral("runuser"),
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), path} +
                arguments);
  } else {
    p.start(path, arguments);
  }
  // A program that could not be started also fails waitForFinished(). With the channels merged,
  // reason_ gets its error output too.
  if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    reason_ = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
    return false;
  }
  return true;
}

}  // namespace orvek::test
