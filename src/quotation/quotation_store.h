#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/data_context.h"
#include "data/record.h"
#include "data/rules/quotation_rules.h"
#include "platform/result.h"
#include "quotation/quotation_calc.h"
#include "quotation/quotation_form_rules.h"

// The quotation tables as the quotation form and its line form use them, on a
// window's data context (GUI thread of that window; statements go through the
// context's gSQLFile with every value bound). A failed statement comes back as
// an Error whose detail is the driver's text; the form shows it.
namespace orvek::quotation {

// Runs `pattern` ({label} = a table of the dictionary, {FIELD} = a column) on
// the context's gSQLFile with `binds` bound; each row's columns as text, in
// select-list order. An Error whose detail is the driver's text when it fails.
Result<std::vector<QStringList>> queryRows(data::DataContext& context, const QString& pattern,
                                           const std::vector<std::pair<QString, QVariant>>& binds = {});

// SumarValorMercancia: the sum of the lines' goods values (NULL counts as 0;
// 0 when there are no lines).
Result<data::Decimal> sumarValorMercancia(data::DataContext& context, const QString& numCotizacion);

// ContarPartidas: the number of lines of the quotation.
Result<int> contarPartidas(data::DataContext& context, const QString& numCotizacion);

// The number a new line takes: the largest line number of the quotation + 1.
Result<int> nextLineNumber(data::DataContext& context, const QString& numCotizacion);

// The number of a new quotation made on `fecha` (a day number) for
// `empresa`: the date, the next sequence of that date over all companies and
// the company key without trailing blanks. A sequence above 999 is refused
// (`overflow` set, nothing else done): the number would not fit its pattern.
struct NumberingError {
  Error error;
  bool overflow = false;
};
std::optional<QString> nextQuotationNumber(data::DataContext& context, int fecha, const QString& empresa,
                                           NumberingError* failure);

// Deletes line `partida` of the quotation and gives each following line the
// number one less, row by row upwards, in one transaction.
Status deleteLineAndRenumber(data::DataContext& context, const QString& numCotizacion, int partida);

// InsertarPartidaInicial: line 1 of an old single-item quotation, from the
// header's single-item fields (`header` is an sCotizaciones record).
Status insertInitialLine(data::DataContext& context, const data::Record& header, int lineCount);

// "Actualizar Seguimiento": adds, with LISTO 0, every catalogue step whose
// order the quotation lacks, in catalogue order. Steps already there are kept
// as they are. Returns the errors of the steps that could not be added (the
// loop goes on); an Error when the catalogue or the quotation's steps could not
// be read.
Result<QStringList> syncFollowUp(data::DataContext& context, const QString& numCotizacion);

// Stores LISTO of one follow-up step: 1 when `listo` was not 1, else 0.
Status toggleFollowUp(data::DataContext& context, const QString& numCotizacion, int orden, int listo);

// The IVA choice list: the rows of the IVA rate table "stasasiva" (outside the
// dictionary; read outside any transaction), or the five fallback entries when
// it has none, is missing or cannot be read.
std::vector<IvaChoice> loadIvaChoices(data::DataContext& context);

// The DTA rate keys of the line form's list, trailing blanks removed; empty
// when they cannot be read.
QStringList dtaRateKeys(data::DataContext& context);

// The typed values of an sCotizaciones record, as the computation reads them.
QuotationInputs inputsOf(const data::Record& header);

// What a recalculation leaves for the form: the computed header fields are
// already in the header record; the form's working values and notices are here.
struct Recalculation {
  QuotationTotals totals;
  // "Sum-->" and the driver's text, when the sum statement failed (the goods
  // value then counts as 0).
  QString sumError;
};

// Lines written back by one statement of a recalculation.
inline constexpr size_t kLinesPerUpdate = 200;

// The statement pattern ({label} tables) that writes the share and customs
// value of `lines` lines (1 to kLinesPerUpdate) of quotation :id: line i's
// number is bound to :pa<i>, :pb<i> and :pc<i>, its share to :s<i> and its
// customs value to :v<i> (i from 0). Lines not named keep their values.
QString lineValuesUpdate(int lines);

// RecalcularCotizacion on stored lines: sums the goods values, reads the
// quotation's lines (from line 1 on, in key order), their DTA rates and the
// fee by key through the tables (each distinct rate once), computes, rewrites
// every line's share and customs value in one transaction (one statement per
// kLinesPerUpdate lines) and fills the computed fields of `header`
// (the form's record buffer; it is not written). Fails without changing
// anything when a value does not fit its column or a line cannot be written.
Result<Recalculation> recalculate(data::DataContext& context, data::Record& header);

// The rows of the quotation form's line list, in line order: line, tariff
// line, import rate, treaty, goods value, DTA rate, IVA rate (texts as shown).
Result<std::vector<QStringList>> lineRows(data::DataContext& context, const QString& numCotizacion);

// The quotation's follow-up steps in order.
Result<std::vector<data::rules::FollowUpStep>> followUpSteps(data::DataContext& context,
                                                             const QString& numCotizacion);

// COTPREVALIDACION of the first configuration row (lowest SYSID); 0 when there
// is none or it cannot be read.
data::Decimal firstPrevalidation(data::DataContext& context);

}  // namespace orvek::quotation
