/*
 * Checks that IniFile looks values up the way Windows does and that an edit leaves the other bytes
 * of the file as they were. The first tests parse kSample with fromBytes, act on the object and
 * compare toBytes with the sample or an edited copy, while isDirty must tell whether anything
 * really changed. The later ones work on files in a temporary folder, where open, setValue and
 * save run in that order and readIniValue and writeIniValue do the same work in one call. Failures
 * come back as results that test false, so the tests can go on and look at the state left behind.
 */
#include "platform/ini_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::platform {
namespace {

// A file written by hand on Windows: comments, odd spacing, an unknown section,
// a line without "=", Windows-1252 letters, a last line without CR LF.
const QByteArray kSample =
    "; configuraci\xF3n\r\n"
    "[FM3MSS]\r\n"
    "ServerName=SRV01\r\n"
    "  DataBase = orvek \r\n"
    "Password=\"con espacios \"\r\n"
    "\r\n"
    "[Desconocida]\r\n"
    "Clave=Valor\r\n"
    "l\xEDnea suelta\r\n"
    "\r\n"
    "[VERSION]\r\n"
    "Orvek=1.2.3.4\r\n"
    "Nombre=Jos\xE9 Pe\xF1\x61\r\n"
    "[fm3mss]\r\n"
    "ServerName=SEGUNDA\r\n"
    "Extra=1";

// Names go in as UTF-8 and the file bytes are Windows-1252, so a match on "José Peña" also proves
// the decoding: bytes E9 and F1 in the sample must come out as é and ñ.
TEST(IniFile, ReadsWithWindowsRules) {
  const IniFile ini = IniFile::fromBytes(kSample);
  const struct {
    const char* section;
    const char* key;
    // nullopt means that the key was not found, which is a different answer from a key with an
    // empty value.
    std::optional<QString> value;
  } cases[] = {
      {"FM3MSS", "ServerName", QStringLiteral("SRV01")},
      {"fm3mss", "SERVERNAME", QStringLiteral("SRV01")},        // case ignored; first section wins
      {" FM3MSS ", " database ", QStringLiteral("orvek")},      // blanks trimmed
      {"FM3MSS", "Password", QStringLiteral("con espacios ")},  // quotes removed
      {"FM3MSS", "Extra", std::nullopt},                        // in the second copy of the section
      {"VERSION", "Nombre", QStringLiteral("José Peña")},
      {"Desconocida", "línea suelta", std::nullopt},
      {"Nada", "Clave", std::nullopt},
      {"VERSION", "Falta", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.value);
  }
  // With a third argument the lookup gives that text in place of nullopt when the key is missing.
  EXPECT_EQ(ini.value(QStringLiteral("VERSION"), QStringLiteral("Falta"), QStringLiteral("0.0.0.0")),
            QStringLiteral("0.0.0.0"));
  // A repeated section is listed once, in the spelling and place of its first copy: [fm3mss] adds
  // nothing after FM3MSS.
  EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("FM3MSS"), QStringLiteral("Desconocida"),
                                         QStringLiteral("VERSION")}));
  // Extra is not listed, since it stands in the second copy of the section, which lookups do not
  // reach either.
  EXPECT_EQ(
      ini.keys(QStringLiteral("fm3mss")),
      (QStringList{QStringLiteral("ServerName"), QStringLiteral("DataBase"), QStringLiteral("Password")}));
  // Reading must not tidy anything: the comment, the blanks around "DataBase = orvek" and the last
  // line without a line end come back byte for byte.
  EXPECT_EQ(ini.toBytes(), kSample);
  EXPECT_FALSE(ini.isDirty());
}

// Each expected result is the sample with one piece of text replaced, so a change anywhere else in
// the file fails the comparison. Removing a section takes its header, its key, the line without
// "=" and the blank line before [VERSION].
TEST(IniFile, ChangesTouchOnlyTheirLines) {
  const struct {
    const char* name;
    // ASSERT_TRUE inside a lambda leaves just the lambda, so after a refused setValue the loop
    // still goes on to check isDirty and the bytes.
    std::function<void(IniFile&)> change;
    QByteArray expected;
  } cases[] = {
      {"change keeps key spelling and place",
       [](IniFile& i) {
         // The names are matched without regard to case, but the line keeps "ServerName" as the
         // file spells it. The second copy, with SEGUNDA, stays untouched.
         ASSERT_TRUE(
             i.setValue(QStringLiteral("fm3mss"), QStringLiteral("SERVERNAME"), QStringLiteral("NUEVO")));
       },
       QByteArray(kSample).replace("ServerName=SRV01", "ServerName=NUEVO")},
      {"new key after last line of section, before blank line",
       [](IniFile& i) {
         // Port lands behind Password, the last line with content in the first copy, so the blank
         // line still separates the sections.
         ASSERT_TRUE(i.setValue(QStringLiteral("FM3MSS"), QStringLiteral("Port"), QStringLiteral("1433")));
       },
       QByteArray(kSample).replace("espacios \"\r\n", "espacios \"\r\nPort=1433\r\n")},
      {"new section appended; last line gets CR LF",
       [](IniFile& i) {
         // The sample ends in "Extra=1" with no line end, so CR LF has to come first or the new
         // header would be glued to that value. The texts are written as Windows-1252: "ñ€"
         // becomes the two bytes F1 80.
         ASSERT_TRUE(
             i.setValue(QStringLiteral("ACTUALIZACION"), QStringLiteral("Año"), QStringLiteral("ñ€")));
       },
       kSample + "\r\n[ACTUALIZACION]\r\nA\xF1o=\xF1\x80\r\n"},
      {"remove key", [](IniFile& i) { i.removeKey(QStringLiteral("version"), QStringLiteral("ORVEK")); },
       QByteArray(kSample).replace("Orvek=1.2.3.4\r\n", "")},
      {"remove section", [](IniFile& i) { i.removeSection(QStringLiteral("DESCONOCIDA")); },
       QByteArray(kSample).replace("[Desconocida]\r\nClave=Valor\r\nl\xEDnea suelta\r\n\r\n", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh parse for each case, so that one edit cannot show up in the next expected result.
    IniFile ini = IniFile::fromBytes(kSample);
    c.change(ini);
    EXPECT_TRUE(ini.isDirty());
    EXPECT_EQ(ini.toBytes(), c.expected);
  }
}

// Setting the value that is already there counts as success but not as a change, which is what
// later lets save leave the file alone.
TEST(IniFile, SameValueOrMissingKeyChangesNothing) {
  IniFile ini = IniFile::fromBytes(kSample);
  ASSERT_TRUE(ini.setValue(QStringLiteral("FM3MSS"), QStringLiteral("DataBase"), QStringLiteral("orvek")));
  // The comparison uses the value as it is read, without quotes. The line therefore keeps its
  // quotes and its blank inside them.
  ASSERT_TRUE(
      ini.setValue(QStringLiteral("FM3MSS"), QStringLiteral("Password"), QStringLiteral("con espacios ")));
  ini.removeKey(QStringLiteral("FM3MSS"), QStringLiteral("NoExiste"));
  ini.removeSection(QStringLiteral("NoExiste"));
  EXPECT_FALSE(ini.isDirty());
  EXPECT_EQ(ini.toBytes(), kSample);
}

// Each refused text would be read back as something else: "]" ends a section header early, "=" in
// a key moves the split between key and value, a leading "[" or ";" turns the line into a header
// or a comment, and a line break in a value starts a new line. "v\r\n[Otra]" would even open
// another section.
TEST(IniFile, RefusesNamesAndValuesThatWouldBreakTheFile) {
  const struct {
    QString section, key, value;
  } cases[] = {
      {QString(), QStringLiteral("k"), QStringLiteral("v")},
      {QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v")},
      {QStringLiteral("s"), QString(), QStringLiteral("v")},
      {QStringLiteral("s"), QStringLiteral("a=b"), QStringLiteral("v")},
      {QStringLiteral("s"), QStringLiteral("[k"), QStringLiteral("v")},
      {QStringLiteral("s"), QStringLiteral(";k"), QStringLiteral("v")},
      {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v\r\n[Otra]")},
      {QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\nb")},
  };
  for (const auto& c : cases) {
    IniFile ini = IniFile::fromBytes(kSample);
    EXPECT_FALSE(ini.setValue(c.section, c.key, c.value))
        << c.section.toStdString() << "/" << c.key.toStdString();
    // A refusal must come before any edit: even the missing section "s" may not have been added.
    EXPECT_FALSE(ini.isDirty());
    EXPECT_EQ(ini.toBytes(), kSample);
  }
}

TEST(IniFile, FileRoundTripAndReadOnlyNeverRewritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Orvek.ini"));
  ASSERT_TRUE(test::writeAll(path, kSample));
  // A date far in the past, so that any rewrite would show as a much newer modification time.
  const QDateTime stamp(QDate(2020, 1, 2), QTime(3, 4, 5));
  {
    // setFileTime needs an open file. The block closes it before the permissions are taken away
    // and the times are read.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  QFile::setPermissions(path, QFile::ReadOwner);  // a rewrite would fail (unless run as root)
  // Read after setPermissions, because changing permissions moves this time too. It also catches a
  // rewrite that puts the old modification time back.
  const auto changed = QFileInfo(path).fileTime(QFileDevice::FileMetadataChangeTime);

  auto ini = IniFile::open(path);
  ASSERT_TRUE(ini) << ini.error().text().toStdString();
  EXPECT_EQ(ini->value(QStringLiteral("VERSION"), QStringLiteral("orvek")), QStringLiteral("1.2.3.4"));
  // The same value again, through another spelling of nothing but the lookup above, leaves the
  // object unchanged, so the save below has no work to do.
  ASSERT_TRUE(ini->setValue(QStringLiteral("VERSION"), QStringLiteral("Orvek"), QStringLiteral("1.2.3.4")));
  EXPECT_TRUE(ini->save());  // nothing changed: nothing written
  EXPECT_EQ(readIniValue(path, QStringLiteral("fm3mss"), QStringLiteral("servername")),
            QStringLiteral("SRV01"));
  EXPECT_EQ(test::readAll(path), kSample);
  EXPECT_EQ(QFileInfo(path).fileTime(QFileDevice::FileModificationTime), stamp);  // not rewritten
  EXPECT_EQ(QFileInfo(path).fileTime(QFileDevice::FileMetadataChangeTime), changed);

  // writeIniValue below makes a real change, so the owner needs write permission again.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(
      writeIniValue(path, QStringLiteral("VERSION"), QStringLiteral("Orvek"), QStringLiteral("2.0.0.1")));
  EXPECT_EQ(test::readAll(path), QByteArray(kSample).replace("1.2.3.4", "2.0.0.1"));
}

// A missing file is not an error for open: it gives an object without sections that still knows
// its path, and the first save with a change creates the file.
TEST(IniFile, MissingFileIsEmptyAndCreatedOnSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("orvekSQL.INI"));
  auto ini = IniFile::open(path);
  ASSERT_TRUE(ini);
  EXPECT_TRUE(ini->sections().isEmpty());
  EXPECT_TRUE(ini->save());
  EXPECT_FALSE(QFileInfo::exists(path));  // nothing to write
  ASSERT_TRUE(ini->setValue(QStringLiteral("Main"), QStringLiteral("X"), QStringLiteral("10")));
  ASSERT_TRUE(ini->setValue(QStringLiteral("Main"), QStringLiteral("Y"), QStringLiteral("20")));
  ASSERT_TRUE(ini->save());
  // The first setValue creates the section and the second finds it, so there is one header, with
  // no blank line before it.
  EXPECT_EQ(test::readAll(path), QByteArray("[Main]\r\nX=10\r\nY=20\r\n"));
}

TEST(IniFile, UnreadableOrUnwritableFileFails) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("carpeta.ini"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // A folder under the file's name is an error, unlike a missing file, which opens as empty.
  EXPECT_FALSE(IniFile::open(folder));
  // readIniValue has no way to report the failed read here and answers with the default, "d".
  EXPECT_EQ(readIniValue(folder, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")),
            QStringLiteral("d"));
  // The parent folders are missing and save does not create them.
  IniFile ini(dir.filePath(QStringLiteral("no/existe/x.ini")));
  ASSERT_TRUE(ini.setValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
  EXPECT_FALSE(ini.save());
  // After a failed save the change still counts as unsaved, so it is not lost and save can be
  // tried again.
  EXPECT_TRUE(ini.isDirty());
  // An object made from bytes has no path, so it can be edited but not saved.
  IniFile unbound = IniFile::fromBytes("");
  ASSERT_TRUE(unbound.setValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
  EXPECT_FALSE(unbound.save());
}

TEST(IniFile, LoneLineFeedsKeptAndNewLinesUseCrLf) {
  const QByteArray unix = "[A]\nk=1\n";
  IniFile ini = IniFile::fromBytes(unix);
  ASSERT_TRUE(ini.setValue(QStringLiteral("a"), QStringLiteral("j"), QStringLiteral("2")));
  // The old lines keep their single LF and the added line ends in CR LF, so a file can hold both
  // kinds. Normalising the old ones would change lines nobody edited.
  EXPECT_EQ(ini.toBytes(), QByteArray("[A]\nk=1\nj=2\r\n"));
}

}  // namespace
}  // namespace orvek::platform
