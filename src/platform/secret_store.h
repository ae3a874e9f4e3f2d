#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "platform/result.h"

namespace orvek::platform {

// Secrets (database and mail passwords) kept in files in a protected form bound
// to the current user: libsodium secret-box encryption (XSalsa20-Poly1305) under
// a 32-byte key that lives in a key file only this user can read.
//
// Protected form: the text "ORVEK-SB1:" followed by standard Base64 of the
// 24-byte nonce and the sealed bytes of the UTF-8 secret. It is plain ASCII, so
// it fits in INI files and text columns. A stored value that does not begin with
// the prefix is taken as plain text (older files that hold the secret in clear
// keep working; the caller writes it back protected at its next save).
//
// Key file: the path in the environment variable ORVEK_KEY_FILE when set, else
// "orvek/secret.key" in the user's configuration folder ($XDG_CONFIG_HOME, or
// ~/.config). It is created on first protect(), with mode 0600 inside a folder
// created with mode 0700, atomically (two programs starting at once end up with
// the same key). A key file that is not a regular file owned by the user, that
// others may read or write, or that does not hold exactly 32 bytes is refused.
// Losing the key file makes the protected values unreadable: the user types the
// password again.
//
// A store made withKey() seals under a key its caller holds (an installation's
// key shared by its computers) instead of the key file; the protected form is the
// same, so the caller decides which store opens which value.
//
// Secrets are never logged; error texts never contain them. Instances are cheap;
// a key-file store holds no key between calls. Any thread may use its own
// instance.
class SecretStore {
 public:
  static constexpr const char* kPrefix = "ORVEK-SB1:";

  // Key file chosen as described above.
  static QString defaultKeyFilePath();

  SecretStore();
  explicit SecretStore(QString keyFilePath);
  // A store sealing under `key`, which must hold exactly 32 bytes (checked by
  // protect() and reveal(), which fail otherwise). The instance keeps the key.
  static SecretStore withKey(QByteArray key);

  QString keyFilePath() const { return keyFilePath_; }

  // True when the stored value is in the protected form (prefix present).
  static bool isProtected(QStringView stored);

  // Protected form of a secret, creating the key file when it does not exist.
  // An empty secret gives empty text (nothing to protect). Fails when the key
  // file cannot be created or is refused.
  Result<QString> protect(const QString& secret) const;

  // The secret of a stored value: the plain text itself when it is not in the
  // protected form (empty stays empty); otherwise the decrypted secret. Fails when
  // a protected value cannot be opened: key file missing or refused, value
  // damaged, or sealed under another user's key.
  Result<QString> reveal(const QString& stored) const;

 private:
  // Fills `key` (32 bytes) from the held key or the key file; `create` makes a
  // missing key file.
  Status loadKey(unsigned char* key, bool create) const;

  QString keyFilePath_;
  QByteArray heldKey_;  // withKey(): the key; empty for a key-file store
};

}  // namespace orvek::platform
