/*
 * Checks the decisions behind opening a file or an address without starting any program.
 * probeShellTarget gathers facts about a target, checkShellTarget turns them into an outcome and
 * shellOpenMessage words that outcome for the user. Whether a program is associated comes from a
 * function that the caller passes in, so the tests choose the answer.
 */
#include "platform/shell_open_logic.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace orvek::platform {
namespace {

using O = ShellOpenOutcome;

// Going by the cases, the facts stand for: is an address, the target exists, its folder exists, a
// program is known. An unknown association does not stop the opening; a definite no does.
TEST(ShellOpenLogic, DecisionTable) {
  const struct {
    const char* name;
    ShellTargetFacts facts;
    O outcome;
  } cases[] = {
      {"address", {true, false, false, std::nullopt}, O::Opened},
      {"existing file with program", {false, true, true, true}, O::Opened},
      {"existing file, desktop cannot tell", {false, true, true, std::nullopt}, O::Opened},
      {"existing file without program", {false, true, true, false}, O::NoAssociation},
      {"missing file in existing folder", {false, false, true, std::nullopt}, O::FileNotFound},
      {"missing folder", {false, false, false, std::nullopt}, O::PathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checkShellTarget(c.facts), c.outcome);
  }
  // Once the opener has been called, its answer alone decides.
  EXPECT_EQ(outcomeOfOpener(true), O::Opened);
  EXPECT_EQ(outcomeOfOpener(false), O::Failed);
}

TEST(ShellOpenLogic, MessagesCarryTheTextAndTarget) {
  const struct {
    O outcome;
    const char* text;
  } cases[] = {
      {O::FileNotFound, "File not found"},
      {O::PathNotFound, "Path not found"},
      {O::NoAssociation, "No program associated with this file"},
      {O::Failed, "Out of memory or file is corrupt when running program"},
  };
  for (const auto& c : cases) {
    // Blanks at the end of the target are dropped, and the target follows the text on a line of
    // its own.
    EXPECT_EQ(shellOpenMessage(c.outcome, QStringLiteral("C:\\x\\a.pdf   ")),
              QString::fromLatin1(c.text) + QStringLiteral("\r\nC:\\x\\a.pdf"));
  }
  // Success has no message at all, which is not the same as an empty one.
  EXPECT_EQ(shellOpenMessage(O::Opened, QStringLiteral("x")), std::nullopt);
}

TEST(ShellOpenLogic, ProbesTheFileSystem) {
  QTemporaryDir dir;
  const QString base = QDir(dir.path()).canonicalPath();
  ASSERT_TRUE(test::writeAll(base + QStringLiteral("/Documentos/Leyes/Ley.pdf"), "%PDF"));
  QString askedType;
  // Keeps the type it was asked about, so the test can see how the probe classified the file, and
  // answers that no program exists.
  const AssociationLookup none = [&](const QString& type) -> std::optional<bool> {
    askedType = type;
    return false;
  };
  const AssociationLookup any = [](const QString&) -> std::optional<bool> { return true; };

  // The URL uses the spelling on disk, because the opener needs a path that exists. The text for
  // messages stays as the caller wrote it, less the trailing blanks.
  auto t = probeShellTarget(base + QStringLiteral("\\documentos\\LEYES\\ley.PDF  "), any);
  EXPECT_EQ(checkShellTarget(t.facts), O::Opened);
  EXPECT_EQ(t.url, QUrl::fromLocalFile(base + QStringLiteral("/Documentos/Leyes/Ley.pdf")));
  EXPECT_EQ(t.text, base + QStringLiteral("\\documentos\\LEYES\\ley.PDF"));

  t = probeShellTarget(base + QStringLiteral("/Documentos/Leyes/Ley.pdf"), none);
  EXPECT_EQ(checkShellTarget(t.facts), O::NoAssociation);
  EXPECT_EQ(askedType, QStringLiteral("application/pdf"));

  // A folder is looked up too, under its own type.
  t = probeShellTarget(base + QStringLiteral("/Documentos/Leyes"), none);
  EXPECT_EQ(askedType, QStringLiteral("inode/directory"));

  EXPECT_EQ(
      checkShellTarget(probeShellTarget(base + QStringLiteral("/Documentos/Leyes/falta.pdf"), any).facts),
      O::FileNotFound);
  EXPECT_EQ(
      checkShellTarget(probeShellTarget(base + QStringLiteral("/Documentos/Nada/falta.pdf"), any).facts),
      O::PathNotFound);
  // An empty target counts as a missing file, not as a missing folder.
  EXPECT_EQ(checkShellTarget(probeShellTarget(QString(), any).facts), O::FileNotFound);

  for (const char* address : {"https://www.dof.gob.mx/", "mailto:soporte@example.com", "http://x/y?a=1"}) {
    // The lookup says no for everything, so Opened shows that an address does not depend on it.
    t = probeShellTarget(QString::fromLatin1(address), none);
    EXPECT_TRUE(t.facts.isAddress) << address;
    EXPECT_EQ(checkShellTarget(t.facts), O::Opened) << address;
    EXPECT_EQ(t.url, QUrl(QString::fromLatin1(address)));
  }
  // A drive letter with its colon looks like the start of an address but must be taken as a path.
  EXPECT_FALSE(isShellAddress(QStringLiteral("C:\\ORVEK\\x.pdf")));
  EXPECT_TRUE(isShellAddress(QStringLiteral("https://a")));
}

}  // namespace
}  // namespace orvek::platform
