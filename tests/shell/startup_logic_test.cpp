/*
 * Checks the start-up helpers without showing a window: where windows are placed on the screens,
 * the geometry of the connection form, the lock that admits one copy at a time, and the file of
 * saved window positions. The placement and layout tests are tables of pure input and output, with
 * a name or flags for each row. The lock and position tests work in temporary folders, and their
 * steps build on each other, so their order matters.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/conectar_layout.h"
#include "shell/single_instance.h"
#include "shell/visible_desktop.h"
#include "shell/window_positions.h"

using namespace orvek::shell;

namespace {

TEST(VisibleDesktop, MovesRestoredWindowsOntoAScreen) {
  // The two areas touch: the left one covers x 0 to 1919 and the right one starts at 1920. They
  // also differ in height, 1040 and 984.
  const QRect left(0, 0, 1920, 1040);
  const QRect right(1920, 0, 1280, 984);
  const QList<QRect> two{left, right};
  struct Case {
    const char* name;
    QRect window;
    QList<QRect> screens;
    QRect expected;
  };
  // A window is moved just far enough to fit. Past the right edge, 3200 - 800 gives x 2400; below
  // the task bar, 1040 - 600 gives y 440. The straddling window spans x 1700 to 2499, with 220
  // columns on the left screen and 580 on the right, so it goes to 1920. A larger window is cut to
  // the screen, and without screens the rectangle comes back unchanged.
  const Case cases[] = {
      {"already visible", QRect(100, 100, 800, 600), two, QRect(100, 100, 800, 600)},
      {"off the right edge of the last screen", QRect(3000, 100, 800, 600), two, QRect(2400, 100, 800, 600)},
      {"on a screen that is gone", QRect(-2000, 300, 800, 600), {left}, QRect(0, 300, 800, 600)},
      {"below the task bar", QRect(100, 900, 800, 600), {left}, QRect(100, 440, 800, 600)},
      {"straddling: goes to the screen it overlaps most", QRect(1700, 50, 800, 600), two,
       QRect(1920, 50, 800, 600)},
      {"larger than the screen", QRect(-50, -50, 2500, 1200), {left}, QRect(0, 0, 1920, 1040)},
      {"no screens", QRect(5000, 5000, 10, 10), {}, QRect(5000, 5000, 10, 10)},
  };
  for (const Case& c : cases) EXPECT_EQ(clampToVisibleDesktop(c.window, c.screens), c.expected) << c.name;
}

TEST(VisibleDesktop, FirstPlacementIsTheWindowsOwnSizeBesideTheLauncher) {
  const QRect area(0, 0, 1200, 800);
  const QRect launcherLeft(0, 0, 230, 720);
  const QRect launcherRight(970, 0, 230, 720);
  struct Case {
    const char* name;
    QSize wanted;
    QSize minimum;
    QRect launcher;
    QRect expected;
  };
  // The launcher leaves a band of 1200 - 230 = 970. A wanted width of 1500 is cut to 970, but a
  // minimum of 1050 can't be: the width becomes 1050 and x becomes 1200 - 1050 = 150, covering 80
  // columns of the launcher.
  const Case cases[] = {
      {"one-line form right of the launcher", QSize(420, 120), QSize(300, 100), launcherLeft,
       QRect(230, 0, 420, 120)},
      {"launcher on the right: the form goes left of it", QSize(420, 120), QSize(300, 100), launcherRight,
       QRect(0, 0, 420, 120)},
      {"too large: cut to the band beside the launcher", QSize(1500, 900), QSize(300, 100), launcherLeft,
       QRect(230, 0, 970, 800)},
      {"wider at least than the band: over the launcher only as far as needed", QSize(1100, 600),
       QSize(1050, 500), launcherLeft, QRect(150, 0, 1050, 600)},
      {"no launcher", QSize(420, 120), QSize(300, 100), QRect(), QRect(0, 0, 420, 120)},
      {"launcher outside the area", QSize(420, 120), QSize(300, 100), QRect(2000, 0, 230, 720),
       QRect(0, 0, 420, 120)},
      {"smaller than its minimum: the minimum", QSize(100, 50), QSize(300, 100), launcherLeft,
       QRect(230, 0, 300, 100)},
  };
  for (const Case& c : cases) {
    const QRect placed = firstPlacement(c.wanted, c.minimum, area, c.launcher);
    EXPECT_EQ(placed, c.expected) << c.name;
    // Holds for all rows, whatever the expected rectangle: a first placement never leaves the
    // area.
    EXPECT_TRUE(area.contains(placed)) << c.name;
  }
}

TEST(ConectarLayout, FollowsTheOptionsAndConnectingFlags) {
  struct Case {
    bool options;
    bool connecting;
    int height;
    int buttons;
    int box;
    bool optionsVisible;
    bool editVisible;
  };
  // Showing the options adds 122 to both the height and the top of the buttons (100 to 222, 74 to
  // 196). Connecting wins over the options for height, box and visibility, while the top of the
  // buttons still follows the options.
  const Case cases[] = {
      {false, false, 100, 74, 68, false, true},
      {true, false, 222, 196, 68, true, true},
      {false, true, 42, 74, 33, false, false},
      {true, true, 42, 196, 33, false, false},
  };
  for (const Case& c : cases) {
    const ConectarGeometry g = conectarGeometry(c.options, c.connecting);
    EXPECT_EQ(g.windowWidth, 327);
    EXPECT_EQ(g.windowHeight, c.height);
    EXPECT_EQ(g.buttonsTop, c.buttons);
    EXPECT_EQ(g.connectionBoxHeight, c.box);
    EXPECT_EQ(g.optionsAreaVisible, c.optionsVisible);
    EXPECT_EQ(g.editControlsVisible, c.editVisible);
    EXPECT_EQ(g.waitTextsVisible, c.connecting);
  }
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstGoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The lock lives in the temporary folder, so a copy of the program running on the same machine
  // doesn't disturb the test.
  auto first = std::make_unique<SingleInstance>(QString::fromLatin1(kSingleInstanceName), dir.path());
  ASSERT_TRUE(first->acquire());
  EXPECT_TRUE(first->lockPath().endsWith(QStringLiteral("Kave@ II.exe_UEvent.lock")));
  SingleInstance second(QString::fromLatin1(kSingleInstanceName), dir.path());
  EXPECT_FALSE(second.acquire());
  SingleInstance other(QStringLiteral("Otro"), dir.path());
  EXPECT_TRUE(other.acquire()) << "another name is another lock";
  // Destroying the holder releases the lock. The object that was refused before can then acquire
  // it, without being made anew.
  first.reset();
  EXPECT_TRUE(second.acquire());
}

TEST(WindowPositions, SavesAndRestoresPerProcedure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("orvekSQL.INI"));
  {
    // The block ends this store before the file is opened again, so the values below come from the
    // file and not from its memory.
    WindowPositions store(path);
    ASSERT_TRUE(store.open().ok());
    EXPECT_FALSE(store.restore(QStringLiteral("Conectar")).has_value());
    ASSERT_TRUE(
        store.save(QStringLiteral("Conectar"), WindowPlacement{QRect(-10, 20, 490, 160), false}).ok());
    ASSERT_TRUE(store.save(QStringLiteral("Main"), WindowPlacement{QRect(0, 0, 1024, 700), true}).ok());
  }
  WindowPositions again(path);
  ASSERT_TRUE(again.open().ok());
  // Saved as "Conectar" and asked for as "conectar": the case of the procedure name doesn't count.
  // The negative x must survive as well.
  EXPECT_EQ(again.restore(QStringLiteral("conectar")), (WindowPlacement{QRect(-10, 20, 490, 160), false}));
  EXPECT_EQ(again.restore(QStringLiteral("Main")), (WindowPlacement{QRect(0, 0, 1024, 700), true}));

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
  // Appended by hand behind the valid sections: one has a position that isn't a number, the other
  // a width of 0. The file still opens, and such a section gives no placement instead of a partly
  // filled one.
  f.write(
      "[Broken]\r\nXPos=1\r\nYPos=x\r\nWidth=10\r\nHeight=10\r\n[Empty]\r\nXPos=1\r\nYPos=1\r\nWidth="
      "0\r\nHeight=10\r\n");
  f.close();
  WindowPositions damaged(path);
  ASSERT_TRUE(damaged.open().ok());
  EXPECT_FALSE(damaged.restore(QStringLiteral("Broken")).has_value());
  EXPECT_FALSE(damaged.restore(QStringLiteral("Empty")).has_value());
}

}  // namespace
