#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

#include "data/decimal.h"
#include "data/record.h"

// What the quotation form and its line form decide without a table: the checks
// they make in order, the company defaults, the IVA choice list, the treaty
// countries and the text rates of the tariff tables, and the fee form's checks.
namespace orvek::quotation {

// A check that refused: the message box's title and text, and the entry that
// gets the focus.
struct FormCheck {
  enum class Focus { None, Empresa, Moneda, TipoCambio };
  QString title;
  QString text;
  Focus focus = Focus::None;
  bool operator==(const FormCheck&) const = default;
};

// Before the line form opens from the list: company, exchange rate (0 refuses
// whatever the currency, pesos included), currency; nullopt when all pass.
std::optional<FormCheck> checkBeforeLines(QStringView empresa, const data::Decimal& tipoCambio,
                                          QStringView moneda);

// "&Aceptar" of the quotation form: company, currency, the exchange rate of a
// foreign currency, the exchange rate of a foreign account; nullopt when all pass.
std::optional<FormCheck> checkBeforeSave(QStringView empresa, QStringView moneda,
                                         const data::Decimal& tipoCambio, const data::Decimal& totalCa);

// The question before the first line is added to a quotation not yet stored.
QString saveBeforeLinesQuestion();

// Copies a company's quotation defaults (its sConfiguracionCotizador row, or
// nullopt when it has none) into the seven fields of the header: DTA rate, IVA
// rate, exchange rate, currency (a blank one becomes "Dolares"), other charges,
// fee key and note key. Nothing else of the header changes.
void applyCompanyDefaults(data::Record& header, const std::optional<data::Record>& defaults);

// The label of the foreign account's currency: "Euros" for a quotation in euros,
// "Dolares" otherwise.
QString foreignAccountCurrency(QStringView moneda);

// One entry of the IVA drop-downs.
struct IvaChoice {
  int value = 0;
  QString label;
  bool operator==(const IvaChoice&) const = default;
};
// The entries of the rows of the IVA rate statement (value, label); the five
// entries 0, 10, 11, 15 and 16 when there are none.
std::vector<IvaChoice> ivaChoices(const std::vector<QStringList>& rows);

// The treaty country names of "Tipo Tasa:" and the codes of sTLCS.
inline constexpr char kGeneral[] = "General";
// The fourteen names the drop-down offers, in its order.
QStringList treatyChoices();
// The country code of a treaty name (compared exactly); nullopt for "General"
// and for a name not in the table.
std::optional<QString> treatyCode(QStringView name);

// A rate kept as text in the tariff tables ("15", "10%*", "3.5", "Ex.",
// "AMX (20%+0.36)*"): a number, which may carry "%" and "*" marks after it,
// gives that number; any other text gives 0.
data::Decimal rateFromText(QStringView text);

// The fee form's check before saving: the message, or empty when the fee may
// be stored. A negative amount of a "Fijo" fee or a negative percentage of a
// "Porcentaje" fee is refused; zero passes.
QString feeCheck(QStringView tipo, const data::Decimal& porcentaje, const data::Decimal& cantidad);

}  // namespace orvek::quotation
