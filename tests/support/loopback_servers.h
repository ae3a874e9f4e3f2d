#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvek::test {

// Removes the proxy settings of the environment (http_proxy, https_proxy,
// ftp_proxy, all_proxy, no_proxy, in both cases), so that the transfers of
// the test reach the loopback servers directly.
void clearProxyEnvironment();

// A throwaway server of the update tests on a free loopback port: Python's
// http.server over a folder, pyftpdlib over a folder with one user, or
// tinyproxy with Basic sign-in. Started by a start function, stopped by its
// process id when the object goes. Belongs to the test's thread.
class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Each returns false with reason() when the server cannot run here.
  bool startHttp(const QString& folder);
  bool startFtp(const QString& folder, const QString& user, const QString& password);
  bool startProxy(const QString& user, const QString& password);
  void stop();

  int port() const { return port_; }
  const QString& reason() const { return reason_; }

  // A loopback port on which nothing listens.
  static int closedPort();

 private:
  bool run(const QString& program, const QStringList& arguments);

  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
  QString reason_;
};

// A loopback server that accepts connections and never answers, for time-outs.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace orvek::test
