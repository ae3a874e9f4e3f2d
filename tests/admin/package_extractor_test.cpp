#include "admin/package_extractor.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include "support/test_files.h"

namespace orvek::admin {
namespace {

struct ZipEntry {
  QByteArray name;
  QByteArray bytes;
  mode_t mode = S_IFREG | 0644;
};

void makeZip(const QString& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  for (const ZipEntry& e : entries) {
    zip_int64_t index = -1;
    if (e.name.endsWith('/')) {
      index = zip_dir_add(zip, e.name.constData(), ZIP_FL_ENC_RAW);
    } else {
      zip_source_t* src =
          zip_source_buffer(zip, e.bytes.constData(), static_cast<zip_uint64_t>(e.bytes.size()), 0);
      index = zip_file_add(zip, e.name.constData(), src, ZIP_FL_ENC_RAW);
      if (index >= 0)
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(e.mode) << 16);
    }
    ASSERT_GE(index, 0) << e.name.constData();
  }
  ASSERT_EQ(zip_close(zip), 0);
}

QStringList filesBelow(const QString& folder) {
  QStringList out;
  QDir base(folder);
  std::function<void(const QString&)> walk = [&](const QString& dir) {
    for (const QFileInfo& fi : QDir(dir).entryInfoList(
             QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
      out << base.relativeFilePath(fi.filePath()) + (fi.isDir() ? "/" : "");
      if (fi.isDir()) walk(fi.filePath());
    }
  };
  walk(folder);
  return out;
}

TEST(PackageExtractor, TreeLandsInExistingFoldersOfAnyCase) {
  QTemporaryDir dir;
  const QString target = dir.filePath("programa");
  QDir().mkpath(target + "/Datos/Leyes");
  ASSERT_TRUE(test::writeAll(target + "/Datos/Leyes/ley.rtf", "viejo"));
  const QString zip = dir.filePath("p.zip");
  makeZip(zip, {{"DATOS\\leyes\\LEY.rtf", "nuevo"}, {"nuevo/", ""}, {"nuevo/a.txt", "a"}, {"raiz.txt", "r"}});
  const auto out = PackageExtractor::extract(zip, target);
  ASSERT_TRUE(out.ok()) << out.error().text().toStdString();
  EXPECT_EQ(out->written.size(), 3);
  EXPECT_EQ(test::readAll(target + "/Datos/Leyes/ley.rtf"), "nuevo");
  EXPECT_EQ(filesBelow(target), QStringList({"Datos/", "Datos/Leyes/", "Datos/Leyes/ley.rtf", "nuevo/",
                                             "nuevo/a.txt", "raiz.txt"}));
}

TEST(PackageExtractor, UnsafeEntriesRefuseTheWholeArchive) {
  const struct {
    ZipEntry entry;
    const char* shown;
  } cases[] = {
      {{"../fuera.txt", "x"}, "../fuera.txt"},
      {{"a/../../fuera.txt", "x"}, "a/../../fuera.txt"},
      {{"/x", "x"}, "/x"},
      {{"\\x", "x"}, "\\x"},
      {{"C:x", "x"}, "C:x"},
      {{"a\\..\\..\\x", "x"}, "a\\..\\..\\x"},
      {{"enlace", "/etc/passwd", S_IFLNK | 0777}, "enlace"},
      {{"tubo", "", S_IFIFO | 0644}, "tubo"},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const QString target = dir.filePath("programa");
    QDir().mkpath(target);
    const QString zip = dir.filePath("p.zip");
    makeZip(zip, {{"primero.txt", "1"}, c.entry, {"ultimo.txt", "2"}});
    QString refused;
    const auto out = PackageExtractor::extract(zip, target, &refused);
    ASSERT_FALSE(out.ok()) << c.shown;
    EXPECT_EQ(out.error().message, QStringLiteral("Error al descomprimir: "));
    EXPECT_EQ(refused, QString::fromLatin1(c.shown));
    EXPECT_TRUE(filesBelow(target).isEmpty()) << c.shown;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"p.zip", "programa"}));
  }
}

}  // namespace
}  // namespace orvek::admin
