#include "shell/lan_close_service.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QNetworkInterface>

#include <sodium.h>

namespace orvek::shell {

LanCloseService::LanCloseService(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  if (options_.targets.isEmpty()) options_.targets = defaultTargets();
  connect(&socket_, &QUdpSocket::readyRead, this, &LanCloseService::readPending);
}

bool LanCloseService::start() {
  return socket_.bind(QHostAddress::AnyIPv4, options_.port,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
}

void LanCloseService::stop() { socket_.close(); }

void LanCloseService::sendPresence() {
  if (!options_.secret.isEmpty()) send(LanCommand::Presence, options_);
}

bool LanCloseService::send(LanCommand command, const Options& options) {
  if (options.secret.isEmpty() || sodium_init() < 0) return false;
  LanMessage m;
  m.service = options.serviceName;
  m.command = command;
  m.unixTime = QDateTime::currentSecsSinceEpoch();
  m.nonce.resize(16);
  randombytes_buf(m.nonce.data(), 16);
  const QByteArray datagram = encodeLanMessage(m, options.secret);
  QUdpSocket out;
  bool any = false;
  const QList<QHostAddress> targets = options.targets.isEmpty() ? defaultTargets() : options.targets;
  for (const QHostAddress& target : targets)
    any = out.writeDatagram(datagram, target, options.port) == datagram.size() || any;
  return any;
}

QList<QHostAddress> LanCloseService::defaultTargets() {
  QList<QHostAddress> out{QHostAddress(QStringLiteral("127.255.255.255"))};
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    if (!(iface.flags() & QNetworkInterface::IsUp) || (iface.flags() & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& e : iface.addressEntries())
      if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.broadcast().isNull() &&
          !out.contains(e.broadcast()))
        out << e.broadcast();
  }
  return out;
}

void LanCloseService::readPending() {
  while (socket_.hasPendingDatagrams()) {
    const QNetworkDatagram d = socket_.receiveDatagram();
    const auto m = decodeLanMessage(d.data(), options_.secret);
    if (!m || m->service != options_.serviceName) continue;
    const qint64 skew = QDateTime::currentSecsSinceEpoch() - m->unixTime;
    if (skew > kLanMaxSkewSeconds || skew < -kLanMaxSkewSeconds) continue;
    if (seenNonces_.contains(m->nonce)) continue;
    if (seenNonces_.size() > 10000) seenNonces_.clear();
    seenNonces_.insert(m->nonce);
    if (m->command == LanCommand::Warn)
      emit warningRequested();
    else if (m->command == LanCommand::Close)
      emit closeRequested();
  }
}

}  // namespace orvek::shell
