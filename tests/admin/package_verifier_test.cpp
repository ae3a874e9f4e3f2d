#include "admin/package_verifier.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvek::admin {
namespace {

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(PackageVerifier, OnlyTheRightKeyNameAndBytesPass) {
  QTemporaryDir dir;
  const auto [publicKey, secretKey] = PackageVerifier::newKeyPair();
  const auto [otherPublic, otherSecret] = PackageVerifier::newKeyPair();
  const QString name = QStringLiteral("-24.8.0.0-orvek.ver");
  const QString path = dir.filePath(name);
  const QByteArray bytes(100000, 'z');
  write(path, bytes);
  const QByteArray good = PackageVerifier::sign(path, name, secretKey).value();
  const QByteArray byOther = PackageVerifier::sign(path, name, otherSecret).value();
  const QByteArray asOldName =
      PackageVerifier::sign(path, QStringLiteral("-24.7.0.0-orvek.ver"), secretKey).value();
  const auto verifier = PackageVerifier::fromBase64(QString::fromLatin1(publicKey));
  ASSERT_TRUE(verifier.ok());
  EXPECT_TRUE(verifier->verify(path, name, good).ok());
  const QString refused =
      QStringLiteral("El paquete -24.8.0.0-orvek.ver no tiene una firma válida; no se instaló.");
  for (const QByteArray& sig : {byOther, asOldName, QByteArray(), QByteArray("no es base64!")}) {
    const Status s = verifier->verify(path, name, sig);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().text(), refused);
  }
  QByteArray changed = bytes;
  changed[5000] = 'y';
  write(path, changed);
  EXPECT_FALSE(verifier->verify(path, name, good).ok());

  // checkOrDelete removes a package that fails, and keeps one that passes.
  write(dir.filePath(name + ".sig"), good);
  EXPECT_FALSE(verifier->checkOrDelete(path, name, dir.filePath(name + ".sig")).ok());
  EXPECT_FALSE(QFile::exists(path));
  write(path, bytes);
  write(dir.filePath(name + ".sig"), good);
  EXPECT_TRUE(verifier->checkOrDelete(path, name, dir.filePath(name + ".sig")).ok());
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_FALSE(verifier->checkOrDelete(path, name, dir.filePath("missing.sig")).ok());
  EXPECT_FALSE(QFile::exists(path));
}

TEST(PackageVerifier, MissingOrBrokenKey) {
  for (const char* key : {"", "   ", "abc", "AAAA"}) {
    const auto v = PackageVerifier::fromBase64(QString::fromLatin1(key));
    ASSERT_FALSE(v.ok()) << key;
    EXPECT_EQ(v.error().text(), QStringLiteral("Falta la clave pública de actualizaciones en Orvek.ini."));
  }
}

}  // namespace
}  // namespace orvek::admin
