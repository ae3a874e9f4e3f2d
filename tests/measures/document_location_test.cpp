/*
 * Checks how a file name yields a document kind, and how an area and a file name yield a path
 * below "Documentos" in the program folder. The fixture writes real files in a temporary folder,
 * because the lookup answers with the stored letter case and judges links by their target.
 * confinedDocumentPath gives a path or an error; locateDocument splits the failures into missing
 * and refused.
 */
#include "measures/document_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::measures {
namespace {

// The kind comes from what follows the last dot of the last path part, without regard to case or
// trailing blanks. "ley.rtf.sh" therefore counts as "sh" and is Other, and the dot in
// "/opt/orvek.v2/ley" belongs to a folder, so that name has no extension at all.
TEST(DocumentKind, ComesFromTheFileNameExtensionOnly) {
  struct Case {
    const char* path;
    DocumentKind kind;
  };
  const Case cases[] = {{"Ley.rtf", DocumentKind::Rtf},
                        {"a/b/LEY.RTF", DocumentKind::Rtf},
                        {"x.Pdf", DocumentKind::Pdf},
                        {"x.PDF  ", DocumentKind::Pdf},
                        {"notas.txt", DocumentKind::Txt},
                        {"viejo.doc", DocumentKind::Doc},
                        {"pagina.htm", DocumentKind::Htm},
                        {"C:\\ORVEK.V2\\Documentos\\ley", DocumentKind::Other},
                        {"/opt/orvek.v2/ley", DocumentKind::Other},
                        {"programa.exe", DocumentKind::Other},
                        {"ley.rtf.sh", DocumentKind::Other},
                        {"ley.", DocumentKind::Other},
                        {"", DocumentKind::Other}};
  for (const Case& c : cases) EXPECT_EQ(documentKind(QString::fromUtf8(c.path)), c.kind) << c.path;
}

// Two files are bait: programa.exe lies inside an area but is no document, and secreto.txt has a
// document extension but lies above "Documentos". Each can be refused for one reason only.
class ConfinedPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
    // half-built tree.
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path();
    ASSERT_TRUE(test::writeAll(root_ + "/Documentos/Leyes/Ley del IEPS.rtf", "{\\rtf1 x}"));
    ASSERT_TRUE(test::writeAll(root_ + "/Documentos/Regulaciones/SE/Acuerdo.RTF", "{\\rtf1 y}"));
    ASSERT_TRUE(test::writeAll(root_ + "/Documentos/Varios/guia.pdf", "%PDF-1.4"));
    ASSERT_TRUE(test::writeAll(root_ + "/Documentos/Leyes/programa.exe", "MZ"));
    ASSERT_TRUE(test::writeAll(root_ + "/secreto.txt", "clave"));
  }
  QTemporaryDir dir_;
  QString root_;
};

TEST_F(ConfinedPathTest, AcceptsDocumentsInsideTheirArea) {
  struct Case {
    const char* area;
    const char* file;
    const char* expected;  // below the program folder
  };
  // The expected paths carry the case stored on disk: "se\acuerdo.rtf" has its backslash taken as
  // a separator and becomes "SE/Acuerdo.RTF".
  const Case cases[] = {
      {"Leyes", "Ley del IEPS.rtf", "/Documentos/Leyes/Ley del IEPS.rtf"},
      {"Leyes", "Ley del IEPS.rtf   ", "/Documentos/Leyes/Ley del IEPS.rtf"},
      {"leyes", "LEY DEL IEPS.RTF", "/Documentos/Leyes/Ley del IEPS.rtf"},
      {"Regulaciones", "se\\acuerdo.rtf", "/Documentos/Regulaciones/SE/Acuerdo.RTF"},
      {"Regulaciones\\SE", "Acuerdo.rtf", "/Documentos/Regulaciones/SE/Acuerdo.RTF"},
      {"Varios", "GUIA.PDF", "/Documentos/Varios/guia.pdf"},
      {"Varios", "./guia.pdf", "/Documentos/Varios/guia.pdf"},
  };
  for (const Case& c : cases) {
    const Result<QString> r =
        confinedDocumentPath(root_, QString::fromUtf8(c.area), QString::fromUtf8(c.file));
    ASSERT_TRUE(r.ok()) << c.file << ": " << r.error().message.toStdString();
    EXPECT_EQ(*r, root_ + QString::fromUtf8(c.expected)) << c.file;
  }
}

TEST_F(ConfinedPathTest, RefusesNamesThatLeaveTheAreaOrAreNotDocuments) {
  struct Case {
    const char* area;
    // A QString, as some rows are built at run time from root_ or by repetition.
    QString file;
  };
  // The targets exist where they can, so a refusal is not just a failed lookup: two steps up from
  // Documentos/Leyes is the root that holds secreto.txt, and "sub/../../Varios/guia.pdf" leads to
  // a real document of another area.
  const Case cases[] = {
      {"Leyes", QStringLiteral("../../secreto.txt")},
      {"Leyes", QStringLiteral("..\\..\\secreto.txt")},
      {"Leyes", QStringLiteral("sub/../../Varios/guia.pdf")},
      {"Leyes", root_ + QStringLiteral("/secreto.txt")},
      {"Leyes", QStringLiteral("\\secreto.txt")},
      {"Leyes", QStringLiteral("C:\\Windows\\win.ini")},
      {"Leyes", QStringLiteral("c:secreto.txt")},
      {"..", QStringLiteral("secreto.txt")},
      {"Leyes", QStringLiteral("Falta.rtf")},
      {"Faltante", QStringLiteral("Ley del IEPS.rtf")},
      {"Leyes", QStringLiteral("programa.exe")},
      {"Leyes", QStringLiteral("script.sh")},
      {"Leyes", QStringLiteral("Ley del IEPS")},
      {"Leyes", QStringLiteral("")},
      {"Leyes", QStringLiteral("   ")},
      {"Leyes", QString(5000, QLatin1Char('a')) + QStringLiteral(".rtf")},
  };
  for (const Case& c : cases) {
    const Result<QString> r = confinedDocumentPath(root_, QString::fromUtf8(c.area), c.file);
    // Shortened because one name is 5004 characters long.
    EXPECT_FALSE(r.ok()) << c.file.left(60).toStdString();
    if (!r.ok()) {
      EXPECT_FALSE(r.error().text().isEmpty());
    }
  }
}

TEST_F(ConfinedPathTest, RefusesSymbolicLinksThatPointOutside) {
  // QFile::link takes the target first and the new link second.
  ASSERT_TRUE(QFile::link(root_ + "/secreto.txt", root_ + "/Documentos/Leyes/enlace.txt"));
  ASSERT_TRUE(QFile::link(root_ + "/Documentos/Leyes/programa.exe", root_ + "/Documentos/Leyes/disfraz.rtf"));
  ASSERT_TRUE(
      QFile::link(root_ + "/Documentos/Leyes/Ley del IEPS.rtf", root_ + "/Documentos/Leyes/otra.rtf"));
  EXPECT_FALSE(confinedDocumentPath(root_, "Leyes", "enlace.txt").ok());
  // The link's own name ends in .rtf; the .exe it leads to decides.
  EXPECT_FALSE(confinedDocumentPath(root_, "Leyes", "disfraz.rtf").ok());
  EXPECT_TRUE(confinedDocumentPath(root_, "Leyes", "otra.rtf").ok());
}

TEST_F(ConfinedPathTest, TellsAMissingFileFromARefusedName) {
  using State = DocumentLocation::State;
  struct Case {
    const char* area;
    const char* file;
    State state;
    const char* path;  // below the program folder; empty when refused
  };
  // A missing path keeps the stored case for the folders that exist and the typed text for the
  // rest. "falta.exe" is refused although it is absent, so the kind counts before existence.
  const Case cases[] = {
      {"leyes", "ley del ieps.rtf", State::Found, "/Documentos/Leyes/Ley del IEPS.rtf"},
      {"leyes", "Falta.rtf", State::Missing, "/Documentos/Leyes/Falta.rtf"},
      {"Regulaciones\\SE\\Nuevas", "Acuerdo.rtf", State::Missing,
       "/Documentos/Regulaciones/SE/Nuevas/Acuerdo.rtf"},
      {"Faltante", "x.PDF", State::Missing, "/Documentos/Faltante/x.PDF"},
      {"Leyes", "../../secreto.txt", State::Refused, ""},
      {"Leyes", "programa.exe", State::Refused, ""},
      {"Leyes", "falta.exe", State::Refused, ""},
      {"Leyes", "C:\\falta.rtf", State::Refused, ""},
      {"..", "falta.rtf", State::Refused, ""},
  };
  for (const Case& c : cases) {
    const DocumentLocation where =
        locateDocument(root_, QString::fromUtf8(c.area), QString::fromUtf8(c.file));
    EXPECT_EQ(where.state, c.state) << c.area << " " << c.file;
    EXPECT_EQ(where.path, *c.path ? root_ + QString::fromUtf8(c.path) : QString()) << c.area << " " << c.file;
    // Missing carries a reason too, not just Refused.
    EXPECT_EQ(where.reason.isEmpty(), c.state == State::Found) << c.area << " " << c.file;
  }
}

}  // namespace
}  // namespace orvek::measures
