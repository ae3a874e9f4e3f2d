#include "platform/secret_store.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

namespace orvek::platform {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct KeyGuard {
  Key key{};
  ~KeyGuard() { sodium_memzero(key.data(), key.size()); }
};

Error keyError(const QString& message, const QString& detail) { return Error{message, detail}; }

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool readExact(int fd, unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  unsigned char extra = 0;
  return ::read(fd, &extra, 1) == 0;  // nothing after the key
}

bool writeExact(int fd, const unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads the key; nullopt-like result through `missing` when the file does not exist.
Status readKey(const QString& path, Key& key, bool& missing) {
  missing = false;
  const QByteArray p = QFile::encodeName(path);
  const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      missing = true;
      return {};
    }
    return keyError(QStringLiteral("No se pudo leer la llave de cifrado del usuario: "), systemText(errno));
  }
  struct stat st {};
  Status result;
  if (::fstat(fd, &st) != 0) {
    result = keyError(QStringLiteral("No se pudo leer la llave de cifrado del usuario: "), systemText(errno));
  } else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    result = keyError(QStringLiteral("La llave de cifrado del usuario no es un archivo propio: "), path);
  } else if ((st.st_mode & 077) != 0) {
    result = keyError(
        QStringLiteral("La llave de cifrado del usuario puede ser leída por otros (se requiere modo 0600): "),
        path);
  } else if (!readExact(fd, key.data(), key.size())) {
    result = keyError(QStringLiteral("La llave de cifrado del usuario está dañada: "), path);
  }
  ::close(fd);
  return result;
}

// Creates the key file with a fresh key; when another program created it first,
// its key is read instead.
Status createKey(const QString& path, Key& key) {
  const QFileInfo info(path);
  const QByteArray dir = QFile::encodeName(info.absolutePath());
  if (!QFileInfo::exists(info.absolutePath())) {
    QDir().mkpath(QFileInfo(info.absolutePath()).absolutePath());
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST) {
      return keyError(QStringLiteral("No se pudo crear la carpeta de la llave de cifrado: "),
                      systemText(errno));
    }
  }
  QByteArray tmp = dir + "/.secret-key-XXXXXX";
  const int fd = ::mkstemp(tmp.data());  // mode 0600
  if (fd < 0)
    return keyError(QStringLiteral("No se pudo crear la llave de cifrado del usuario: "), systemText(errno));
  ::fchmod(fd, 0600);
  randombytes_buf(key.data(), key.size());
  const bool written = writeExact(fd, key.data(), key.size()) && ::fsync(fd) == 0;
  const int writeErr = errno;
  ::close(fd);
  if (!written) {
    ::unlink(tmp.constData());
    return keyError(QStringLiteral("No se pudo escribir la llave de cifrado del usuario: "),
                    systemText(writeErr));
  }
  const QByteArray target = QFile::encodeName(path);
  const int linked = ::link(tmp.constData(), target.constData());
  const int linkErr = errno;
  ::unlink(tmp.constData());
  if (linked == 0) return {};
  if (linkErr != EEXIST) {
    return keyError(QStringLiteral("No se pudo crear la llave de cifrado del usuario: "),
                    systemText(linkErr));
  }
  bool missing = false;
  Status s = readKey(path, key, missing);
  if (s && missing)
    return keyError(QStringLiteral("No se pudo crear la llave de cifrado del usuario: "), path);
  return s;
}

bool sodiumReady() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

}  // namespace

QString SecretStore::defaultKeyFilePath() {
  const QString env = qEnvironmentVariable("ORVEK_KEY_FILE");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/orvek/secret.key");
}

SecretStore::SecretStore() : keyFilePath_(defaultKeyFilePath()) {}

SecretStore::SecretStore(QString keyFilePath) : keyFilePath_(std::move(keyFilePath)) {}

SecretStore SecretStore::withKey(QByteArray key) {
  SecretStore store{QString()};
  store.heldKey_ = std::move(key);
  return store;
}

Status SecretStore::loadKey(unsigned char* key, bool create) const {
  if (!heldKey_.isEmpty() || keyFilePath_.isEmpty()) {
    if (heldKey_.size() != static_cast<qsizetype>(crypto_secretbox_KEYBYTES))
      return Error{QStringLiteral("La clave de cifrado de la instalación no es válida."), {}};
    std::memcpy(key, heldKey_.constData(), crypto_secretbox_KEYBYTES);
    return {};
  }
  Key& k = *reinterpret_cast<Key*>(key);
  bool missing = false;
  if (Status s = readKey(keyFilePath_, k, missing); !s) return s;
  if (!missing) return {};
  if (create) return createKey(keyFilePath_, k);
  return Error{QStringLiteral("Falta la llave de cifrado del usuario; escriba la contraseña de nuevo: "),
               keyFilePath_};
}

bool SecretStore::isProtected(QStringView stored) { return stored.startsWith(QLatin1String(kPrefix)); }

Result<QString> SecretStore::protect(const QString& secret) const {
  if (secret.isEmpty()) return QString();
  if (!sodiumReady()) return Error{QStringLiteral("No se pudo iniciar la biblioteca de cifrado."), {}};
  KeyGuard k;
  if (Status s = loadKey(k.key.data(), true); !s) return s.error();
  QByteArray plain = secret.toUtf8();
  QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                    Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(out, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.constData()),
                        static_cast<unsigned long long>(plain.size()), out, k.key.data());
  sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
  return QString::fromLatin1(kPrefix) + QString::fromLatin1(sealed.toBase64());
}

Result<QString> SecretStore::reveal(const QString& stored) const {
  if (!isProtected(stored)) return stored;
  if (!sodiumReady()) return Error{QStringLiteral("No se pudo iniciar la biblioteca de cifrado."), {}};
  const Error damaged{QStringLiteral("La contraseña guardada no se puede descifrar; escríbala de nuevo."),
                      {}};
  const auto decoded = QByteArray::fromBase64Encoding(
      stored.mid(static_cast<qsizetype>(std::strlen(kPrefix))).trimmed().toLatin1(),
      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return damaged;
  const QByteArray& sealed = *decoded;
  constexpr qsizetype kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  if (sealed.size() < kOverhead) return damaged;
  KeyGuard k;
  if (Status s = loadKey(k.key.data(), false); !s) return s.error();
  QByteArray plain(sealed.size() - kOverhead, Qt::Uninitialized);
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 in + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES),
                                 in, k.key.data()) != 0) {
    return damaged;
  }
  QString secret = QString::fromUtf8(plain);
  sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
  return secret;
}

}  // namespace orvek::platform
