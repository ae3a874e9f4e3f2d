#include "measures/document_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::measures {
namespace {

class DocumentCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (int i = 0; i < 256; ++i) bytes_.append(static_cast<char>(i));
    bytes_ += "{\\rtf1 Ley}\r\n";
    source_ = dir_.path() + QStringLiteral("/Documentos/Leyes/Ley del IEPS.rtf");
    ASSERT_TRUE(test::writeAll(source_, bytes_));
  }
  QTemporaryDir dir_;
  QByteArray bytes_;
  QString source_;
};

TEST_F(DocumentCopyTest, WritesAByteIdenticalCopyAndLeavesTheSource) {
  const QString targets[] = {dir_.path() + QStringLiteral("/copia.rtf"),
                             dir_.path() + QStringLiteral("/Mi copia con blancos.rtf")};
  for (const QString& target : targets) {
    ASSERT_TRUE(copyDocument(source_, target).ok());
    EXPECT_EQ(test::readAll(target), bytes_);
  }
  ASSERT_TRUE(test::writeAll(targets[0], "contenido anterior mas largo que nada"));
  ASSERT_TRUE(copyDocument(source_, targets[0]).ok());
  EXPECT_EQ(test::readAll(targets[0]), bytes_);
  EXPECT_TRUE(copyDocument(source_, source_).ok());
  EXPECT_EQ(test::readAll(source_), bytes_);
}

TEST_F(DocumentCopyTest, FailuresSaySo) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("solo_lectura")));
  QFile::setPermissions(dir_.path() + "/solo_lectura", QFile::ReadOwner | QFile::ExeOwner);
  struct Case {
    QString source;
    QString target;
  };
  const Case cases[] = {
      {dir_.path() + QStringLiteral("/falta.rtf"), dir_.path() + QStringLiteral("/x.rtf")},
      {source_, dir_.path() + QStringLiteral("/no/existe/x.rtf")},
      {source_, dir_.path()},
      {source_, QString()},
      {source_, dir_.path() + QStringLiteral("/solo_lectura/x.rtf")},
  };
  for (const Case& c : cases) {
    const Status s = copyDocument(c.source, c.target);
    if (c.target.contains("solo_lectura") && QFileInfo(dir_.path() + "/solo_lectura").isWritable())
      continue;  // root
    EXPECT_FALSE(s.ok()) << c.target.toStdString();
    if (!s.ok()) {
      EXPECT_FALSE(s.error().message.isEmpty());
    }
  }
  EXPECT_EQ(test::readAll(source_), bytes_);
  QFile::setPermissions(dir_.path() + "/solo_lectura",
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace orvek::measures
