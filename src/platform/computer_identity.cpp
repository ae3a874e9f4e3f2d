/*
 * Finds the host name and an IPv4 address for a name. The computer's own name is answered from its
 * network interfaces, an address literal from its own text, and other names by host lookup.
 */
#include "platform/computer_identity.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace orvek::platform {
namespace {

QString firstLocalIPv4() {
  QString loopback;
  for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
    const auto flags = nif.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)) continue;
    for (const QNetworkAddressEntry& e : nif.addressEntries()) {
      const QHostAddress a = e.ip();
      if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
      if (a.isLoopback()) {
        // Kept as a fallback while the search goes on for an address that is not loopback.
        if (loopback.isEmpty()) loopback = a.toString();
        continue;
      }
      return a.toString();
    }
  }
  return loopback;
}

}  // namespace

QString GetLocalHostName() { return QHostInfo::localHostName().left(49); }

QString GetHostIPAddress(const QString& hostName) {
  QString name = hostName;
  while (name.endsWith(QLatin1Char(' '))) name.chop(1);
  name = name.trimmed().left(99);
  if (name.isEmpty()) return {};
  // Cut to 49 characters like the result of GetLocalHostName, so that a name obtained there is
  // recognised.
  if (name.compare(QHostInfo::localHostName().left(49), Qt::CaseInsensitive) == 0) {
    return firstLocalIPv4().left(15);
  }
  QHostAddress literal;
  if (literal.setAddress(name)) {
    // An IPv6 literal ends here with an empty result instead of a lookup.
    return literal.protocol() == QAbstractSocket::IPv4Protocol ? literal.toString() : QString();
  }
  const QHostInfo info = QHostInfo::fromName(name);
  if (info.error() != QHostInfo::NoError) return {};
  for (const QHostAddress& a : info.addresses()) {
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString().left(15);
  }
  return {};
}

}  // namespace orvek::platform
