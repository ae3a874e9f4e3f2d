/*
 * Computes a quotation in one pass: the goods value and freight first, then each line's customs
 * value and taxes, then the header totals built on those sums. Each amount goes through one Store
 * object, which rounds it and remembers the first value that does not fit. The computation then
 * runs on with zeros, and the failure is tested once at the end, so totals are returned only when
 * everything fitted. The order matters, because later totals read the already rounded fields of
 * earlier ones.
 */
#include "quotation/quotation_calc.h"

#include "data/dictionary.h"
#include "data/exact_decimal.h"
#include "data/schema/quotation_fields.h"
#include "platform/clip.h"

namespace orvek::quotation {

using data::Decimal;
using data::ExactDecimal;
using namespace data::fields;

namespace {

// Integer digits of a decimal column of the dictionary.
int integerDigits(const char* table, data::FieldName field) {
  // The table and the field must exist in the dictionary, as both results are dereferenced
  // directly.
  const data::FieldDef* f = data::orvekDictionary().table(QString::fromLatin1(table))->field(field);
  return f->size - f->places;
}

// Stores exact values into fields of given places, remembering the first that
// does not fit.
class Store {
 public:
  // `digits` < 0: only the decimal type's own range.
  Decimal operator()(const ExactDecimal& value, int places, const QString& caption, int digits = -1) {
    // The limit is tested after rounding, because rounding can add a digit: with 2 integer digits
    // and 4 places, 99.99996 becomes 100.0000 and is refused.
    const std::optional<Decimal> d = value.rounded(places);
    if (d && (digits < 0 || d->abs() < limit(digits))) return *d;
    fail(caption);
    // Zero lets the caller's arithmetic go on; the result is discarded later because failed()
    // stays true.
    return Decimal();
  }
  void fail(const QString& caption) {
    // Later failures are often consequences of the first, so its caption is the one kept for the
    // message.
    if (failed_) return;
    failed_ = true;
    caption_ = caption;
  }
  bool failed() const { return failed_; }
  const QString& caption() const { return caption_; }

 private:
  // Ten to the power of `digits`, an exclusive bound: 3 digits give 1000, so 999.9999 fits and
  // 1000 does not.
  static Decimal limit(int digits) {
    Decimal l(1);
    for (int i = 0; i < digits; ++i) l = l * Decimal(10);
    return l;
  }
  bool failed_ = false;
  QString caption_;
};

QString tr8(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

bool isForeignCurrency(QStringView moneda) {
  // The names are compared exactly, case included, once the blanks at the end are gone.
  const QStringView m = platform::withoutTrailingBlanks(moneda);
  return m == QLatin1String(kDolares) || m == QLatin1String(kEuros);
}

QString exchangeRateMissingText() { return QStringLiteral("Favor de capturar el tipo de cambio."); }

Decimal foreignAccountRate(bool aplicarCambioComercial, const Decimal& tCambioExtranjero,
                           const Decimal& tipoCambio) {
  // A commercial rate of 0 counts as not captured, so the quotation's own rate applies even with
  // the flag set.
  return aplicarCambioComercial && !tCambioExtranjero.isZero() ? tCambioExtranjero : tipoCambio;
}

std::optional<Decimal> foreignAccountInPesos(const Decimal& totalCa, bool aplicarCambioComercial,
                                             const Decimal& tCambioExtranjero, const Decimal& tipoCambio) {
  // The same product and the same 5 places as LOC:CUENTAEXTRANJERA in recalcularCotizacion; change
  // both together or the summary and the total will differ.
  return (ExactDecimal(totalCa) * foreignAccountRate(aplicarCambioComercial, tCambioExtranjero, tipoCambio))
      .rounded(5);
}

Result<QuotationTotals> recalcularCotizacion(const QuotationInputs& in,
                                             const std::vector<QuotationLine>& lines,
                                             const Decimal& valorMercancia, const DtaLookup& dtaOf,
                                             const std::optional<Fee>& fee) {
  // The limits are read from the dictionary on the first call and kept. The IGIE column stands for
  // all header amounts, which relies on their having the same number of integer digits.
  static const int kHeader = integerDigits("sCotizaciones", Cotizaciones::IGIE);
  static const int kShare = integerDigits("sCotizacionPartida", CotizacionPartida::INCREMENTABLEUNITARIO);
  static const int kCustoms = integerDigits("sCotizacionPartida", CotizacionPartida::VALORADUANAPARTIDA);
  Store store;
  QuotationTotals t;
  const QString moneda = platform::clipped(in.moneda);
  const bool foreign = isForeignCurrency(moneda);
  // Wider than `foreign`: a non-blank currency other than pesos raises the notice when the rate is
  // 0, even one that is neither dollars nor euros.
  t.exchangeRateMissing = !moneda.isEmpty() && moneda != QLatin1String(kPesos) && in.tipoCambio.isZero();

  t.valorMercancia = store(valorMercancia, 4, tr8("Valor de la Mercancia"), kHeader);
  // Pesos amounts use a factor of 1, so the formulas below need no separate case for them.
  const ExactDecimal tc = foreign ? ExactDecimal(in.tipoCambio) : ExactDecimal(1);
  const Decimal freight =
      store(ExactDecimal(in.fletes) + in.incrementables, 4, tr8("Fletes e Incrementables"));
  for (const QuotationLine& line : lines) {
    // Starts from the stored values, which stay as they are when freight is negative, since
    // neither branch below then applies.
    ComputedLine out{line.partida, line.incrementableUnitario, line.valorAduanaPartida};
    const QString n = QString::number(line.partida);
    if (freight.isZero()) {
      out.incrementableUnitario = Decimal();
      out.valorAduanaPartida = line.valorMercancia;
    } else if (!freight.isNegative()) {
      // No goods value to share the freight over: no share.
      const Decimal share = t.valorMercancia.isZero() ? Decimal() : *freight.dividedBy(t.valorMercancia, 4);
      // The share is freight per unit of goods value. Freight 50 over goods of 1000 gives 0.0500,
      // and a line worth 200 gets a customs value of 200 + 0.05 * 200 = 210.
      out.incrementableUnitario = store(share, 4, tr8("Incrementable unitario de la partida ") + n, kShare);
      out.valorAduanaPartida = store(
          ExactDecimal(line.valorMercancia) + ExactDecimal(out.incrementableUnitario) * line.valorMercancia,
          4, tr8("Valor Aduana de la partida ") + n, kCustoms);
    }
    t.lines.push_back(out);

    const ExactDecimal va = out.valorAduanaPartida;
    // Customs value in pesos, summed over the lines; the IVA base needs the complete sum.
    t.locTotalImpo = store(ExactDecimal(t.locTotalImpo) + va * tc, 5, tr8("Valor Aduana"));
    // The percentage part is divided by 100 and the specific duty is only converted. With customs
    // value 210, rate 20, 5 percent and a specific duty of 1, this is 210 + 20 = 230. It is
    // rounded to 3 places before it joins the 4-place sum.
    const Decimal lineIgie = store((va * tc * line.tasaImpo).dividedByPowerOfTen(2) + tc * line.especifico, 3,
                                   tr8("IGIE de la partida ") + n);
    t.igie = store(ExactDecimal(t.igie) + lineIgie, 4, tr8("IGIE"), kHeader);
    t.ieps = store(ExactDecimal(t.ieps) + (va * line.tasaIeps * tc).dividedByPowerOfTen(2), 4, tr8("IEPS"),
                   kHeader);
    // An empty lookup function is treated like a key that is not there.
    const std::optional<DtaRate> rate = dtaOf ? dtaOf(line.tasaDta) : std::nullopt;
    if (rate && rate->tasaFija) {
      // A fixed amount is already in pesos, so the exchange rate is not applied.
      t.dta = store(ExactDecimal(t.dta) + rate->valorDta, 4, tr8("DTA"), kHeader);
    } else if (rate) {
      // The factor applies to the goods value, not the customs value, and is not a percentage: 200
      // * 20 * 0.008 = 32.
      const Decimal lineDta =
          store(ExactDecimal(line.valorMercancia) * tc * rate->valorDta, 3, tr8("DTA de la partida ") + n);
      t.dta = store(ExactDecimal(t.dta) + lineDta, 4, tr8("DTA"), kHeader);
    }
  }

  // Stays in the quotation's currency; the percentage fee below converts it when needed.
  t.totalMercancia = store(ExactDecimal(t.valorMercancia) + in.fletes + in.incrementables, 4,
                           tr8("Total Mercancia"), kHeader);
  // The base is customs value, IGIE and DTA, so it must follow the line loop. A rate of 0 or less
  // leaves the IVA at 0.
  if (in.tasaIva > 0)
    t.iva = store(((ExactDecimal(t.igie) + t.dta + t.locTotalImpo) * in.tasaIva).dividedByPowerOfTen(2), 4,
                  tr8("IVA"), kHeader);
  t.totalImpo = store(ExactDecimal(t.iva) + in.otros + t.dta + t.ieps + t.igie + in.prevalidacion, 4,
                      tr8("Total Impuestos"), kHeader);

  t.totalCa = store(ExactDecimal(in.bodega) + in.fletesCa + in.otrosCa, 4, tr8("Total C. A."), kHeader);
  const Decimal rate = foreignAccountRate(in.aplicarCambioComercial, in.tCambioExtranjero, in.tipoCambio);
  t.locCuentaExtranjera = store(ExactDecimal(t.totalCa) * rate, 5, tr8("Cuenta Extranjero"));
  // Rounded from the 5-place value for display; the total below adds the 5-place one.
  t.locExtranjeroPesos = store(t.locCuentaExtranjera, 4, tr8("Cuenta Extranjero"));

  // The captured fee survives when there is no fee row, when its type is neither of the two names,
  // or when a percentage meets an unrecognised currency.
  t.totalHonorarios = in.totalHonorarios;
  if (fee) {
    const QString tipo = platform::clipped(fee->tipo);
    const QString caption = tr8("Trámite Aduanal");
    if (tipo == QLatin1String("Fijo")) {
      t.totalHonorarios = store(fee->cantidad, 4, caption, kHeader);
    } else if (tipo == QLatin1String("Porcentaje")) {
      if (moneda == QLatin1String(kPesos))
        t.totalHonorarios = store((ExactDecimal(t.totalMercancia) * fee->porcentaje).dividedByPowerOfTen(2),
                                  4, caption, kHeader);
      else if (foreign)
        t.totalHonorarios =
            store((ExactDecimal(t.totalMercancia) * in.tipoCambio * fee->porcentaje).dividedByPowerOfTen(2),
                  4, caption, kHeader);
    }
  }

  // The broker's IVA: the sum and the rate as doubles, their product brought
  // back by the program's one rule for floating values.
  const ExactDecimal brokerBase =
      ExactDecimal(t.totalHonorarios) + in.serviciosComplementarios + in.gastos + in.fleteAa + in.validacion;
  // Rounded to 4 places before the conversion to double; a base that does not fit becomes 0 here
  // and is reported below.
  const std::optional<Decimal> base = brokerBase.rounded(4);
  const double product =
      (base ? base->toString().toDouble() : 0.0) * (static_cast<double>(in.tasaIvaAa) / 100.0);
  const QString ivaAaCaption = tr8("IVA de la Agencia Aduanal");
  if (const std::optional<Decimal> ivaAa = Decimal::fromDouble(product, 4); base && ivaAa)
    t.ivaAa = store(*ivaAa, 4, ivaAaCaption, kHeader);
  else
    store.fail(ivaAaCaption);
  t.contribuiciones = store(brokerBase + t.ivaAa, 4, tr8("Total Agencia A."), kHeader);
  t.total = store(ExactDecimal(t.totalImpo) + t.locCuentaExtranjera + t.contribuiciones +
                      in.comercializadora + in.cuentaTerceros,
                  4, tr8("TOTAL"), kHeader);

  if (store.failed())
    return Error{tr8("El cálculo de la cotización da un valor demasiado grande en «") + store.caption() +
                     tr8("». Revise los importes y tasas capturados."),
                 {}};
  return t;
}

}  // namespace orvek::quotation
