/*
 * Checks how path texts taken from data, with backslashes and any letter case, turn into real
 * paths below a base folder. cleanDataPath works on the text, while resolveExisting,
 * resolveConfined and resolveForWriting also match it against the disk and answer in the spelling
 * found there. The fixture builds a small tree whose names mix upper and lower case, and the tests
 * compare full paths as strings. Two tests change process-wide state, the working folder and an
 * environment variable, and put it back before they end.
 */
#include "platform/program_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::platform {
namespace {

class ProgramPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The temporary folder may itself be reached through a link. The canonical form is taken once
    // here so that string comparisons with resolved paths hold.
    base_ = QDir(dir_.path()).canonicalPath();
    // The folders come into being with the files in them; PDFs/.keep is there just to make the
    // PDFs folder exist.
    for (const char* f : {"Documentos/Leyes/Ley Aduanera.rtf", "Documentos/Leyes/otro.TXT",
                          "Documentos/IMMEX/decreto.rtf", "fuera.txt", "PDFs/.keep"}) {
      ASSERT_TRUE(test::writeAll(base_ + QLatin1Char('/') + QString::fromUtf8(f), "x"));
    }
  }
  // Joins text without looking at the disk, so an expected path has exactly the letter case
  // written in the test.
  QString at(const char* rel) const { return base_ + QLatin1Char('/') + QString::fromUtf8(rel); }

  QTemporaryDir dir_;
  QString base_;
};

// Only SQLite opens the database files: no path from data reaches their folder
// below the working folder, whatever its letter case or a link.
TEST_F(ProgramPathsTest, NoDataPathReachesTheDatabaseFolder) {
  ASSERT_TRUE(test::writeAll(at("BaseDatos/orvek.db"), "x"));
  // Gives the database folder a second name inside Documentos, so a check on the text of the path
  // alone would let it through.
  ASSERT_TRUE(QFile::link(at("BaseDatos"), at("Documentos/enlace")));
  const QString kept = QDir::currentPath();
  // The refused folder is looked for below the working folder, so that has to be the test tree
  // while the cases run.
  ASSERT_TRUE(QDir::setCurrent(base_));
  const struct {
    const char* path;
    bool refused;
  } cases[] = {
      {"BaseDatos\\orvek.db", true}, {"basedatos/ORVEK.DB", true},         {"BaseDatos", true},
      {"BaseDatos/nuevo.txt", true}, {"Documentos/enlace/orvek.db", true}, {"fuera.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const QString path = QString::fromUtf8(c.path);
    // nuevo.txt does not exist, so the two lookups of existing files would fail for that reason
    // and prove nothing about the refusal. It is asked for writing only.
    const bool exists = !path.endsWith(QLatin1String("nuevo.txt"));
    if (exists) {
      EXPECT_EQ(!resolveExisting(base_, path).ok(), c.refused);
      EXPECT_EQ(!resolveConfined(base_, path).ok(), c.refused);
    }
    EXPECT_EQ(!resolveForWriting(base_, path).ok(), c.refused);
  }
  // The working folder belongs to the whole process, and this one is deleted with the fixture.
  QDir::setCurrent(kept);
}

// The result does not depend on the disk: ley.rtf is accepted although the tree has no such file.
// "." and empty pieces are dropped, and so are trailing blanks, which is why "..  " counts as
// "..". A ".." is refused even where the path would stay inside, as in "Documentos/Leyes/..", and
// so is a text of which nothing remains, such as " . / ".
TEST_F(ProgramPathsTest, CleanDataPathRule) {
  const struct {
    const char* in;
    const char* out;  // nullptr: refused
  } cases[] = {
      {"Documentos\\Leyes\\ley.rtf", "Documentos/Leyes/ley.rtf"},
      {"Documentos/./Leyes//ley.rtf   ", "Documentos/Leyes/ley.rtf"},
      {"a b\\c d.pdf", "a b/c d.pdf"},
      {"..\\secreto.txt", nullptr},
      {"Documentos\\..\\..\\x", nullptr},
      {"Documentos/Leyes/..", nullptr},
      {"/etc/passwd", nullptr},
      {"\\\\servidor\\share\\x", nullptr},
      {"\\x", nullptr},
      {"C:\\ORVEK\\x.rtf", nullptr},
      {"c:x.rtf", nullptr},
      {"", nullptr},
      {" . / ", nullptr},
      {"Documentos\\..  \\x", nullptr},
      {"...\\x", nullptr},
      {"..algo\\x..y", "..algo/x..y"},  // dots inside names are fine
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const auto r = cleanDataPath(QString::fromUtf8(c.in));
    if (c.out) {
      ASSERT_TRUE(r) << r.error().text().toStdString();
      EXPECT_EQ(*r, QString::fromUtf8(c.out));
    } else {
      EXPECT_FALSE(r);
    }
  }
}

// A successful lookup returns the names as the disk spells them, not as the data does:
// "documentos/immex/DECRETO.rtf" gives "Documentos/IMMEX/decreto.rtf".
TEST_F(ProgramPathsTest, ResolvesWhateverTheLetterCase) {
  const struct {
    const char* in;
    const char* found;  // nullptr: fails
  } cases[] = {
      {"Documentos\\Leyes\\Ley Aduanera.rtf", "Documentos/Leyes/Ley Aduanera.rtf"},
      {"DOCUMENTOS\\leyes\\LEY ADUANERA.RTF", "Documentos/Leyes/Ley Aduanera.rtf"},
      {"documentos/immex/DECRETO.rtf", "Documentos/IMMEX/decreto.rtf"},
      {"documentos\\leyes", "Documentos/Leyes"},
      {"Documentos\\Leyes\\falta.rtf", nullptr},
      {"Documentos\\Nada\\x.rtf", nullptr},
      {"fuera.txt\\x", nullptr},  // a file used as a folder
      {"..\\fuera.txt", nullptr},
      {"/etc/hostname", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const auto r = resolveExisting(base_, QString::fromUtf8(c.in));
    if (c.found) {
      ASSERT_TRUE(r) << r.error().text().toStdString();
      EXPECT_EQ(*r, at(c.found));
    } else {
      EXPECT_FALSE(r);
    }
  }
}

TEST_F(ProgramPathsTest, ConfinedStaysInsideItsArea) {
  const QString area = at("Documentos/Leyes");
  ASSERT_TRUE(QFile::link(at("fuera.txt"), area + QStringLiteral("/enlace.rtf")));
  // A link whose target lies inside the area is accepted, and the result carries the name of the
  // link, interno.txt, not that of its target.
  ASSERT_TRUE(QFile::link(at("Documentos/Leyes/otro.TXT"), area + QStringLiteral("/interno.txt")));
  const struct {
    const char* in;
    const char* found;
  } cases[] = {
      {"ley aduanera.RTF", "Documentos/Leyes/Ley Aduanera.rtf"},
      {"interno.txt", "Documentos/Leyes/interno.txt"},  // a link that stays inside
      {"enlace.rtf", nullptr},                          // a link that leads out
      {"..\\IMMEX\\decreto.rtf", nullptr},
      {"\\Documentos\\Leyes\\otro.txt", nullptr},
      {".", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const auto r = resolveConfined(area, QString::fromUtf8(c.in));
    if (c.found) {
      ASSERT_TRUE(r) << r.error().text().toStdString();
      EXPECT_EQ(*r, at(c.found));
    } else {
      EXPECT_FALSE(r);
    }
  }
  // Too long is refused, not cut to something else.
  const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".rtf");
  EXPECT_FALSE(resolveConfined(area, longName, area.size() + 100));
  // The limit counts the whole resulting path: the area, one slash and the 8 letters of "otro.txt"
  // make area.size() + 9. That length still fits, and one less is refused.
  EXPECT_TRUE(resolveConfined(area, QStringLiteral("otro.txt"), area.size() + 9));
  EXPECT_FALSE(resolveConfined(area, QStringLiteral("otro.txt"), area.size() + 8));
  EXPECT_FALSE(resolveConfined(at("no existe"), QStringLiteral("x")));
}

// The folders must exist and are matched without regard to case; the last name may be new and then
// keeps its spelling.
TEST_F(ProgramPathsTest, ForWritingFindsFoldersAndKeepsNewName) {
  auto r = resolveForWriting(base_, QStringLiteral("pdfs\\01012101.pdf"));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, at("PDFs/01012101.pdf"));
  // A file that exists in another letter case is the one to be written, so OTRO.txt does not
  // become a second file beside otro.TXT.
  r = resolveForWriting(base_, QStringLiteral("documentos\\leyes\\OTRO.txt"));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, at("Documentos/Leyes/otro.TXT"));
  EXPECT_FALSE(resolveForWriting(base_, QStringLiteral("NoHay\\x.pdf")));
  EXPECT_FALSE(resolveForWriting(base_, QStringLiteral("..\\x.pdf")));
}

TEST_F(ProgramPathsTest, TrustedPathsAndProgramFolder) {
  // Unlike the data paths above, a full path given here may contain "..": it goes through leyes
  // and back up to IMMEX.
  EXPECT_EQ(findExistingPath(base_ + QStringLiteral("\\DOCUMENTOS\\leyes\\..\\Immex\\Decreto.RTF")),
            at("Documentos/IMMEX/decreto.rtf"));
  // Not found is told by an empty text, not by an error.
  EXPECT_EQ(findExistingPath(base_ + QStringLiteral("/no/hay")), QString());
  // The slash at the end must not survive, or paths joined to the program folder would get two.
  qputenv("ORVEK_PROGRAM_DIR", QFile::encodeName(base_ + QStringLiteral("/")));
  EXPECT_EQ(programFolder(), base_);
  qunsetenv("ORVEK_PROGRAM_DIR");
  // Without the variable there is still some folder to answer with.
  EXPECT_FALSE(programFolder().isEmpty());
}

}  // namespace
}  // namespace orvek::platform
