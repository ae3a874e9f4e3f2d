/*
 * Steps a scrolling notice by hand and checks the text shown, the position and the buffer, from
 * the first step through the wrap to the size limit.
 */
#include "shell/status_notice.h"

#include <gtest/gtest.h>

namespace orvek::shell {
namespace {

TEST(StatusNotice, DefaultTextIs284CharactersWithEightTrailingBlanks) {
  const QString t = StatusNotice::defaultText();
  // With 284 characters and eight blanks at the end, the last visible one is at 284 - 8 - 1 = 275.
  EXPECT_EQ(t.size(), 284);
  EXPECT_TRUE(t.endsWith(QString(8, QLatin1Char(' '))));
  EXPECT_NE(t.at(275), QLatin1Char(' '));
}

TEST(StatusNotice, FirstStepShowsTheNoticeTwice) {
  StatusNotice n(QStringLiteral("ABC  "));
  // The trailing blanks are dropped from the text, and the returned string is one "ABC" longer
  // than the buffer kept.
  EXPECT_EQ(n.step(), QStringLiteral("ABCABCABC"));
  EXPECT_EQ(n.position(), 1);
  EXPECT_EQ(n.buffer(), QStringLiteral("ABCABC"));
}

TEST(StatusNotice, ScrollsLeftOneCharacterPerStep) {
  StatusNotice n(QStringLiteral("ABCD "));
  n.step();
  const QString second = n.step();
  EXPECT_TRUE(second.startsWith(QStringLiteral("BCDBCD")));
}

TEST(StatusNotice, PositionWrapsFromLengthMinusOneToOne) {
  StatusNotice n(QStringLiteral("AB  "));  // length 4: positions run 1..3
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    n.step();
    seen.push_back(n.position());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(StatusNotice, PastTheTextTheNewPartIsEmpty) {
  StatusNotice n(QStringLiteral("AB  "));
  n.step();
  n.step();
  const QString before = n.buffer();
  EXPECT_EQ(n.step(), before);  // position 3 is beyond "AB"
}

TEST(StatusNotice, BufferIsCappedAt4999) {
  StatusNotice n;
  // Enough steps to fill the buffer, which must then stand at exactly 4999.
  for (int i = 0; i < 200; ++i) n.step();
  EXPECT_LE(n.buffer().size(), 4999);
  EXPECT_EQ(n.buffer().size(), 4999);
}

}  // namespace
}  // namespace orvek::shell
