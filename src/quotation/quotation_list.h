#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "data/statement.h"
#include "kits/statements/column_def.h"
#include "kits/statements/statement_runner.h"

// The quotation list of the quotation window (VentCotizador): every quotation
// of every company, newest first, read by one statement; the locator on its
// numbers and the summary of the highlighted quotation. Pure values: the
// window runs the statement on its background reader.
namespace orvek::quotation {

// The list's columns in select-list order: the visible ones, then the ones
// the list carries at zero width.
enum class QuotationColumn {
  NumCotizacion,
  Fecha,
  Empresa,
  Fraccion,
  Moneda,
  TipoCambio,
  ValorMercancia,
  Especifico,
  TasaImpo,
  TasaIva,
  Igie,
  TasaDta,
  TasaIeps,
  Honorarios,
  Iva,
  Dta,
  Ieps,
  Contribuiciones,
  Total,
  Comercializadora,
  TotalCa,
  TotalImpo,
  AplicarCambioComercial,
  TCambioExtranjero,
};

// Heading, select-list expression, hidden and decimal places of each column,
// indexed by QuotationColumn.
const std::vector<statements::ColumnDef>& quotationColumns();

// Every sCotizaciones row with the columns above.
data::Statement quotationListStatement(const data::SqlForms& forms);

// The rows as the list shows them: newest first (quotation numbers in
// descending order, letters compared without regard to case, the stable
// order of equal numbers kept); "Fecha" as "dd mmm yy" from its day number;
// the visible rates and amounts with the places of their column.
statements::TextRows quotationListRows(statements::TextRows read);

// The locator on the descending numbers: the first row (the newest) whose
// number starts with `typed`, or else the row where `typed` would sort (the
// first whose number sorts before it); the last row when every number sorts
// after it; -1 for an empty list. Letters are compared without regard to case
// and surrounding blanks of `typed` are ignored.
int locateQuotation(const statements::TextRows& rows, const QString& typed);

// The summary of one list row ("INFORMACION:"), every amount with 2 decimals.
struct QuotationSummary {
  QString valorMercancia;
  QString igie;
  QString cuentaExtranjero;  // the foreign account in pesos, as the quotation's total takes it
  QString iva;
  QString dta;
  QString ieps;
  bool iepsShown = false;  // "IEPS:" is hidden when the quotation has none
  QString impuestos;
  QString cuentaAgencia;
  QString comercializadora;
  QString total;
};
QuotationSummary quotationSummary(const QStringList& row);

}  // namespace orvek::quotation
