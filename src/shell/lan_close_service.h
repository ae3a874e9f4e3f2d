#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUdpSocket>

#include "shell/lan_close_protocol.h"

namespace orvek::shell {

// The receiving side of the LAN auto-close service: listens for the
// administrator's authenticated warnings and close requests on a UDP port
// shared by every copy on the machine, and announces this copy's presence.
// Belongs to the GUI thread.
class LanCloseService : public QObject {
  Q_OBJECT

 public:
  struct Options {
    quint16 port = kLanDefaultPort;
    QByteArray secret;  // the installation's secret; empty = every request is ignored
    QString serviceName = QString::fromLatin1(kLanServiceName);
    // Where presence broadcasts and requests go: the broadcast addresses of the
    // machine's networks and 127.255.255.255 for copies on this machine.
    QList<QHostAddress> targets;
  };

  explicit LanCloseService(Options options, QObject* parent = nullptr);

  bool start();
  void stop();
  bool isRunning() const { return socket_.state() == QAbstractSocket::BoundState; }
  void sendPresence();

  // Sends one authenticated request (the administrator's tool uses this).
  static bool send(LanCommand command, const Options& options);
  // The broadcast addresses of the machine's up interfaces, loopback included.
  static QList<QHostAddress> defaultTargets();

 signals:
  void warningRequested();
  void closeRequested();

 private:
  void readPending();

  Options options_;
  QUdpSocket socket_;
  QSet<QByteArray> seenNonces_;
};

}  // namespace orvek::shell
