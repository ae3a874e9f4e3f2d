#include "quotation/quotation_calc.h"

#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace orvek::quotation;
using orvek::data::Decimal;

namespace {

Decimal D(const char* text) {
  auto d = Decimal::fromString(std::string_view(text));
  if (!d) throw std::invalid_argument(text);
  return *d;
}

std::string S(const Decimal& d, int places) { return d.toString(places).toStdString(); }

QuotationLine line(const char* valor, const char* tasaImpo, const char* dta = "",
                   const char* especifico = "0", const char* ieps = "0") {
  static int partida = 0;
  QuotationLine l;
  l.partida = ++partida;
  l.valorMercancia = D(valor);
  l.tasaImpo = D(tasaImpo);
  l.especifico = D(especifico);
  l.tasaIeps = D(ieps);
  l.tasaDta = QString::fromLatin1(dta);
  return l;
}

// sTasasDTA of the tests: a factor of 8 per thousand, one of 1.76, a fixed 408.
const DtaLookup kRates = [](const QString& key) -> std::optional<DtaRate> {
  static const std::map<QString, DtaRate> rates = {{"8 al millar", {D("0.008"), false}},
                                                   {"1.76 al millar", {D("0.00176"), false}},
                                                   {"Cuota Fija", {D("408"), true}}};
  const auto it = rates.find(key);
  return it == rates.end() ? std::nullopt : std::optional<DtaRate>(it->second);
};

Decimal sumOf(const std::vector<QuotationLine>& lines) {
  Decimal s;
  for (const QuotationLine& l : lines) s += l.valorMercancia;
  return s;
}

QuotationTotals calc(const QuotationInputs& in, const std::vector<QuotationLine>& lines,
                     const std::optional<Fee>& fee = std::nullopt) {
  auto r = recalcularCotizacion(in, lines, sumOf(lines), kRates, fee);
  if (!r) throw std::runtime_error(r.error().text().toStdString());
  return *r;
}

const Fee kHalfPercent{"Porcentaje", D("0.50"), D("0")};

TEST(RecalcularCotizacion, PesosQuotationToTheLastDigit) {
  QuotationInputs in;
  in.moneda = "Pesos               ";
  in.tipoCambio = D("1");
  in.fletes = D("100");
  in.incrementables = D("50");
  in.prevalidacion = D("290");
  in.bodega = D("10");
  in.fletesCa = D("20");
  in.serviciosComplementarios = D("100");
  in.gastos = D("50");
  in.fleteAa = D("20");
  in.tasaIva = 16;
  in.tasaIvaAa = 16;
  const auto t = calc(in, {line("1000", "10", "8 al millar"), line("2000", "15", "Cuota Fija", "2.5", "8")},
                      kHalfPercent);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_EQ(S(t.lines[0].incrementableUnitario, 4), "0.0500");
  EXPECT_EQ(S(t.lines[0].valorAduanaPartida, 4), "1050.0000");
  EXPECT_EQ(S(t.lines[1].valorAduanaPartida, 4), "2100.0000");
  EXPECT_EQ(S(t.valorMercancia, 4), "3000.0000");
  EXPECT_EQ(S(t.totalMercancia, 4), "3150.0000");
  EXPECT_EQ(S(t.locTotalImpo, 5), "3150.00000");
  EXPECT_EQ(S(t.igie, 4), "422.5000");
  EXPECT_EQ(S(t.ieps, 4), "168.0000");
  EXPECT_EQ(S(t.dta, 4), "416.0000");
  EXPECT_EQ(S(t.iva, 4), "638.1600");
  EXPECT_EQ(S(t.totalImpo, 4), "1934.6600");
  EXPECT_EQ(S(t.totalCa, 4), "30.0000");
  EXPECT_EQ(S(t.locCuentaExtranjera, 5), "30.00000");
  EXPECT_EQ(S(t.totalHonorarios, 4), "15.7500");
  EXPECT_EQ(S(t.ivaAa, 4), "29.7200");
  EXPECT_EQ(S(t.contribuiciones, 4), "215.4700");
  EXPECT_EQ(S(t.total, 4), "2180.1300");
  EXPECT_FALSE(t.exchangeRateMissing);
}

TEST(RecalcularCotizacion, DollarQuotationToTheLastDigit) {
  QuotationInputs in;
  in.moneda = "Dolares";
  in.tipoCambio = D("17.1234");
  in.fletes = D("100");
  in.bodega = D("12.5");
  in.aplicarCambioComercial = true;
  in.tCambioExtranjero = D("17.5");
  in.tasaIva = 16;
  in.tasaIvaAa = 16;
  const auto t = calc(in, {line("300", "7", "8 al millar", "1.2345", "3")}, kHalfPercent);
  EXPECT_EQ(S(t.lines[0].incrementableUnitario, 4), "0.3333");
  EXPECT_EQ(S(t.lines[0].valorAduanaPartida, 4), "399.9900");
  EXPECT_EQ(S(t.locTotalImpo, 5), "6849.18877");
  EXPECT_EQ(S(t.igie, 4), "500.5820");
  EXPECT_EQ(S(t.ieps, 4), "205.4757");
  EXPECT_EQ(S(t.dta, 4), "41.0960");
  EXPECT_EQ(S(t.iva, 4), "1182.5387");
  EXPECT_EQ(S(t.locCuentaExtranjera, 5), "218.75000");
  EXPECT_EQ(S(t.locExtranjeroPesos, 4), "218.7500");
  EXPECT_EQ(S(t.totalHonorarios, 4), "34.2468");
  EXPECT_EQ(S(t.ivaAa, 4), "5.4795");
  EXPECT_EQ(S(t.total, 4), "2188.1687");
}

// Each value rounded once from its exact value; the broker's IVA from the
// double's 15 significant digits.
TEST(RecalcularCotizacion, EachValueIsRoundedOnce) {
  QuotationInputs pesos;
  pesos.moneda = "Pesos";
  QuotationInputs dolares;
  dolares.moneda = "Dolares";
  dolares.tipoCambio = D("17.1234");

  EXPECT_EQ(S(calc(pesos, {line("1169.9999", "10.0003")}).igie, 4), "117.0030");
  EXPECT_EQ(S(calc(dolares, {line("338.1371", "0", "1.76 al millar")}).dta, 4), "10.1900");
  EXPECT_EQ(S(calc(dolares, {line("105.6221", "7", "", "1.2345")}).igie, 4), "147.7410");
  // The accumulator is rounded at each addition: 0.0370 + 0.037035.
  EXPECT_EQ(S(calc(pesos, {line("1.2345", "0", "", "0", "3"), line("1.2345", "0", "", "0", "3")}).ieps, 4),
            "0.0740");

  QuotationInputs fixed = pesos;
  fixed.tasaIvaAa = 50;
  const auto t = calc(fixed, {}, Fee{"Fijo", D("0"), D("1.0005")});
  EXPECT_EQ(S(t.totalHonorarios, 4), "1.0005");
  EXPECT_EQ(S(t.ivaAa, 4), "0.5003");
  EXPECT_EQ(S(t.contribuiciones, 4), "1.5008");
}

TEST(RecalcularCotizacion, QuotationWithoutLines) {
  QuotationInputs in;
  in.moneda = "Pesos";
  in.tipoCambio = D("1");
  in.fletes = D("100");
  in.otros = D("12.5");
  in.prevalidacion = D("290");
  in.tasaIva = 16;
  in.tasaIvaAa = 16;
  in.gastos = D("100");
  in.totalHonorarios = D("99");  // replaced by the percentage fee
  const auto t = calc(in, {}, kHalfPercent);
  for (const Decimal& zero : {t.valorMercancia, t.locTotalImpo, t.igie, t.ieps, t.dta, t.iva})
    EXPECT_TRUE(zero.isZero());
  EXPECT_EQ(S(t.totalImpo, 4), "302.5000");
  EXPECT_EQ(S(t.totalHonorarios, 4), "0.5000");  // 0.50 % of the freight
  EXPECT_EQ(S(t.ivaAa, 4), "16.0800");
  EXPECT_EQ(S(t.total, 4), "419.0800");
}

TEST(RecalcularCotizacion, FreightSharedOverTheLines) {
  QuotationInputs in;
  in.moneda = "Pesos";
  in.fletes = D("100");
  const auto three = calc(in, {line("100", "7"), line("100", "7"), line("100", "7")});
  for (const ComputedLine& l : three.lines) {
    EXPECT_EQ(S(l.incrementableUnitario, 4), "0.3333");
    EXPECT_EQ(S(l.valorAduanaPartida, 4), "133.3300");
  }
  EXPECT_EQ(S(three.igie, 4), "27.9990");  // 9.333 three times, each rounded to 3 places

  // Negative freight: the stored share and customs value stay and are used.
  in.incrementables = D("-150");
  QuotationLine stored = line("300", "10");
  stored.incrementableUnitario = D("0.25");
  stored.valorAduanaPartida = D("375");
  const auto kept = calc(in, {stored});
  EXPECT_EQ(S(kept.lines[0].incrementableUnitario, 4), "0.2500");
  EXPECT_EQ(S(kept.lines[0].valorAduanaPartida, 4), "375.0000");
  EXPECT_EQ(S(kept.igie, 4), "37.5000");
  EXPECT_EQ(S(kept.totalMercancia, 4), "250.0000");

  // Freight without goods value: no share, customs value = goods value.
  in.incrementables = D("0");
  const auto none = calc(in, {line("0", "10"), line("0", "5")});
  for (const ComputedLine& l : none.lines) {
    EXPECT_TRUE(l.incrementableUnitario.isZero());
    EXPECT_TRUE(l.valorAduanaPartida.isZero());
  }
  // No freight: share 0 whatever was stored.
  in.fletes = D("0");
  QuotationLine old = line("80", "0");
  old.incrementableUnitario = D("0.5");
  old.valorAduanaPartida = D("120");
  const auto plain = calc(in, {old});
  EXPECT_TRUE(plain.lines[0].incrementableUnitario.isZero());
  EXPECT_EQ(S(plain.lines[0].valorAduanaPartida, 4), "80.0000");
}

TEST(RecalcularCotizacion, CurrenciesAndRates) {
  QuotationInputs dollars;
  dollars.moneda = "Dolares";
  dollars.tipoCambio = D("20.0");
  const auto t = calc(dollars, {line("1000", "10", "", "5")});
  EXPECT_EQ(S(t.locTotalImpo, 5), "20000.00000");
  EXPECT_EQ(S(t.igie, 4), "2100.0000");

  // A fixed DTA is added once per line and never converted; a percentage
  // DTA takes the goods value, not the customs value.
  dollars.fletes = D("500");
  const auto dta = calc(dollars, {line("1000", "0", "Cuota Fija"), line("1000", "0", "Cuota Fija"),
                                  line("500", "0", "8 al millar"), line("1", "0", "sin tasa")});
  EXPECT_EQ(S(dta.dta, 4), "896.0000");  // 408 + 408 + 500 x 20 x 0.008

  // Euros behave like dollars, the percentage fee included.
  QuotationInputs euros = dollars;
  euros.moneda = "Euros";
  euros.fletes = D("0");
  const auto e = calc(euros, {line("1000", "10")}, kHalfPercent);
  EXPECT_EQ(S(e.locTotalImpo, 5), "20000.00000");
  EXPECT_EQ(S(e.totalHonorarios, 4), "100.0000");
  // Any other currency is pesos for the lines and keeps the fee amount.
  for (const char* other : {"", "Pesos", "Yenes"}) {
    QuotationInputs o = euros;
    o.moneda = other;
    o.totalHonorarios = D("7");
    const auto r = calc(o, {line("1000", "10")}, kHalfPercent);
    EXPECT_EQ(S(r.locTotalImpo, 5), "1000.00000") << other;
    EXPECT_EQ(S(r.totalHonorarios, 4), QLatin1String(other) == "Pesos" ? "5.0000" : "7.0000") << other;
    EXPECT_EQ(r.exchangeRateMissing, false) << other;
  }
  QuotationInputs missing = euros;
  missing.tipoCambio = D("0");
  EXPECT_TRUE(calc(missing, {}).exchangeRateMissing);
  missing.moneda = "Yenes";
  EXPECT_TRUE(calc(missing, {}).exchangeRateMissing);

  // IVA: rate 0 gives 0, the IEPS never enters the base.
  QuotationInputs pesos;
  pesos.moneda = "Pesos";
  pesos.tasaIva = 0;
  EXPECT_TRUE(calc(pesos, {line("1000", "10", "", "0", "50")}).iva.isZero());
  pesos.tasaIva = 10;
  EXPECT_EQ(S(calc(pesos, {line("1000", "10", "", "0", "50")}).iva, 4), "110.0000");
  pesos.tasaIva = -16;
  EXPECT_TRUE(calc(pesos, {line("1000", "10")}).iva.isZero());
}

TEST(RecalcularCotizacion, ForeignAccountAndFees) {
  QuotationInputs in;
  in.moneda = "Pesos";
  in.bodega = D("10");
  in.otrosCa = D("5");
  in.tipoCambio = D("0");
  EXPECT_TRUE(calc(in, {}).locCuentaExtranjera.isZero());
  in.tipoCambio = D("18.5");
  EXPECT_EQ(S(calc(in, {}).locCuentaExtranjera, 5), "277.50000");
  in.aplicarCambioComercial = true;  // without a commercial rate: the exchange rate
  EXPECT_EQ(S(calc(in, {}).locCuentaExtranjera, 5), "277.50000");
  in.tCambioExtranjero = D("19.12345");
  EXPECT_EQ(S(calc(in, {}).locCuentaExtranjera, 5), "286.85175");
  EXPECT_EQ(S(calc(in, {}).locExtranjeroPesos, 4), "286.8518");

  in.totalHonorarios = D("42");
  EXPECT_EQ(S(calc(in, {}, Fee{"Fijo", D("50"), D("0")}).totalHonorarios, 4), "0.0000");  // fixed 0
  EXPECT_EQ(S(calc(in, {}, Fee{"Otro", D("50"), D("9")}).totalHonorarios, 4), "42.0000");
  EXPECT_EQ(S(calc(in, {}, std::nullopt).totalHonorarios, 4), "42.0000");
  EXPECT_EQ(S(calc(in, {}, Fee{"Fijo                ", D("0"), D("12.34567")}).totalHonorarios, 4),
            "12.3457");
}

// A value the entries accept that no column can hold is an error, never an end of the program.
TEST(RecalcularCotizacion, ValuesBeyondTheColumnsAreRefused) {
  QuotationInputs in;
  in.moneda = "Dolares";
  in.tipoCambio = D("999999999.9999");
  in.fletes = D("999999999.9999");
  in.tasaIva = 2147483647;
  in.tasaIvaAa = 2147483647;
  const std::vector<QuotationLine> lines = {
      line("0.0001", "999999999.9999", "Cuota Fija", "999999999.9999", "999999999.9999")};
  const auto r = recalcularCotizacion(in, lines, D("0.0001"), kRates, kHalfPercent);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().text().contains(QStringLiteral("Incrementable unitario de la partida")))
      << r.error().text().toStdString();

  QuotationInputs wide;
  wide.moneda = "Pesos";
  wide.otros = D("999999999.9999");
  wide.prevalidacion = D("1");
  const auto total = recalcularCotizacion(wide, {}, Decimal(), kRates, std::nullopt);
  ASSERT_FALSE(total.ok());
  EXPECT_TRUE(total.error().text().contains(QStringLiteral("«Total Impuestos»")));
}

}  // namespace
