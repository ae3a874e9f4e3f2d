/*
 * Checks the Spanish captions, sort order and letter case that SpanishLocale supplies, each
 * against fixed texts.
 */
#include "platform/spanish_locale.h"

#include <gtest/gtest.h>

namespace orvek::platform {
namespace {

TEST(SpanishLocale, ButtonCaptionsInStandardOrder) {
  EXPECT_EQ(SpanishLocale::buttonCaptions().join(','),
            QString::fromUtf8("Aceptar,&Sí,&No,&Abortar,&Reintentar,&Ignorar,Cancelar,&Ayuda"));
}

TEST(SpanishLocale, CollationPutsAccentsBesideTheirLetterAndEnyeAfterN) {
  struct Case {
    const char* a;
    const char* b;
  };
  // "ña" comes after "nz" because ñ is a letter of its own, whereas "Á" sorts right beside "a".
  // The blank in "AB C" sorts before the A of "ABA". The last pair puts ø, written as its UTF-8
  // bytes, after z.
  const Case before[] = {{"A", "a"},      {"Á", "a"},    {"a", "B"},       {"nz", "ña"}, {"N", "Ñ"},
                         {"cz", "ça"},    {"ab", "abc"}, {"Zz", "zz"},     {"1", "A"},   {" ", "0"},
                         {"AB C", "ABA"}, {"z", "["},    {"z", "\xc3\xb8"}};
  for (const Case& c : before)
    EXPECT_LT(SpanishLocale::compare(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), 0)
        << c.a << " < " << c.b;
  EXPECT_EQ(SpanishLocale::compare(QStringLiteral("igual"), QStringLiteral("igual")), 0);
}

TEST(SpanishLocale, CasePairs) {
  // Accented letters must change case as well, not just A to Z.
  EXPECT_EQ(SpanishLocale::toUpper(QString::fromUtf8("añejo ácido ümlaut")),
            QString::fromUtf8("AÑEJO ÁCIDO ÜMLAUT"));
  EXPECT_EQ(SpanishLocale::toLower(QString::fromUtf8("ÉXITO Ñ")), QString::fromUtf8("éxito ñ"));
}

}  // namespace
}  // namespace orvek::platform
