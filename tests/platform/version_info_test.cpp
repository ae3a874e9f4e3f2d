#include "platform/version_info.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/orvek_version.h"
#include "support/test_files.h"

namespace orvek::platform {
namespace {

TEST(VersionInfo, ProgramItself) {
  VersionInfo v;
  EXPECT_EQ(v.FileVersion(), QStringLiteral(ORVEK_FILE_VERSION));
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(v.FileVersion()).hasMatch());
  EXPECT_EQ(v.ProductName(), QStringLiteral("ORVEK"));
  EXPECT_EQ(v.GetValue(QStringLiteral("fileversion  ")), QStringLiteral(ORVEK_FILE_VERSION));
  EXPECT_EQ(v.GetValue(QStringLiteral("NoExiste")), QString());
  EXPECT_EQ(v.GetValue(QStringLiteral("   ")), QString());
  EXPECT_EQ(v.FileName(), QCoreApplication::applicationFilePath());
  EXPECT_EQ(v.FileVersion(QCoreApplication::applicationFilePath()), QStringLiteral(ORVEK_FILE_VERSION));
  EXPECT_FALSE(v.Init());
}

TEST(VersionInfo, FilesWithoutVersionInformation) {
  QTemporaryDir dir;
  const QString other = dir.filePath(QStringLiteral("otro.exe"));
  ASSERT_TRUE(test::writeAll(other, "MZ"));
  const struct {
    const char* name;
    QString file;
    QString fileVersion;
  } cases[] = {
      {"other file", other, QStringLiteral("1")},
      {"missing file", dir.filePath(QStringLiteral("no.exe")), QStringLiteral("1")},
      {"blank name reads nothing", QStringLiteral("   "), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VersionInfo v;
    EXPECT_EQ(v.FileVersion(c.file), c.fileVersion);
    EXPECT_TRUE(v.Init(c.file));
  }
  VersionInfo v;
  EXPECT_EQ(v.GetValue(QStringLiteral("ProductName"), other), QStringLiteral("1"));
  // Loading another file replaces what was loaded.
  ASSERT_FALSE(v.Init());
  EXPECT_TRUE(v.Init(other));
  EXPECT_EQ(v.FileName(), other);
}

}  // namespace
}  // namespace orvek::platform
