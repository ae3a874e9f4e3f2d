#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

namespace orvek::shell {

// Datagrams of the LAN auto-close service. An administrator's tool warns every
// running copy of the installation and then closes them; each copy announces
// its presence when it starts and stops. Requests are authenticated with the
// installation's shared secret (HMAC-SHA256); without a secret nothing is
// accepted. Format (UTF-8, one line):
//   ORVEKLAN1 <service> <command> <unix seconds> <nonce, 32 hex> <mac, 64 hex>
// where the MAC covers everything before the last blank.
enum class LanCommand { Presence, Warn, Close };

struct LanMessage {
  QString service;
  LanCommand command = LanCommand::Presence;
  qint64 unixTime = 0;
  QByteArray nonce;  // 16 random bytes
};

inline constexpr const char* kLanServiceName = "NetCloseAppKavel";
inline constexpr quint16 kLanDefaultPort = 45731;
// Requests older or newer than this many seconds are refused (replay guard).
inline constexpr int kLanMaxSkewSeconds = 300;

QByteArray encodeLanMessage(const LanMessage& m, const QByteArray& secret);

// The message when the datagram is well formed and its MAC matches the secret;
// nullopt otherwise (also when the secret is empty).
std::optional<LanMessage> decodeLanMessage(const QByteArray& datagram, const QByteArray& secret);

QString lanCommandName(LanCommand c);

}  // namespace orvek::shell
