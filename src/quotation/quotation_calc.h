#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

#include "data/decimal.h"
#include "platform/result.h"

// RecalcularCotizacion without tables: the taxes, the broker's account and the
// totals of a quotation computed from its header's typed values, its lines and
// the DTA and fee rates. The quotation form runs it through the adapter of
// quotation_recalc.h, which reads the lines and rates and writes the results.
//
// Every amount is exact until it is stored: each value is rounded once, half
// away from zero, to the places of the field or working value that holds it
// (an accumulator at every addition). The broker's IVA is the one product
// made in binary floating point.
namespace orvek::quotation {

inline constexpr char kPesos[] = "Pesos";
inline constexpr char kDolares[] = "Dolares";
inline constexpr char kEuros[] = "Euros";

// "Dolares" or "Euros" exactly (trailing blanks of the char field ignored):
// the lines' amounts are converted to pesos by the exchange rate.
bool isForeignCurrency(QStringView moneda);

// The typed values of a quotation header (SCTS:...), in the quotation's
// currency unless said otherwise.
struct QuotationInputs {
  QString moneda;
  data::Decimal tipoCambio;
  data::Decimal fletes;
  data::Decimal incrementables;
  data::Decimal otros;          // pesos
  data::Decimal prevalidacion;  // pesos
  data::Decimal bodega;         // foreign account
  data::Decimal fletesCa;
  data::Decimal otrosCa;
  bool aplicarCambioComercial = false;
  data::Decimal tCambioExtranjero;
  data::Decimal totalHonorarios;  // kept unless the fee sets it
  data::Decimal serviciosComplementarios;
  data::Decimal gastos;
  data::Decimal fleteAa;
  data::Decimal validacion;
  int tasaIva = 0;    // percent
  int tasaIvaAa = 0;  // percent
  data::Decimal comercializadora;
  data::Decimal cuentaTerceros;
};

// One line of sCotizacionPartida as the computation reads it.
struct QuotationLine {
  int partida = 0;
  data::Decimal valorMercancia;
  data::Decimal incrementableUnitario;  // as stored (kept when freight is negative)
  data::Decimal valorAduanaPartida;     // as stored
  data::Decimal tasaImpo;               // percent
  data::Decimal especifico;
  data::Decimal tasaIeps;  // percent
  QString tasaDta;         // key of sTasasDTA
};

// A row of sTasasDTA: a factor of the goods value or, when fixed, an amount
// in pesos per line.
struct DtaRate {
  data::Decimal valorDta;
  bool tasaFija = false;
};
// The rate of a key; nullopt for a key that is not there (the line adds no DTA).
using DtaLookup = std::function<std::optional<DtaRate>(const QString& tasaDta)>;

// A row of sHonorarios.
struct Fee {
  QString tipo;  // "Fijo", "Porcentaje"
  data::Decimal porcentaje;
  data::Decimal cantidad;
};

// What the computation writes: the line's two fields.
struct ComputedLine {
  int partida = 0;
  data::Decimal incrementableUnitario;  // 4 places
  data::Decimal valorAduanaPartida;     // 4 places
};

struct QuotationTotals {
  // Header fields (SCTS:...), 4 places.
  data::Decimal valorMercancia;
  data::Decimal totalMercancia;
  data::Decimal igie;
  data::Decimal ieps;
  data::Decimal dta;
  data::Decimal iva;
  data::Decimal totalImpo;
  data::Decimal totalCa;
  data::Decimal totalHonorarios;
  data::Decimal ivaAa;
  data::Decimal contribuiciones;
  data::Decimal total;
  // The form's working values: LOC:TOTALIMPO (customs value in pesos, 5 places),
  // LOC:CUENTAEXTRANJERA (5 places) and LOC:EXTRANJEROPESOS (4 places).
  data::Decimal locTotalImpo;
  data::Decimal locCuentaExtranjera;
  data::Decimal locExtranjeroPesos;
  std::vector<ComputedLine> lines;  // in the order given
  // A foreign currency without exchange rate: the form says
  // "Favor de capturar el tipo de cambio." (the computation goes on with 0).
  bool exchangeRateMissing = false;
};

// The text of that notice.
QString exchangeRateMissingText();

// The rate of the foreign account: the commercial rate when it is applied and
// not 0, else the quotation's exchange rate.
data::Decimal foreignAccountRate(bool aplicarCambioComercial, const data::Decimal& tCambioExtranjero,
                                 const data::Decimal& tipoCambio);

// The foreign account in pesos (LOC:CUENTAEXTRANJERA, 5 places): the total of
// the foreign account at foreignAccountRate. The quotation's total, the
// quotation window's summary and the quotation report all use it. nullopt when
// the product does not fit a decimal.
std::optional<data::Decimal> foreignAccountInPesos(const data::Decimal& totalCa, bool aplicarCambioComercial,
                                                   const data::Decimal& tCambioExtranjero,
                                                   const data::Decimal& tipoCambio);

// RecalcularCotizacion. `valorMercancia` is the sum of the lines' goods values
// as SumarValorMercancia read it (0 when it failed); `lines` are the lines from
// number 1 on, in key order; `fee` is the fee of SCTS:HONORARIOS (nullopt when
// the key is blank or missing: the fee amount is kept).
//
// Fails, without a partial result, when a value does not fit the column that
// stores it (13 digits, 4 places for the header; 15 for a line's customs
// value); the error names the value as the form captions it.
Result<QuotationTotals> recalcularCotizacion(const QuotationInputs& inputs,
                                             const std::vector<QuotationLine>& lines,
                                             const data::Decimal& valorMercancia, const DtaLookup& dta,
                                             const std::optional<Fee>& fee);

}  // namespace orvek::quotation
