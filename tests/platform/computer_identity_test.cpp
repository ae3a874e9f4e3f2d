/*
 * Checks that the machine's own name resolves to a dotted IPv4 address, that an IPv4 literal
 * passes through and that unusable names give an empty string.
 */
#include "platform/computer_identity.h"

#include <QHostAddress>
#include <QHostInfo>

#include <gtest/gtest.h>

namespace orvek::platform {
namespace {

TEST(ComputerIdentity, NameAndAddress) {
  const QString name = GetLocalHostName();
  ASSERT_FALSE(name.isEmpty());
  EXPECT_LE(name.size(), 49);

  // The added blanks show that a padded name still resolves.
  const QString ip = GetHostIPAddress(name + QStringLiteral("   "));
  ASSERT_FALSE(ip.isEmpty());
  EXPECT_LE(ip.size(), 15);
  QHostAddress a;
  ASSERT_TRUE(a.setAddress(ip));
  EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol);
  EXPECT_NE(ip, QStringLiteral("127.0.1.1"));
}

TEST(ComputerIdentity, BlankOrUnknownNamesGiveNothing) {
  EXPECT_EQ(GetHostIPAddress(QString()), QString());
  EXPECT_EQ(GetHostIPAddress(QStringLiteral("    ")), QString());
  EXPECT_EQ(GetHostIPAddress(QStringLiteral("no-such-host.invalid")), QString());
  EXPECT_EQ(GetHostIPAddress(QStringLiteral("10.1.2.3")), QStringLiteral("10.1.2.3"));
  // A valid IPv6 literal still gives nothing, since only IPv4 is returned.
  EXPECT_EQ(GetHostIPAddress(QStringLiteral("::1")), QString());
}

}  // namespace
}  // namespace orvek::platform
