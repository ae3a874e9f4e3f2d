/*
 * Pure rules that turn the measure tables' texts and rates into what quotation lines and forms
 * show. Rates stay in Decimal throughout, so no binary rounding enters. Comparisons with fixed
 * marks are exact in letter case, and only some of them ignore trailing blanks.
 */
#include "data/rules/measure_rules.h"

#include "platform/clip.h"

namespace orvek::data::rules {

using platform::withoutTrailingBlanks;

bool isAladiExcluded(QStringView tasaTxt) {
  const QStringView t = withoutTrailingBlanks(tasaTxt);
  return t == u"EXCL" || t == u"EXCL." || t == u"-1" || t == u"-2";
}

Decimal aladiCalculatedRate(QStringView tasaTxt, const Decimal& tasaNum, const Decimal& advImpoNum) {
  if (isAladiExcluded(tasaTxt)) return advImpoNum;
  // Read from text so that the factor is exactly 0.01.
  static const Decimal kHundredth = *Decimal::fromString(std::string_view("0.01"));
  // A preference of 50 on a rate of 15 gives 50 x 15 x 0.01 = 7.5; a preference of 100 gives 0.
  return ((Decimal(100) - tasaNum) * advImpoNum * kHundredth).rounded(4);
}

QString aladiCalculatedRateText(QStringView tasaTxt, const Decimal& tasaNum, const Decimal& advImpoNum) {
  return aladiCalculatedRate(tasaTxt, tasaNum, advImpoNum).toString();
}

Decimal rateFromText(QStringView text) { return Decimal::fromStringOr0(text); }

TreatyRateOutcome treatyRateForLine(const std::optional<QString>& treatyTasaTxt, const Decimal& currentRate,
                                    bool manualRate) {
  TreatyRateOutcome out;
  out.rate = currentRate;
  if (!treatyTasaTxt) {
    out.message = QString::fromUtf8(kNoTreatyMessage);
    return out;
  }
  out.treatyFound = true;
  // With a current rate of 15 and treaty text "5" the line gets 5, or keeps 15 when typed by hand;
  // treatyFound is true either way.
  if (!manualRate) out.rate = rateFromText(*treatyTasaTxt);
  return out;
}

Decimal iepsRateForLine(const std::optional<Decimal>& iepsTasa) { return iepsTasa.value_or(Decimal()); }

QString tradingCompanyRateText(const Decimal& rate) {
  return rate.isZero() ? QStringLiteral("Ex.") : rate.toString();
}

bool hasTipatDof(QStringView dof) { return withoutTrailingBlanks(dof) == QLatin1String(kTipatDof); }

// Trailing blanks count here, unlike in hasTipatDof: "TIPAT " does not match.
bool isTipatGround(QStringView fundamento2) { return fundamento2 == QLatin1String(kTipatMark); }

// A shorter text is returned whole.
QString quotaCountryCode(QStringView pais) { return pais.left(3).toString(); }

RegulationDocuments regulationDocuments(const QString& acuerdo, const QString& formatoNom,
                                        const QString& instrucciones, const QString& criterio,
                                        const QString& complemento) {
  RegulationDocuments d;
  d.agreement = acuerdo;
  // One flag decides both the second document and its title, so the two cannot disagree.
  const bool noms = acuerdo == QLatin1String(kNomsAgreement);
  d.second = noms ? complemento : formatoNom;
  d.secondTitle = noms ? QStringLiteral("NOM") : QStringLiteral("FORMATO");
  d.instructions = instrucciones;
  d.criterion = criterio;
  return d;
}

}  // namespace orvek::data::rules
