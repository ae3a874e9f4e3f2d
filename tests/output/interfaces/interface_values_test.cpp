#include "output/interfaces/interface_values.h"

#include <gtest/gtest.h>

namespace orvek::output::interfaces {
namespace {

TEST(InterfaceValues, DatesTakeTheCenturyOfTheTwoDigitYear) {
  struct Case {
    const char* stored;
    const char* iso;
    const char* longForm;
  };
  for (const Case& c :
       {Case{"01/02/95", "1995-02-01", "01/02/1995"}, Case{"01/02/89", "2089-02-01", "01/02/2089"},
        Case{"31/12/02", "2002-12-31", "31/12/2002"}, Case{"", "2000-00-00", "      2000"},
        Case{"        ", "2000-00-00", "      2000"}, Case{"15/07/90", "1990-07-15", "15/07/1990"}}) {
    EXPECT_EQ(isoDate(QString::fromLatin1(c.stored)), QString::fromLatin1(c.iso)) << c.stored;
    EXPECT_EQ(longDate(QString::fromLatin1(c.stored)), QString::fromLatin1(c.longForm)) << c.stored;
  }
}

TEST(InterfaceValues, PlainNumbersDropTrailingZerosAndThePoint) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"0.10", "0.1"}, Case{"15.00", "15"}, Case{"-1.00", "-1"},
                        Case{"12.345000", "12.345"}, Case{"0", "0"}, Case{"1200", "1200"}}) {
    const auto value = numberOf(QString::fromLatin1(c.in));
    ASSERT_TRUE(value) << c.in;
    EXPECT_EQ(plainNumber(*value), QString::fromLatin1(c.out)) << c.in;
  }
  EXPECT_FALSE(numberOf(u"Ex."));
}

TEST(InterfaceValues, CleaningBlanksCommasAndLineBreaksBehindOneBlank) {
  EXPECT_EQ(limpiarTexto(u"Caballos, vivos\r\nde raza   "), QStringLiteral(" Caballos  vivos  de raza"));
  EXPECT_EQ(limpiarTexto(u""), QStringLiteral(" "));
  EXPECT_EQ(cleanedDescription(u"   "), QString());
  const QString long150 = QString(150, u'x');
  const QString cleaned = cleanedDescription(long150);
  EXPECT_EQ(cleaned.size(), 99);
  EXPECT_EQ(cleaned, u' ' + QString(98, u'x'));
  EXPECT_EQ(cleanedDescription(u"Caballos, vivos"), QStringLiteral(" Caballos  vivos"));
}

TEST(InterfaceValues, SectorKeysRowForRow) {
  const char* expected[36][2] = {{"I", "I"},
                                 {"IIa", "II-A"},
                                 {"IIb", "II-B"},
                                 {"III", "III"},
                                 {"IV", "IV"},
                                 {"V", "V"},
                                 {"VI", "VI"},
                                 {"VII", "VII"},
                                 {"VIII", "VIII"},
                                 {"XI", "XI"},
                                 {"XII", "XII"},
                                 {"XXI", "XXI"},
                                 {"XIV", "XIV"},
                                 {"XVa", "XV-A"},
                                 {"XVb", "XV-B"},
                                 {"XVI", "XVI"},
                                 {"XVII", "XVII"},
                                 {"XVIII", "XVIII"},
                                 {"XIX", "XIX"},
                                 {"XIXa", "XIX-A"},
                                 {"XIXb", "XIX-B"},
                                 {"XXa", "XX-A"},
                                 {"XXb", "XX-B"},
                                 {"XXc", "XX-C"},
                                 {"XXII", "XXII"},
                                 {"XXIIIa", "XXIII-A"},
                                 {"XXIIIb", "XXIII-B"},
                                 {"XXIIIc", "XXIII-C"},
                                 {"XXIIId", "XXIII-D"},
                                 {"XXIIIe", "XXIII-E"},
                                 {"XXIIIf", "XXIII-F"},
                                 {"XXIIIg", "XXIII-G"},
                                 {"XXIIIh", "XXIII-H"},
                                 {"XXIIIi", "XXIII-I"},
                                 {"XXIIIj", "XXIII-J"},
                                 {"XXIV", "XXIV"}};
  ASSERT_EQ(sectorKeys().size(), 36u);
  for (size_t i = 0; i < 36; ++i) {
    EXPECT_STREQ(sectorKeys()[i].kavel, expected[i][0]) << i;
    EXPECT_STREQ(sectorKeys()[i].vastera, expected[i][1]) << i;
  }
  EXPECT_EQ(vasteraSector(QStringLiteral("XIXa")), QStringLiteral("XIX-A"));
  EXPECT_EQ(vasteraSector(QStringLiteral("4to")), QStringLiteral("4to"));
}

TEST(InterfaceValues, TreatyCountryListsRowForRow) {
  const char* vastera[19][3] = {
      {"USA", "EUA", "CAN"},  {"CAN", "CAN", "CAN"},  {"EMU", "CUE", "UE"},   {"CHE", "SUI", "AELC"},
      {"NOR", "NOR", "AELC"}, {"ISL", "ISL", "AELC"}, {"LIE", "LIE", "AELC"}, {"ISR", "ISR", "ISR"},
      {"GTM", "GUA", "GSH"},  {"SLV", "SAL", "CA"},   {"HND", "HON", "CA"},   {"NIC", "NIC", "CA"},
      {"CRI", "CR", "CR"},    {"COL", "COL", "COL"},  {"JPN", "JAP", "JAP"},  {"CHL", "CHI", "CHI"},
      {"URY", "URU", "URU"},  {"PER", "PER", "PER"},  {"BOL", "BOL", "BOL"}};
  ASSERT_EQ(paisesVastera().size(), 19u);
  for (size_t i = 0; i < 19; ++i) {
    EXPECT_STREQ(paisesVastera()[i].kavel, vastera[i][0]) << i;
    EXPECT_STREQ(paisesVastera()[i].vastera, vastera[i][1]) << i;
    EXPECT_STREQ(paisesVastera()[i].prefijo, vastera[i][2]) << i;
  }
  const char* prisma[33][3] = {
      {"CHL", "CL", "TRATADO"}, {"COL", "CO", "TRATADO"}, {"CRI", "CR", "TRATADO"}, {"GTM", "GT", "TRATADO"},
      {"HND", "HN", "TRATADO"}, {"NIC", "NI", "TRATADO"}, {"SLV", "SV", "TRATADO"}, {"EMU", "AT", "TLCUE"},
      {"EMU", "BE", "TLCUE"},   {"EMU", "DE", "TLCUE"},   {"EMU", "DK", "TLCUE"},   {"EMU", "ES", "TLCUE"},
      {"EMU", "FI", "TLCUE"},   {"EMU", "FR", "TLCUE"},   {"EMU", "GB", "TLCUE"},   {"EMU", "GR", "TLCUE"},
      {"EMU", "IE", "TLCUE"},   {"EMU", "IT", "TLCUE"},   {"EMU", "LU", "TLCUE"},   {"EMU", "NL", "TLCUE"},
      {"EMU", "PT", "TLCUE"},   {"EMU", "SE", "TLCUE"},   {"ISR", "IL", "TLCISR"},  {"CAN", "CA", "TLCAN"},
      {"MEX", "MX", "TLCAN"},   {"USA", "US", "TLCAN"},   {"CHE", "CH", "TLCAELC"}, {"ISL", "IS", "TLCAELC"},
      {"LIE", "LI", "TLCAELC"}, {"NOR", "NO", "TLCAELC"}, {"JPN", "JP", "TRATADO"}, {"URY", "UR", "TRATADO"},
      {"PER", "PE", "TRATADO"}};
  ASSERT_EQ(paisesPrisma().size(), 33u);
  for (size_t i = 0; i < 33; ++i) {
    EXPECT_STREQ(paisesPrisma()[i].kavel, prisma[i][0]) << i;
    EXPECT_STREQ(paisesPrisma()[i].prisma, prisma[i][1]) << i;
    EXPECT_STREQ(paisesPrisma()[i].tratado, prisma[i][2]) << i;
  }
  EXPECT_STREQ(findPaisPrisma(u"EMU")->prisma, "AT");
  EXPECT_EQ(findPaisPrisma(u"BOL"), nullptr);
  EXPECT_EQ(findPaisVastera(u"MEX"), nullptr);
}

}  // namespace
}  // namespace orvek::output::interfaces
