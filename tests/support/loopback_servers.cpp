#include "support/loopback_servers.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace orvek::test {

void clearProxyEnvironment() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "ftp_proxy", "no_proxy", "NO_PROXY"})
    qunsetenv(name);
}

LoopbackServer::~LoopbackServer() { stop(); }

int LoopbackServer::closedPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 1;
  const int port = probe.serverPort();
  probe.close();
  return port;
}

bool LoopbackServer::run(const QString& program, const QStringList& arguments) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(program, arguments);
  if (!process_.waitForStarted(20000)) {
    reason_ = QStringLiteral("cannot start %1: %2").arg(program, process_.errorString());
    return false;
  }
  // Ready when the port accepts a connection.
  QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired()) {
    if (process_.state() == QProcess::NotRunning) break;
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
    if (probe.waitForConnected(1000)) return true;
    process_.waitForFinished(50);
  }
  reason_ = QStringLiteral("%1 did not start: %2").arg(program, QString::fromLocal8Bit(process_.readAll()));
  stop();
  return false;
}

bool LoopbackServer::startHttp(const QString& folder) {
  port_ = closedPort();
  return run(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port_),
              QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
}

bool LoopbackServer::startFtp(const QString& folder, const QString& user, const QString& password) {
  port_ = closedPort();
  return run(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
              QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_), QStringLiteral("-d"),
              folder, QStringLiteral("-u"), user, QStringLiteral("-P"), password});
}

bool LoopbackServer::startProxy(const QString& user, const QString& password) {
  if (!dir_.isValid()) {
    reason_ = QStringLiteral("no temporary folder");
    return false;
  }
  port_ = closedPort();
  const QString conf = dir_.filePath(QStringLiteral("tinyproxy.conf"));
  QFile file(conf);
  if (!file.open(QIODevice::WriteOnly)) {
    reason_ = file.errorString();
    return false;
  }
  file.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\nBasicAuth %2 %3\n"
                            "LogLevel Critical\nMaxClients 20\n")
                 .arg(port_)
                 .arg(user, password)
                 .toUtf8());
  file.close();
  return run(QStringLiteral("/usr/bin/tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), conf});
}

void LoopbackServer::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(10000);
  }
}

SilentServer::SilentServer() {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_, 8) != 0)
    return;
  socklen_t length = sizeof address;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace orvek::test
