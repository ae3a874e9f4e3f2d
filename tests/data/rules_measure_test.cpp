/*
 * Checks the rate arithmetic and display rules for measures: a preference applied to a general
 * rate, the treaty and IEPS rates chosen for a quotation line, the text forms of rates, and the
 * tabs of a regulation document. Rates are built from text by D and compared as Decimal, so no
 * binary floating point enters the expected values.
 */
#include <gtest/gtest.h>

#include "data/rules/measure_rules.h"

using orvek::data::Decimal;
using namespace orvek::data::rules;

namespace {

// The parse result is dereferenced unchecked, so the literals passed here must be valid decimal
// text.
Decimal D(const char* t) { return *Decimal::fromString(std::string_view(t)); }

TEST(AladiRate, CalculatedRateInExactDecimal) {
  struct Case {
    const char* tasaTxt;
    const char* tasaNum;
    const char* advImpo;
    const char* expected;
  } cases[] = {
      {"40", "40", "10", "6"},  // the preference reduces the general rate
      {"40", "40", "15", "9"},
      {"100", "100", "20", "0"},            // full preference
      {"33.33", "33.33", "15", "10.0005"},  // exact, no binary rounding
      {"12.5", "12.50", "7.25", "6.3438"},  // four places, half away from zero
      {"0.70", "0.70", "2.35", "2.3336"},
      {"33.335", "33.335", "0.3", "0.2"},  // 0.199995 rounds up and shows in its shortest form
      {"EXCL", "40", "10", "10"},          // excluded: the general rate unchanged
      {"EXCL.", "0", "20", "20"},
      {"-1", "25", "5.5", "5.5"},
      {"-2", "25", "10", "10"},
      {"EXCL      ", "40", "10", "10"},  // trailing blanks do not count
      {"excl", "40", "10", "6"},         // case counts: not excluded
      {" EXCL", "40", "10", "6"},        // leading blanks count
      {"-3", "0", "10", "10"},
  };
  for (const Case& c : cases) {
    const QString t = QString::fromLatin1(c.tasaTxt);
    EXPECT_EQ(aladiCalculatedRate(t, D(c.tasaNum), D(c.advImpo)), D(c.expected))
        << c.tasaTxt << " " << c.tasaNum;
    // The text is compared with the literal itself, so trailing zeros such as 0.2000 would fail
    // here although the Decimal comparison accepts them.
    EXPECT_EQ(aladiCalculatedRateText(t, D(c.tasaNum), D(c.advImpo)), c.expected) << c.tasaTxt;
  }
}

TEST(QuotationLineRates, TreatyRateFromTheTreatyRow) {
  struct Case {
    std::optional<QString> tasaTxt;  // nullopt: no sTLCS row for line and country
    bool manual;
    const char* current;
    const char* expectedRate;
    bool message;
  } cases[] = {
      {QStringLiteral("5"), false, "10", "5", false},
      {QStringLiteral(" 2.5 "), false, "10", "2.5", false},
      {QStringLiteral("Ex."), false, "10", "0", false},  // a word is no number
      {QStringLiteral("EXCL"), false, "10", "0", false},
      {QStringLiteral("10 %"), false, "3", "0", false},
      {QStringLiteral(""), false, "3", "0", false},
      {QStringLiteral("5"), true, "7.75", "7.75", false},  // typed by hand: kept
      {std::nullopt, false, "12", "12", true},             // no treaty: message, rate stays
      {std::nullopt, true, "12", "12", true},
  };
  for (const Case& c : cases) {
    // With a treaty row, the rate is the number in its text, or 0 if that is no number, unless the
    // rate was typed by hand. Without a row the current rate stays and the message is set, by hand
    // or not.
    const TreatyRateOutcome out = treatyRateForLine(c.tasaTxt, D(c.current), c.manual);
    EXPECT_EQ(out.rate, D(c.expectedRate)) << c.tasaTxt.value_or("<none>").toStdString();
    // This depends on the row alone, so a rate typed by hand still reports its treaty as found.
    EXPECT_EQ(out.treatyFound, c.tasaTxt.has_value());
    EXPECT_EQ(out.message, c.message ? QStringLiteral("No existe ningún tratado con ese país.") : QString());
  }
}

TEST(QuotationLineRates, IepsRateIsZeroWithoutEntry) {
  EXPECT_EQ(iepsRateForLine(D("26.5")), D("26.5"));
  EXPECT_EQ(iepsRateForLine(std::nullopt), Decimal());
}

TEST(MeasureRules, DisplayAndMarks) {
  // Zero is shown as Ex. and not as 0; other rates lose their trailing zeros.
  EXPECT_EQ(tradingCompanyRateText(Decimal()), "Ex.");
  EXPECT_EQ(tradingCompanyRateText(D("5.0000")), "5");
  EXPECT_EQ(tradingCompanyRateText(D("2.5")), "2.5");
  EXPECT_TRUE(hasTipatDof(u"30/11/18"));
  // The same day one year later must not match, so the year takes part in the test.
  EXPECT_FALSE(hasTipatDof(u"30/11/19"));
  EXPECT_TRUE(isTipatGround(u"TIPAT"));
  EXPECT_FALSE(isTipatGround(u"TIPAT "));
  EXPECT_FALSE(isTipatGround(u"tipat"));
  // The first three characters are kept, and a shorter code stays whole.
  EXPECT_EQ(quotaCountryCode(u"USACA"), "USA");
  EXPECT_EQ(quotaCountryCode(u"MX"), "MX");
}

TEST(MeasureRules, RegulationDocumentTabs) {
  const RegulationDocuments noms =
      regulationDocuments("ACUERDO NOMS", "FORMATO X", "INSTR", "CRIT", "NOM-050-SCFI");
  EXPECT_EQ(noms.agreement, "ACUERDO NOMS");
  EXPECT_EQ(noms.secondTitle, "NOM");
  EXPECT_EQ(noms.second, "NOM-050-SCFI");
  EXPECT_EQ(noms.instructions, "INSTR");
  EXPECT_EQ(noms.criterion, "CRIT");
  // The NOM tab needs exact equality with ACUERDO NOMS; a trailing blank or lower case already
  // leads to the FORMATO tab.
  for (const char* other : {"ACUERDO SALUD", "ACUERDO NOMS ", "acuerdo noms"}) {
    const RegulationDocuments r = regulationDocuments(other, "FORMATO X", "I", "C", "NOM-1");
    EXPECT_EQ(r.secondTitle, "FORMATO") << other;
    EXPECT_EQ(r.second, "FORMATO X") << other;
  }
}

}  // namespace
