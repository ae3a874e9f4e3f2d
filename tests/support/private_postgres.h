#pragma once

#include <QString>

namespace orvek::test {

// A PostgreSQL server of one test's own: a new cluster in a temporary folder,
// listening on a free loopback port, that the test may stop and start again
// (a server lost and back) without disturbing the tests that share the
// suite's server. Connections: host 127.0.0.1, port(), user "postgres"
// without password, database "postgres". The cluster is stopped and removed
// when the object goes away. Run as root, its programs run as the
// "postgres" user, as the suite's own server does.
class PrivatePostgres {
 public:
  PrivatePostgres();
  ~PrivatePostgres();
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  // False when the server programs are not installed or the cluster could
  // not be made or started (reason()).
  bool available() const { return available_; }
  const QString& reason() const { return reason_; }
  int port() const { return port_; }

  // Stops the server (its connections are ended as an administrator's
  // shutdown ends them) and waits until it is down. False on failure (reason()).
  bool stop();
  // Starts it again on the same port and waits until it accepts connections.
  bool start();

 private:
  bool run(const QString& program, const QStringList& arguments);

  bool available_ = false;
  QString reason_;
  QString bin_;
  QString folder_;
  int port_ = 0;
};

}  // namespace orvek::test
