#include "platform/windows1252.h"

#include <gtest/gtest.h>

namespace orvek::platform {
namespace {

struct Case {
  const char* name;
  QByteArray bytes;
  QString text;
};

TEST(Windows1252, DecodesAndEncodesBothWays) {
  const Case cases[] = {
      {"ascii", "Fraccion 0101.21.01", QStringLiteral("Fraccion 0101.21.01")},
      {"latin letters",
       "\xC1rbol \xF1"
       "and\xFA \xE9xito \xDC",
       QStringLiteral("Árbol ñandú éxito Ü")},
      {"euro and quotes", "\x80 \x93x\x94 \x85", QStringLiteral("€ \u201Cx\u201D \u2026")},
      {"high range letters", "\x8A\x8C\x8E\x9A\x9C\x9E\x9F\x83", QStringLiteral("ŠŒŽšœžŸƒ")},
      {"undefined bytes keep their value", "\x81\x8D\x8F\x90\x9D",
       QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)},
      {"control and nul", QByteArray("\r\n\x0C\0", 4), QString(QStringLiteral("\r\n\f")) + QChar(0)},
      {"nbsp and y diaeresis", "\xA0\xFF", QStringLiteral("\u00A0ÿ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fromWindows1252(c.bytes), c.text);
    EXPECT_EQ(toWindows1252(c.text), c.bytes);
    EXPECT_TRUE(isWindows1252(c.text));
    // Appended behind bytes already there, which stay as they were.
    QByteArray appended("previo|");
    appendWindows1252(appended, c.text);
    EXPECT_EQ(appended, QByteArray("previo|") + c.bytes);
  }
}

// The 32 bytes 0x80-0x9F, each against the character it stands for.
TEST(Windows1252, EveryHighByteIsItsCharacter) {
  const char16_t expected[32] = {
      u'€',   0x0081, u'‚', u'ƒ', u'„', u'…',   u'†', u'‡',    // 80-87
      u'ˆ',   u'‰',   u'Š', u'‹', u'Œ', 0x008D, u'Ž', 0x008F,  // 88-8F
      0x0090, u'‘',   u'’', u'“', u'”', u'•',   u'–', u'—',    // 90-97
      u'˜',   u'™',   u'š', u'›', u'œ', 0x009D, u'ž', u'Ÿ',    // 98-9F
  };
  for (int i = 0; i < 32; ++i) {
    const QByteArray byte(1, static_cast<char>(0x80 + i));
    const QString character(QChar(expected[i]));
    EXPECT_EQ(fromWindows1252(byte), character) << "byte 0x" << std::hex << 0x80 + i;
    EXPECT_EQ(toWindows1252(character), byte) << "byte 0x" << std::hex << 0x80 + i;
  }
}

TEST(Windows1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = fromWindows1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(toWindows1252(text), all);
}

TEST(Windows1252, CharactersOutsideBecomeOneQuestionMark) {
  const struct {
    const char* name;
    QString text;
    QByteArray bytes;
  } cases[] = {
      {"cyrillic", QStringLiteral("aЖb"), "a?b"},
      {"emoji is one character", QStringLiteral("x\U0001F600y"), "x?y"},
      {"c1 control replaced by a letter in the code page", QString(QChar(0x80)), "?"},
      {"c1 control after Spanish letters", QStringLiteral("Canci\u00f3n") + QChar(0x80), "Canci\xf3n?"},
      {"lone surrogate", QString(QChar(0xD800)) + QLatin1Char('z'), "?z"},
      {"chinese", QStringLiteral("中文"), "??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toWindows1252(c.text), c.bytes);
    EXPECT_FALSE(isWindows1252(c.text));
  }
}

}  // namespace
}  // namespace orvek::platform
