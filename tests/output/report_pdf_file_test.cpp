/*
 * Pins down how a report key turns into a PDF path. Characters outside the plain set become
 * underscores one for one, and the resulting name goes into a PDFs subfolder of the given folder,
 * which is created or matched as needed. The path comes back as a result holding a value or an
 * error, so ok() is asserted before either is read.
 */
#include "kits/report/report_pdf_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvek::report;

TEST(ReportPdfFile, SafeFileNameKeepsOnlyPlainCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"20240305-001-ACME", "20240305-001-ACME"},
      {"01012101", "01012101"},
      {"../X", ".._X"},
      {"a/b\\c", "a_b_c"},
      {"Niño y Cía", "Ni_o_y_C_a"},
      {"a:b*c?d", "a_b_c_d"},
      {"", ""},
  };
  for (const auto& [key, name] : cases)
    EXPECT_EQ(safeFileName(QString::fromUtf8(key)), QString::fromUtf8(name)) << key;
}

TEST(ReportPdfFile, PathLiesInsideThePdfFolderWhichIsMadeWhenMissing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto plain = reportPdfPath(dir.path(), u"20240305-001-ACME");
  ASSERT_TRUE(plain.ok()) << plain.error().text().toStdString();
  EXPECT_EQ(plain.value(), dir.filePath(QStringLiteral("PDFs/20240305-001-ACME.pdf")));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("PDFs"))).isDir());
  // The dots survive the cleaning, so what keeps these keys inside the folder is that the slashes
  // are replaced: "../X" becomes the single name ".._X".
  for (const char16_t* key : {u"../X", u"..", u".", u"../../etc/passwd", u""}) {
    const auto path = reportPdfPath(dir.path(), key);
    ASSERT_TRUE(path.ok()) << QString::fromUtf16(key).toStdString();
    EXPECT_EQ(QFileInfo(path.value()).absolutePath(), dir.filePath(QStringLiteral("PDFs")));
  }
  // An empty third argument leaves out the .pdf ending.
  const auto bare = reportPdfPath(dir.path(), u"01012101", QString());
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare.value(), dir.filePath(QStringLiteral("PDFs/01012101")));
}

TEST(ReportPdfFile, FolderFoundWithoutRegardToCaseAndAFileInTheWayRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pdfs")));
  const auto found = reportPdfPath(dir.path(), u"K");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value(), dir.filePath(QStringLiteral("pdfs/K.pdf")));

  QTemporaryDir other;
  // A plain file named PDFs takes the folder's place, so the folder cannot be made and an error
  // must come back.
  QFile file(other.filePath(QStringLiteral("PDFs")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const auto refused = reportPdfPath(other.path(), u"K");
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(
      pdfNotWrittenText(refused.error()).startsWith(QStringLiteral("No se pudo generar el archivo PDF: ")));
}
