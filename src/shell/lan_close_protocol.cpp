#include "shell/lan_close_protocol.h"

#include <QList>

#include <sodium.h>

namespace orvek::shell {

namespace {

const QByteArray kMagic = QByteArrayLiteral("ORVEKLAN1");

QByteArray mac(const QByteArray& body, const QByteArray& secret) {
  unsigned char key[crypto_auth_hmacsha256_KEYBYTES];
  crypto_hash_sha256(key, reinterpret_cast<const unsigned char*>(secret.constData()),
                     static_cast<unsigned long long>(secret.size()));
  unsigned char out[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256(out, reinterpret_cast<const unsigned char*>(body.constData()),
                         static_cast<unsigned long long>(body.size()), key);
  return QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex();
}

std::optional<LanCommand> parseCommand(const QByteArray& s) {
  if (s == "PRESENCE") return LanCommand::Presence;
  if (s == "WARN") return LanCommand::Warn;
  if (s == "CLOSE") return LanCommand::Close;
  return std::nullopt;
}

}  // namespace

QString lanCommandName(LanCommand c) {
  switch (c) {
    case LanCommand::Presence:
      return QStringLiteral("PRESENCE");
    case LanCommand::Warn:
      return QStringLiteral("WARN");
    case LanCommand::Close:
      return QStringLiteral("CLOSE");
  }
  return {};
}

QByteArray encodeLanMessage(const LanMessage& m, const QByteArray& secret) {
  const QByteArray body = kMagic + ' ' + m.service.toUtf8() + ' ' + lanCommandName(m.command).toLatin1() +
                          ' ' + QByteArray::number(m.unixTime) + ' ' + m.nonce.toHex();
  return body + ' ' + mac(body, secret);
}

std::optional<LanMessage> decodeLanMessage(const QByteArray& datagram, const QByteArray& secret) {
  if (secret.isEmpty() || sodium_init() < 0) return std::nullopt;
  const int cut = datagram.lastIndexOf(' ');
  if (cut <= 0) return std::nullopt;
  const QByteArray body = datagram.left(cut);
  const QByteArray given = datagram.mid(cut + 1);
  const QByteArray expected = mac(body, secret);
  if (given.size() != expected.size() ||
      sodium_memcmp(given.constData(), expected.constData(), static_cast<size_t>(expected.size())) != 0)
    return std::nullopt;
  const QList<QByteArray> parts = body.split(' ');
  if (parts.size() != 5 || parts[0] != kMagic) return std::nullopt;
  const auto command = parseCommand(parts[2]);
  bool okTime = false;
  const qint64 t = parts[3].toLongLong(&okTime);
  const QByteArray nonce = QByteArray::fromHex(parts[4]);
  if (!command || !okTime || nonce.size() != 16) return std::nullopt;
  return LanMessage{QString::fromUtf8(parts[1]), *command, t, nonce};
}

}  // namespace orvek::shell
