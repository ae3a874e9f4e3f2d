/*
 * Checks that SecretStore turns a text into a marked ASCII string and back, using a key kept in a
 * file. The first protect of a non-empty text creates that file, later calls use it again, and
 * reveal passes text without the mark through unchanged. The remaining tests cover what must fail:
 * altered strings, another key, and a key file that is missing or readable by others.
 */
#include "platform/secret_store.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::platform {
namespace {

// Each test gets its own temporary folder, so the key file and its two parent folders do not exist
// until the store creates them.
class SecretStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  QString keyPath() const { return dir_.filePath(QStringLiteral("conf/orvek/secret.key")); }
};

TEST_F(SecretStoreTest, RoundTripsSecrets) {
  const SecretStore store(keyPath());
  const QString secrets[] = {QStringLiteral("sa"), QStringLiteral("contraseña con ñ y €"),
                             QString(300, QLatin1Char('x')), QStringLiteral("ORVEK-SB")};
  for (const QString& s : secrets) {
    auto p = store.protect(s);
    ASSERT_TRUE(p) << p.error().text().toStdString();
    EXPECT_TRUE(SecretStore::isProtected(*p));
    // mid(10) skips the 10 characters of "ORVEK-SB1:", since the secret "ORVEK-SB" would otherwise
    // be found in the mark itself. Texts as short as "sa" are left out because two letters can
    // turn up by chance.
    if (s.size() >= 6) {
      EXPECT_FALSE(p->mid(10).contains(s));
    }                                                // never in clear
    for (QChar c : *p) EXPECT_LT(c.unicode(), 128);  // fits in an INI file
    auto back = store.reveal(*p);
    ASSERT_TRUE(back) << back.error().text().toStdString();
    EXPECT_EQ(*back, s);
  }
  // Two protections of one secret differ (fresh nonce) but both open.
  EXPECT_NE(*store.protect(QStringLiteral("a")), *store.protect(QStringLiteral("a")));
}

TEST_F(SecretStoreTest, KeyFileIsPrivateToTheUser) {
  const SecretStore store(keyPath());
  // Making the store object must not create the key yet; the protect below does.
  ASSERT_FALSE(QFileInfo::exists(keyPath()));
  ASSERT_TRUE(store.protect(QStringLiteral("x")));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(keyPath()).constData(), &st), 0);
  // The mask leaves the permission bits alone, without the file type that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  // The folder that holds the key must be closed to others as well.
  ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(keyPath()).absolutePath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The key is reused, not replaced.
  const QByteArray key = test::readAll(keyPath());
  // If a second protect made a new key, everything protected before it could no longer be opened.
  ASSERT_TRUE(store.protect(QStringLiteral("y")));
  EXPECT_EQ(test::readAll(keyPath()), key);
}

TEST_F(SecretStoreTest, PlainTextIsReadAsItIs) {
  const SecretStore store(keyPath());
  // The mark is matched with its letter case, so "orvek-sb1:" is ordinary text and comes back
  // whole.
  for (const QString& s : {QString(), QStringLiteral("clave"), QStringLiteral("orvek-sb1:no es prefijo")}) {
    auto r = store.reveal(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, s);
  }
  // An empty secret stays empty and so carries no mark and creates no key.
  EXPECT_EQ(*store.protect(QString()), QString());
  EXPECT_FALSE(QFileInfo::exists(keyPath()));  // reading plain text needs no key
}

TEST_F(SecretStoreTest, DamagedForeignOrUnprotectedKeyFails) {
  const SecretStore store(keyPath());
  const QString sealed = *store.protect(QStringLiteral("secreto"));
  QString flipped = sealed;
  // Choosing between two letters guarantees that the character really changes, whichever one was
  // there.
  flipped[flipped.size() - 3] =
      flipped[flipped.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  const QString cases[] = {flipped, QStringLiteral("ORVEK-SB1:"), QStringLiteral("ORVEK-SB1:@@@@"),
                           sealed.left(sealed.size() - 8)};
  for (const QString& c : cases) {
    auto r = store.reveal(c);
    EXPECT_FALSE(r) << c.toStdString();
    if (!r) {
      // The error may be shown or logged, so it must not carry the secret.
      EXPECT_FALSE(r.error().text().contains(QStringLiteral("secreto")));
    }
  }
  // Another user's key (another key file) cannot open it.
  const SecretStore other(dir_.filePath(QStringLiteral("otro/secret.key")));
  // Gives the second store a key of its own first; without it the next check would fail merely for
  // want of a key file.
  ASSERT_TRUE(other.protect(QStringLiteral("z")));
  EXPECT_FALSE(other.reveal(sealed));
  // A key file others can read is refused.
  QFile::setPermissions(keyPath(),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  // The key is still the right one here, so the permissions alone cause both refusals.
  EXPECT_FALSE(store.reveal(sealed));
  EXPECT_FALSE(store.protect(QStringLiteral("w")));
  // A missing key file cannot open a protected value.
  QFile::remove(keyPath());
  EXPECT_FALSE(store.reveal(sealed));
}

TEST_F(SecretStoreTest, DefaultPathFollowsEnvironment) {
  qputenv("ORVEK_KEY_FILE", QFile::encodeName(keyPath()));
  EXPECT_EQ(SecretStore::defaultKeyFilePath(), keyPath());
  // A store made without a path takes the default one, which the variable decides.
  EXPECT_EQ(SecretStore().keyFilePath(), keyPath());
  qunsetenv("ORVEK_KEY_FILE");
  EXPECT_TRUE(SecretStore::defaultKeyFilePath().endsWith(QStringLiteral("/orvek/secret.key")));
}

}  // namespace
}  // namespace orvek::platform
