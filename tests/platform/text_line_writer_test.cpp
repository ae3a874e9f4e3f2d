/*
 * Checks the writer that appends one text at a time to a file as Windows-1252 bytes with CR LF.
 * WriteTextToFile returns a result code, appendTextLine gives the same outcome as a Status with a
 * message, and appendTextFileLine builds the same bytes in memory. The cases compare whole files,
 * so a lost, cut or doubled line shows up.
 */
#include "platform/text_line_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::platform {
namespace {

TEST(TextFile, LinesAppendedAsWindowsBytes) {
  // 600 characters with a different last one, so that a line cut short or split would be noticed.
  const QString long600 = QString(599, QLatin1Char('x')) + QLatin1Char('y');
  const struct {
    const char* name;
    QStringList texts;
    QByteArray bytes;
  } cases[] = {
      {"two lines", {QStringLiteral("a"), QStringLiteral("b")}, "a\r\nb\r\n"},
      {"empty text is a line break", {QString(), QStringLiteral("z")}, "\r\nz\r\n"},
      {"form feed with blanks is one byte", {QStringLiteral("\f  "), QStringLiteral("p")}, "\fp\r\n"},
      {"form feed inside text is text", {QStringLiteral("a\fb")}, "a\fb\r\n"},
      {"own trailing blanks kept", {QStringLiteral("fin   ")}, "fin   \r\n"},
      {"Windows-1252 letters", {QStringLiteral("Fracción €ñ 中")}, "Fracci\xF3n \x80\xF1 ?\r\n"},
      {"long line written whole", {long600, QStringLiteral("next")}, QByteArray(599, 'x') + "y\r\nnext\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("salida.csv"));
    // Each call stands alone: the first creates the file and the next ones add to its end. A
    // letter with no Windows-1252 form, such as 中, is written as "?".
    for (const QString& t : c.texts) EXPECT_EQ(WriteTextToFile(t, path), WriteTextResult::Written);
    EXPECT_EQ(test::readAll(path), c.bytes);
    // The same lines built one behind the other in one buffer.
    QByteArray lines;
    // The buffer is not cleared between calls, and the outcome must equal the file made line by
    // line.
    for (const QString& t : c.texts) appendTextFileLine(lines, t);
    EXPECT_EQ(lines, c.bytes);
  }
}

TEST(TextFile, AppendsToExistingFileAndKeepsFullName) {
  QTemporaryDir dir;
  // A name of 154 characters: together with the count of one file below, it shows that neither the
  // name nor its blanks led to a second file.
  const QString name = dir.filePath(QString(150, QLatin1Char('n')) + QStringLiteral(".txt"));
  ASSERT_TRUE(test::writeAll(name, "previo\r\n"));
  EXPECT_EQ(WriteTextToFile(QStringLiteral("nuevo"), name + QStringLiteral("   ")), WriteTextResult::Written);
  EXPECT_EQ(test::readAll(name), QByteArray("previo\r\nnuevo\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
  EXPECT_TRUE(appendTextLine(QStringLiteral("otra"), name));
}

TEST(TextFile, FailuresAreReported) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("carpeta"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    const char* name;
    QString path;
    WriteTextResult result;
  } cases[] = {
      {"a folder in place of the file", folder, WriteTextResult::CannotOpen},
      {"missing folder", dir.filePath(QStringLiteral("no/hay/x.txt")), WriteTextResult::CannotOpen},
      {"blank name", QStringLiteral("   "), WriteTextResult::CannotOpen},
      {"full device", QStringLiteral("/dev/full"), WriteTextResult::ShortWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // /dev/full is a Linux device that opens normally but fails on writing for lack of space.
    // Where it does not exist, the case is skipped.
    if (c.path.startsWith(QLatin1String("/dev/")) && !QFile::exists(c.path)) continue;
    EXPECT_EQ(WriteTextToFile(QStringLiteral("linea"), c.path), c.result);
    const Status s = appendTextLine(QStringLiteral("linea"), c.path);
    ASSERT_FALSE(s);
    EXPECT_FALSE(s.error().message.isEmpty());
    // The detail is the path without outer blanks, so for the blank name it is empty while the
    // message is not.
    EXPECT_EQ(s.error().detail, c.path.trimmed());
  }
  // Fixes the number behind the name, so that reordering the results does not go unnoticed.
  EXPECT_EQ(static_cast<int>(WriteTextResult::CannotSeek), 4);
  // Success converts to an error without a message.
  EXPECT_TRUE(writeTextError(WriteTextResult::Written, QStringLiteral("x")).message.isEmpty());
}

}  // namespace
}  // namespace orvek::platform
