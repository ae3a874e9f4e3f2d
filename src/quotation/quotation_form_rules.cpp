/*
 * Keeps the quotation form's decisions apart from its window: what must be filled in before lines
 * are added or the quotation is saved, which defaults a company brings, and how choice lists and
 * typed rates are read. The functions keep no state and return values for the form to act on; only
 * applyCompanyDefaults changes its argument. A check returns the first problem found, or nullopt
 * when the form may go on.
 */
#include "quotation/quotation_form_rules.h"

#include <array>

#include "data/rules/quotation_rules.h"
#include "data/schema/quotation_fields.h"

namespace orvek::quotation {

using namespace data::fields;

namespace {

const QString kSistema = QStringLiteral("Sistema");

// Returns a view into the caller's text, not a copy, so that text must outlive the result.
QStringView rtrim(QStringView s) {
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

bool blank(QStringView s) { return rtrim(s).isEmpty(); }

struct Treaty {
  const char* name;
  const char* code;
  // False keeps a country out of the choice list while its name can still be turned into a code.
  bool offered;
};
// The order here is the order of the choice list. Entries that are not offered still serve
// treatyCode, so a quotation holding "Uruguay" resolves to "URY".
constexpr std::array<Treaty, 17> kTreaties = {{
    {"USA", "USA", true},
    {"Canada", "CAN", true},
    {"Comunidad Europea", "EMU", true},
    {"Bolivia", "BOL", true},
    {"Suiza", "CHE", true},
    {"Chile", "CHL", true},
    {"Colombia", "COL", true},
    {"Costa Rica", "CRI", true},
    {"Guatemala", "GTM", true},
    {"Honduras", "HND", true},
    {"Islandia", "ISL", true},
    {"El Salvador", "SLV", false},
    {"Israel", "ISR", true},
    {"Japon", "JPN", true},
    {"Nicaragua", "NIC", false},
    {"Noruega", "NOR", false},
    {"Uruguay", "URY", false},
}};

}  // namespace

// Stricter than checkBeforeSave: a rate of 0 is refused here even for pesos.
std::optional<FormCheck> checkBeforeLines(QStringView empresa, const data::Decimal& tipoCambio,
                                          QStringView moneda) {
  using F = FormCheck::Focus;
  if (blank(empresa)) return FormCheck{kSistema, QStringLiteral("Por favor capture la empresa"), F::Empresa};
  if (tipoCambio.isZero())
    return FormCheck{QStringLiteral("Cotizador"), QStringLiteral("Necesitas capturar el tipo de cambio!"),
                     F::TipoCambio};
  if (blank(moneda)) return FormCheck{kSistema, QStringLiteral("Por favor capture la moneda"), F::Moneda};
  return std::nullopt;
}

std::optional<FormCheck> checkBeforeSave(QStringView empresa, QStringView moneda,
                                         const data::Decimal& tipoCambio, const data::Decimal& totalCa) {
  using F = FormCheck::Focus;
  if (blank(empresa)) return FormCheck{kSistema, QStringLiteral("Favor de capturar la empresa."), F::Empresa};
  if (blank(moneda)) return FormCheck{kSistema, QStringLiteral("Por favor capture la moneda"), F::Moneda};
  const QString rate = QStringLiteral("Favor de capturar el tipo de cambio.");
  // Pesos need no rate of their own, so only other currencies are stopped here.
  if (rtrim(moneda) != QLatin1String("Pesos") && tipoCambio.isZero())
    return FormCheck{kSistema, rate, F::None};
  // Reached with a rate of 0 only for pesos: a foreign account still has to be converted, so its
  // total requires a rate.
  if (!totalCa.isZero() && tipoCambio.isZero()) return FormCheck{kSistema, rate, F::TipoCambio};
  return std::nullopt;
}

QString saveBeforeLinesQuestion() {
  return QString::fromUtf8("Debe guardar la cotización antes de agregar partidas, desea guardar ahora?");
}

// Without defaults each copied field is set to a null value, so nothing from a previously chosen
// company remains.
void applyCompanyDefaults(data::Record& header, const std::optional<data::Record>& defaults) {
  auto copy = [&](data::FieldName to, data::FieldName from) {
    header.setValue(to, defaults ? defaults->value(from) : QVariant());
  };
  copy(Cotizaciones::TASADTA, ConfiguracionCotizador::TASADTA);
  copy(Cotizaciones::TASAIVA, ConfiguracionCotizador::TASAIVA);
  copy(Cotizaciones::TIPOCAMBIO, ConfiguracionCotizador::TIPOCAMBIO);
  copy(Cotizaciones::OTROS, ConfiguracionCotizador::OTROS);
  copy(Cotizaciones::HONORARIOS, ConfiguracionCotizador::HONORARIOS);
  copy(Cotizaciones::NOTA, ConfiguracionCotizador::NOTA);
  // The currency is not simply copied: defaultCurrency decides it, and receives an empty text when
  // there are no defaults.
  header.setValue(
      Cotizaciones::MONEDA,
      data::rules::defaultCurrency(defaults ? defaults->text(ConfiguracionCotizador::MONEDA) : QString()));
}

// Everything except euros gives dollars, pesos and a blank currency included.
QString foreignAccountCurrency(QStringView moneda) {
  return rtrim(moneda) == QLatin1String("Euros") ? QStringLiteral("Euros") : QStringLiteral("Dolares");
}

std::vector<IvaChoice> ivaChoices(const std::vector<QStringList>& rows) {
  std::vector<IvaChoice> choices;
  for (const QStringList& row : rows) {
    bool ok = false;
    int value = row.value(0).trimmed().toInt(&ok);
    // A text such as "16.00" is not an integer to toInt, so it is read as a decimal and gives 16;
    // unreadable text gives 0.
    if (!ok) value = static_cast<int>(data::Decimal::fromStringOr0(row.value(0).trimmed()).toInt());
    QString label = row.value(1);
    while (!label.isEmpty() && label.back().isSpace()) label.chop(1);
    // The label is cut to its first 29 characters; the value is unaffected.
    choices.push_back({value, label.left(29)});
  }
  // With no rows the list would be empty, so a built-in set of rates is offered.
  if (choices.empty())
    choices = {{0, QStringLiteral("0 %")},
               {10, QStringLiteral("10 %")},
               {11, QStringLiteral("11 %")},
               {15, QStringLiteral("15 %")},
               {16, QStringLiteral("16 %")}};
  return choices;
}

QStringList treatyChoices() {
  // The general entry comes first, ahead of the countries.
  QStringList names{QString::fromLatin1(kGeneral)};
  for (const Treaty& t : kTreaties)
    if (t.offered) names << QString::fromLatin1(t.name);
  return names;
}

std::optional<QString> treatyCode(QStringView name) {
  // The match is exact: "Japon" gives "JPN", while "japon" or a name with trailing blanks gives
  // nullopt.
  for (const Treaty& t : kTreaties)
    if (name == QLatin1String(t.name)) return QString::fromLatin1(t.code);
  return std::nullopt;
}

data::Decimal rateFromText(QStringView text) {
  QStringView s = text.trimmed();
  while (!s.isEmpty() && (s.back() == u'%' || s.back() == u'*')) s.chop(1);
  // Trimmed again for the blank between number and sign: "16 %" becomes "16 " and then "16".
  s = s.trimmed();
  if (s.isEmpty()) return {};
  // Text that is not a number gives 0, the same as an empty entry.
  return data::Decimal::fromString(s).value_or(data::Decimal());
}

// Returns the message to show, or an empty text when the fee is acceptable. Only the value that
// the type uses is checked, and 0 passes.
QString feeCheck(QStringView tipo, const data::Decimal& porcentaje, const data::Decimal& cantidad) {
  const QStringView t = rtrim(tipo);
  if (t == QLatin1String("Fijo") && cantidad.isNegative())
    return QStringLiteral("Favor de capturar una cantidad fija de honorarios valida.");
  if (t == QLatin1String("Porcentaje") && porcentaje.isNegative())
    return QStringLiteral("Favor de capturar un porcentaje de honorarios valido.");
  return {};
}

}  // namespace orvek::quotation
