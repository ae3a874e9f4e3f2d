/*
 * Turns the rows of the quotation table into what a list can show. One column table drives both
 * the select list and the formatting, so a cell's position, its heading and its decimal places
 * stay in step. Rows read by the statement go through quotationListRows, which sorts and formats
 * them. The locator depends on that descending order, and the summary parses the texts of a single
 * row back into decimals.
 */
#include "quotation/quotation_list.h"

#include <algorithm>

#include "data/decimal.h"
#include "platform/day_numbers.h"
#include "quotation/quotation_calc.h"

namespace orvek::quotation {

using statements::ColumnDef;
using C = QuotationColumn;

namespace {

// A row shorter than the enumerator gives an empty string here instead of an index out of range.
QString at(const QStringList& row, C column) { return row.value(static_cast<int>(column)); }

data::Decimal decimalAt(const QStringList& row, C column) {
  return data::Decimal::fromStringOr0(at(row, column).trimmed());
}

QString amountAt(const QStringList& row, C column) { return decimalAt(row, column).toString(2); }

}  // namespace

const std::vector<ColumnDef>& quotationColumns() {
  // The position in this list is the index used by QuotationColumn, so a new column needs its
  // enumerator at the same place in the enum.
  static const std::vector<ColumnDef> columns = {
      {QStringLiteral("Num Cotizacion"), QStringLiteral("NUMCOTIZACION")},
      {QStringLiteral("Fecha"), QStringLiteral("FECHA")},
      {QStringLiteral("Empresa"), QStringLiteral("EMPRESA")},
      {QStringLiteral("Fracción"), QStringLiteral("FRACCION")},
      {QStringLiteral("Moneda"), QStringLiteral("MONEDA")},
      {QStringLiteral("T. Cambio"), QStringLiteral("TIPOCAMBIO"), false, 4},
      {QStringLiteral("Valor Mercancia"), QStringLiteral("VALORMERCANCIA"), false, 4},
      {QStringLiteral("Especifico"), QStringLiteral("ESPECIFICO"), true, 4},
      {QStringLiteral("Tasa Impo"), QStringLiteral("TASAIMPO"), true, 4},
      {QStringLiteral("Tasa IVA"), QStringLiteral("TASAIVA"), true},
      {QStringLiteral("IGIE"), QStringLiteral("IGIE"), true, 4},
      {QStringLiteral("Tasa DTA"), QStringLiteral("TASADTA"), true},
      {QStringLiteral("Tasa IEPS"), QStringLiteral("TASAIEPS"), true, 4},
      {QStringLiteral("Honorarios"), QStringLiteral("HONORARIOS"), true},
      {QStringLiteral("IVA"), QStringLiteral("IVA"), true, 4},
      {QStringLiteral("DTA"), QStringLiteral("DTA"), true, 4},
      {QStringLiteral("IEPS"), QStringLiteral("IEPS"), true, 4},
      {QStringLiteral("Cta. Ag. Aduanal"), QStringLiteral("CONTRIBUICIONES"), true, 4},
      {QStringLiteral("Total"), QStringLiteral("TOTAL"), true, 4},
      {QStringLiteral("Comercializadora"), QStringLiteral("COMERCIALIZADORA"), true, 4},
      {QStringLiteral("Total Cta. Extranjero"), QStringLiteral("TOTALCA"), true, 4},
      {QStringLiteral("Total Impuestos"), QStringLiteral("TOTALIMPO"), true, 4},
      {QStringLiteral("Cambio Comercial"), QStringLiteral("APLICARCAMBIOCOMERCIAL"), true},
      {QStringLiteral("T. Cambio Comercial"), QStringLiteral("TCAMBIOEXTRANJERO"), true, 4},
  };
  return columns;
}

data::Statement quotationListStatement(const data::SqlForms& forms) {
  data::QueryParts parts;
  for (const ColumnDef& c : quotationColumns()) parts.columns << c.expression;
  parts.from = QStringLiteral("{sCotizaciones}");
  return parts.statement(forms);
}

statements::TextRows quotationListRows(statements::TextRows read) {
  std::stable_sort(read.begin(), read.end(), [](const QStringList& a, const QStringList& b) {
    // Numbers compare as text, character by character: "B2" stands before "B10" in this descending
    // order.
    return at(a, C::NumCotizacion).compare(at(b, C::NumCotizacion), Qt::CaseInsensitive) > 0;
  });
  const auto& columns = quotationColumns();
  for (QStringList& row : read) {
    while (row.size() < static_cast<int>(columns.size())) row << QString();
    // A row may pass through here only once: a date already formatted no longer parses as a day
    // number and would be read as day 0.
    const int day = at(row, C::Fecha).trimmed().toInt();
    row[static_cast<int>(C::Fecha)] = platform::formatDate(day, platform::DatePicture::DayMonthAbbrYear2);
    // A column with negative places keeps its text as read. Hidden columns that have places are
    // formatted too; with 4 places "17.5" becomes "17.5000".
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].places >= 0)
        row[static_cast<int>(i)] =
            data::Decimal::fromStringOr0(row[static_cast<int>(i)].trimmed()).toString(columns[i].places);
  }
  return read;
}

int locateQuotation(const statements::TextRows& rows, const QString& typed) {
  if (rows.empty()) return -1;
  const QString key = typed.trimmed();
  const int count = static_cast<int>(rows.size());
  // An empty key is a prefix of the first row's number, so blank typing selects the newest
  // quotation.
  for (int r = 0; r < count; ++r)
    if (at(rows[static_cast<size_t>(r)], C::NumCotizacion).startsWith(key, Qt::CaseInsensitive)) return r;
  // For rows C3, B2, A1 and the key "B5" no number has the prefix, and the first one below it is
  // B2, so the result is 1.
  for (int r = 0; r < count; ++r)
    if (at(rows[static_cast<size_t>(r)], C::NumCotizacion).compare(key, Qt::CaseInsensitive) < 0) return r;
  return count - 1;
}

QuotationSummary quotationSummary(const QStringList& row) {
  QuotationSummary s;
  s.valorMercancia = amountAt(row, C::ValorMercancia);
  s.igie = amountAt(row, C::Igie);
  // When there is no peso value the text stays empty rather than "0.00".
  const std::optional<data::Decimal> pesos = foreignAccountInPesos(
      decimalAt(row, C::TotalCa), at(row, C::AplicarCambioComercial).trimmed().toInt() != 0,
      decimalAt(row, C::TCambioExtranjero), decimalAt(row, C::TipoCambio));
  s.cuentaExtranjero = pesos ? pesos->toString(2) : QString();
  s.iva = amountAt(row, C::Iva);
  s.dta = amountAt(row, C::Dta);
  s.ieps = amountAt(row, C::Ieps);
  // The unrounded amount decides: an IEPS of 0.004 is shown although its text is "0.00".
  s.iepsShown = !decimalAt(row, C::Ieps).isZero();
  s.impuestos = amountAt(row, C::TotalImpo);
  s.cuentaAgencia = amountAt(row, C::Contribuiciones);
  s.comercializadora = amountAt(row, C::Comercializadora);
  s.total = amountAt(row, C::Total);
  return s;
}

}  // namespace orvek::quotation
