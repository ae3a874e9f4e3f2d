#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "data/decimal.h"

// Small rules that the measure tables carry with them: the calculated ALADI
// rate, the treaty and IEPS rates that a quotation line takes, how trading-company
// rates and TIPAT grounds are told apart, and which documents a regulation shows.
namespace orvek::data::rules {

// ---- ALADI (sAladi2)

// TASATXT, trailing blanks removed, is "EXCL", "EXCL.", "-1" or "-2": no preference applies.
bool isAladiExcluded(QStringView tasaTxt);
// The ad-valorem rate that results from a preference: the line's general rate
// ADVIMPONUM when the preference is excluded, otherwise
// (100 - TASANUM) x ADVIMPONUM x 0.01 in exact decimals, rounded to four
// places half away from zero (the places the product carries).
Decimal aladiCalculatedRate(QStringView tasaTxt, const Decimal& tasaNum, const Decimal& advImpoNum);
// The same as the text shown in TASACALCULADA, in its shortest form ("6",
// "10.0005", "6.3438").
QString aladiCalculatedRateText(QStringView tasaTxt, const Decimal& tasaNum, const Decimal& advImpoNum);

// ---- Quotation line rates (sTLCS, sIEPS, sFracciones)

// A rate held as text (STLC:TASATXT, SFRACC:ADVIMPOTXT) as a number: an optional
// sign, digits and a point, blanks around ignored; any other text ("Ex.",
// "EXCL", "10 %") is 0.
Decimal rateFromText(QStringView text);

inline const char kNoTreatyMessage[] = "No existe ningún tratado con ese país.";

struct TreatyRateOutcome {
  Decimal rate;  // the line's import rate afterwards
  bool treatyFound = false;
  QString message;  // kNoTreatyMessage when no row exists, else empty
};
// Import rate of a quotation line for a treaty country. `treatyTasaTxt` is
// STLC:TASATXT of the row found by STLC:PKFRACCIONPAIS (line, country), or
// nullopt when there is none: the message is due and the rate stays. A rate
// typed by hand (`manualRate`) is kept in every case.
TreatyRateOutcome treatyRateForLine(const std::optional<QString>& treatyTasaTxt, const Decimal& currentRate,
                                    bool manualRate);
// IEPS rate of a quotation line: SIE:TASA of the line's first row by
// SIE:AKFRACCSINPUNTO, or 0 when the line has none.
Decimal iepsRateForLine(const std::optional<Decimal>& iepsTasa);

// ---- Trading-company rates (sComercializadora)

// TASA and TASAFF as shown: "Ex." for 0, else the number in its shortest form.
QString tradingCompanyRateText(const Decimal& rate);

// ---- Treaty grounds (sFundamentosTLC)

inline const char kTipatDof[] = "30/11/18";
inline const char kTipatMark[] = "TIPAT";
// The row carries the TIPAT publication date (DOF, trailing blanks removed).
bool hasTipatDof(QStringView dof);
// FUNDAMENTO2 is exactly "TIPAT".
bool isTipatGround(QStringView fundamento2);

// ---- Quotas (sCupos)

// The country code of a quota: the first three characters of its PAIS.
QString quotaCountryCode(QStringView pais);

// ---- Regulations and NOMs (sRegulaciones, sNoms)

inline const char kNomsAgreement[] = "ACUERDO NOMS";

// The document names of the four document tabs of a regulation or NOM form, in
// tab order; each is looked up in sDocRegulaciones by SDOCREG:AKDOCUMENTO.
struct RegulationDocuments {
  QString agreement;     // tab 1: ACUERDO
  QString second;        // tab 2: COMPLEMENTO for "ACUERDO NOMS", else FORMATONOM
  QString secondTitle;   // "NOM" or "FORMATO"
  QString instructions;  // tab 3: INSTRUCCIONES
  QString criterion;     // tab 4: CRITERIO
};
RegulationDocuments regulationDocuments(const QString& acuerdo, const QString& formatoNom,
                                        const QString& instrucciones, const QString& criterio,
                                        const QString& complemento);

}  // namespace orvek::data::rules
