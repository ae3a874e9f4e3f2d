/*
 * Checks the quotation form's rules as plain functions on text, decimals and records, with no
 * window and no database. Most cases are tables of inputs with the expected result beside them,
 * and the failing row is named through the streamed text. The form checks return nothing when the
 * input passes, or else a title, a message and the field to focus; the fee check returns a message
 * that is empty when it passes. Records are built straight from the dictionary's table
 * definitions.
 */
#include "quotation/quotation_form_rules.h"

#include <gtest/gtest.h>

#include "data/dictionary.h"

using namespace orvek::quotation;
using orvek::data::Decimal;
using orvek::data::Record;
using F = FormCheck::Focus;

namespace {

// Takes text so that a value such as -0.00001 does not pass through a double.
Decimal D(const char* t) { return Decimal::fromStringOr0(QString::fromLatin1(t)); }

// The two checks ask in different orders. With a company but neither currency nor rate, the one
// before lines complains about the rate, the one before saving about the currency. Saving in Pesos
// with rate 0 passes while the foreign total is 0 and is refused once it is 30.
TEST(QuotationFormRules, ChecksBeforeLinesAndSaveInTheirOrder) {
  struct Case {
    const char *empresa, *moneda, *tipoCambio, *totalCa;
    std::optional<FormCheck> lines, save;
  } cases[] = {
      {"", "", "0", "0", FormCheck{"Sistema", "Por favor capture la empresa", F::Empresa},
       FormCheck{"Sistema", "Favor de capturar la empresa.", F::Empresa}},
      {"ACME", "", "0", "0", FormCheck{"Cotizador", "Necesitas capturar el tipo de cambio!", F::TipoCambio},
       FormCheck{"Sistema", "Por favor capture la moneda", F::Moneda}},
      {"ACME", "", "1", "0", FormCheck{"Sistema", "Por favor capture la moneda", F::Moneda},
       FormCheck{"Sistema", "Por favor capture la moneda", F::Moneda}},
      {"ACME", "Pesos", "0", "0",
       FormCheck{"Cotizador", "Necesitas capturar el tipo de cambio!", F::TipoCambio}, std::nullopt},
      {"ACME", "Dolares", "0", "0",
       FormCheck{"Cotizador", "Necesitas capturar el tipo de cambio!", F::TipoCambio},
       FormCheck{"Sistema", "Favor de capturar el tipo de cambio.", F::None}},
      {"ACME", "Pesos", "0", "30",
       FormCheck{"Cotizador", "Necesitas capturar el tipo de cambio!", F::TipoCambio},
       FormCheck{"Sistema", "Favor de capturar el tipo de cambio.", F::TipoCambio}},
      {"ACME", "Euros               ", "20", "30", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        checkBeforeLines(QString::fromLatin1(c.empresa), D(c.tipoCambio), QString::fromLatin1(c.moneda)),
        c.lines)
        << c.empresa << "/" << c.moneda << "/" << c.tipoCambio;
    EXPECT_EQ(checkBeforeSave(QString::fromLatin1(c.empresa), QString::fromLatin1(c.moneda), D(c.tipoCambio),
                              D(c.totalCa)),
              c.save)
        << c.empresa << "/" << c.moneda << "/" << c.tipoCambio << "/" << c.totalCa;
  }
}

TEST(QuotationFormRules, CompanyDefaultsFillExactlyTheirSevenFields) {
  const auto& dict = orvek::data::orvekDictionary();
  Record header(*dict.table("sCotizaciones"));
  // The number and FLETES have to survive the defaults, while MONEDA and HONORARIOS hold values
  // that have to be overwritten.
  header.setValue("NUMCOTIZACION", "X");
  header.setValue("FLETES", "5");
  header.setValue("MONEDA", "Pesos");
  header.setValue("HONORARIOS", "OTRO");
  const Record before = header;
  Record scot(*dict.table("sConfiguracionCotizador"));
  scot.setValue("TASADTA", "8 al millar");
  scot.setValue("TASAIVA", 16);
  scot.setValue("TIPOCAMBIO", "17.5");
  scot.setValue("MONEDA", "Euros");
  scot.setValue("OTROS", "12.5");
  scot.setValue("HONORARIOS", "MEDIO");
  scot.setValue("NOTA", "GENERAL");
  // Set in the company's record but not carried over: GASTOS in the header is still zero at the
  // end.
  scot.setValue("GASTOS", "99");
  applyCompanyDefaults(header, scot);
  QStringList changed;
  // Every default differs from what the header held, otherwise a copied field would not show as
  // changed. The labels come in the order of the dictionary, not in that of the assignments above.
  for (int i = 0; i < header.size(); ++i)
    if (header.at(i) != before.at(i)) changed << header.def().fields[static_cast<size_t>(i)].label;
  EXPECT_EQ(changed,
            QStringList({"MONEDA", "TIPOCAMBIO", "TASAIVA", "TASADTA", "OTROS", "HONORARIOS", "NOTA"}));
  EXPECT_EQ(header.clipped("MONEDA"), "Euros");
  EXPECT_EQ(header.toInt("TASAIVA"), 16);
  EXPECT_EQ(header.decimal("GASTOS"), Decimal());

  // A company without defaults resets the fields instead of keeping those of the company before
  // it: the currency falls back to Dolares, the fee to blank and the rate to zero.
  applyCompanyDefaults(header, std::nullopt);
  EXPECT_EQ(header.clipped("MONEDA"), "Dolares");
  EXPECT_EQ(header.clipped("HONORARIOS"), "");
  EXPECT_EQ(header.decimal("TIPOCAMBIO"), Decimal());
  // Padding is cut from the currency, and Pesos gives Dolares because a foreign account is not
  // kept in pesos.
  EXPECT_EQ(foreignAccountCurrency(u"Euros   "), "Euros");
  EXPECT_EQ(foreignAccountCurrency(u"Pesos"), "Dolares");
}

TEST(QuotationFormRules, IvaChoices) {
  EXPECT_EQ(ivaChoices({}),
            (std::vector<IvaChoice>{{0, "0 %"}, {10, "10 %"}, {11, "11 %"}, {15, "15 %"}, {16, "16 %"}}));
  // Rates from the catalogue replace the built-in five and are not merged with them. "16.00"
  // becomes the whole number 16, and padding is cut from the name.
  EXPECT_EQ(ivaChoices({{"8", "Frontera   "}, {"16.00", "General"}}),
            (std::vector<IvaChoice>{{8, "Frontera"}, {16, "General"}}));
}

TEST(QuotationFormRules, TreatyNamesAndTextRates) {
  EXPECT_EQ(treatyChoices().join(','),
            "General,USA,Canada,Comunidad Europea,Bolivia,Suiza,Chile,Colombia,Costa Rica,Guatemala,Honduras,"
            "Islandia,Israel,Japon");
  // Nicaragua, El Salvador and Uruguay have codes although the list above does not offer them.
  // Names match by exact case, so "usa" has no code, just like General and an unknown name.
  const std::pair<const char*, std::optional<QString>> codes[] = {
      {"General", std::nullopt}, {"USA", "USA"},     {"Comunidad Europea", "EMU"}, {"Nicaragua", "NIC"},
      {"El Salvador", "SLV"},    {"Uruguay", "URY"}, {"usa", std::nullopt},        {"Peru", std::nullopt},
      {"Japon", "JPN"},          {"Suiza", "CHE"}};
  for (const auto& [name, code] : codes) EXPECT_EQ(treatyCode(QString::fromLatin1(name)), code) << name;
  // The rate is the number at the start of the text after leading blanks, and what follows it is
  // dropped: "10%*" gives 10. Text that starts otherwise gives 0, even "AMX (20%+0.36)*" with a 20
  // inside.
  const std::pair<const char*, const char*> rates[] = {
      {"15", "15"},   {"10%*", "10"},  {"20*", "20"}, {"Ex.", "0"}, {"AMX (20%+0.36)*", "0"},
      {"3.5", "3.5"}, {"  7 % ", "7"}, {"", "0"},     {"-", "0"}};
  for (const auto& [text, rate] : rates)
    EXPECT_EQ(rateFromText(QString::fromLatin1(text)).toString(), QString::fromLatin1(rate)) << text;
}

// A negative amount is refused when the type uses it: Fijo passes with a percentage of -5,
// Porcentaje with an amount of -3. The last row shows that a padded type is still recognised.
TEST(QuotationFormRules, FeeChecks) {
  const char* fixed = "Favor de capturar una cantidad fija de honorarios valida.";
  const char* percent = "Favor de capturar un porcentaje de honorarios valido.";
  struct Case {
    const char *tipo, *porcentaje, *cantidad, *message;
  } cases[] = {{"Fijo", "0", "0", ""},
               {"Fijo", "-5", "0", ""},
               {"Fijo", "0", "-0.00001", fixed},
               {"Porcentaje", "0", "-3", ""},
               {"Porcentaje", "-0.01", "0", percent},
               {"Porcentaje          ", "-1", "0", percent}};
  for (const Case& c : cases)
    EXPECT_EQ(feeCheck(QString::fromLatin1(c.tipo), D(c.porcentaje), D(c.cantidad)),
              QString::fromLatin1(c.message))
        << c.tipo << c.porcentaje << c.cantidad;
}

}  // namespace
