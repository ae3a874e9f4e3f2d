#include "admin/update_row_secrets.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "platform/secret_store.h"

namespace orvek::admin {
namespace {

class UpdateRowSecretsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    qputenv("ORVEK_KEY_FILE", dir_.filePath(QStringLiteral("user.key")).toUtf8());
  }
  void TearDown() override { qunsetenv("ORVEK_KEY_FILE"); }
  QString ini(const QString& name) const { return dir_.filePath(name); }
  void setKey(const QString& file, const QString& value) {
    platform::IniFile f(ini(file));
    ASSERT_TRUE(f.load().ok());
    ASSERT_TRUE(f.setValue(QStringLiteral("SEGURIDAD"), QStringLiteral("ClaveInstalacion"), value).ok());
    ASSERT_TRUE(f.save().ok());
  }
  QTemporaryDir dir_;
};

TEST_F(UpdateRowSecretsTest, EveryComputerWithTheInstallationKeyOpensTheRowsPassword) {
  const QString key = QString::fromLatin1(QByteArray(32, '\x5a').toBase64());
  setKey(QStringLiteral("a.ini"), key);
  // The second computer keeps the same key in its own protected form.
  setKey(QStringLiteral("b.ini"), *platform::SecretStore().protect(key));
  const auto sealed = protectRowSecret(QStringLiteral("clave-ftp"), ini(QStringLiteral("a.ini")));
  ASSERT_TRUE(sealed.ok()) << sealed.error().text().toStdString();
  EXPECT_TRUE(platform::SecretStore::isProtected(*sealed));
  EXPECT_FALSE(sealed->contains(QStringLiteral("clave-ftp")));
  EXPECT_EQ(*revealRowSecret(*sealed, ini(QStringLiteral("a.ini"))), QStringLiteral("clave-ftp"));
  EXPECT_EQ(*revealRowSecret(*sealed, ini(QStringLiteral("b.ini"))), QStringLiteral("clave-ftp"));
  // Another installation's key does not open it.
  setKey(QStringLiteral("c.ini"), QString::fromLatin1(QByteArray(32, '\x11').toBase64()));
  EXPECT_FALSE(revealRowSecret(*sealed, ini(QStringLiteral("c.ini"))).ok());
}

TEST_F(UpdateRowSecretsTest, PlainAndUserSealedValuesStillReadAndAMissingOrBrokenKeyKeepsNothing) {
  EXPECT_EQ(*revealRowSecret(QStringLiteral("plano  "), ini(QStringLiteral("none.ini"))),
            QStringLiteral("plano"));
  const QString userSealed = *platform::SecretStore().protect(QStringLiteral("vieja"));
  EXPECT_EQ(*revealRowSecret(userSealed, ini(QStringLiteral("none.ini"))), QStringLiteral("vieja"));

  const auto missing = protectRowSecret(QStringLiteral("x"), ini(QStringLiteral("none.ini")));
  ASSERT_FALSE(missing.ok());
  EXPECT_TRUE(missing.error().text().startsWith(QString::fromUtf8("Falta la clave de la instalación")));
  setKey(QStringLiteral("short.ini"), QString::fromLatin1(QByteArray(16, 'k').toBase64()));
  EXPECT_FALSE(protectRowSecret(QStringLiteral("x"), ini(QStringLiteral("short.ini"))).ok());
  setKey(QStringLiteral("bad.ini"), QStringLiteral("no es base64!"));
  EXPECT_FALSE(protectRowSecret(QStringLiteral("x"), ini(QStringLiteral("bad.ini"))).ok());
}

TEST_F(UpdateRowSecretsTest, TheFirstSealMakesTheKeyThatAnotherComputerCopies) {
  const QString first = ini(QStringLiteral("first.ini"));
  ASSERT_TRUE(ensureInstallationKey(first).ok());
  const QString key =
      platform::readIniValue(first, QStringLiteral("SEGURIDAD"), QStringLiteral("ClaveInstalacion"));
  EXPECT_EQ(QByteArray::fromBase64(key.toLatin1()).size(), 32);
  ASSERT_TRUE(ensureInstallationKey(first).ok());
  EXPECT_EQ(platform::readIniValue(first, QStringLiteral("SEGURIDAD"), QStringLiteral("ClaveInstalacion")),
            key)
      << "a key already there is kept";
  const auto sealed = protectRowSecret(QStringLiteral("ftp-clave"), first);
  ASSERT_TRUE(sealed.ok());
  EXPECT_TRUE(isSealedForInstallation(*sealed + QStringLiteral("  "), first));
  EXPECT_FALSE(isSealedForInstallation(*platform::SecretStore().protect(QStringLiteral("x")), first))
      << "a user's sealed value is not the row's own form";
  EXPECT_FALSE(isSealedForInstallation(QStringLiteral("plana"), first));
  EXPECT_LE(sealed->size(), 255) << "fits PASSWORDFTP";

  const QString other = ini(QStringLiteral("other.ini"));
  EXPECT_FALSE(revealRowSecret(*sealed, other).ok()) << "no key on the other computer yet";
  setKey(QStringLiteral("other.ini"), key);
  EXPECT_EQ(*revealRowSecret(*sealed, other), QStringLiteral("ftp-clave"));
  EXPECT_EQ(*protectRowSecret(QString(), ini(QStringLiteral("none.ini"))), QString()) << "blank stays blank";
}

}  // namespace
}  // namespace orvek::admin
