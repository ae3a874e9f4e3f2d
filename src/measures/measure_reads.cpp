/*
 * Fills the measure forms by two routes. Single-key lookups go through the table layer in
 * fetchByPrimaryKey; the other reads are SQL texts that make renders for the context's dialect and
 * rowsOf runs. Result rows hold texts picked by position, so a change to a SELECT list has to be
 * matched in the code that reads its rows. Functions that return a Result pass a refused statement
 * on as an error, while the ones that return an optional, a text, a bool or a ChapterSection give
 * the same empty answer for a failure and for a miss.
 */
#include "measures/measure_reads.h"

#include <algorithm>

#include "data/data_context.h"
#include "data/table.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "measures/measure_form_texts.h"
#include "platform/clip.h"

namespace orvek::measures {

namespace {

using data::DataContext;
using data::Statement;
using platform::clipped;

// The pattern names tables by label in braces, as in {sIEPS}, and parameters as :name. Each
// parameter in the pattern needs a pair in `binds` spelled the same way, colon included.
Statement make(const DataContext& context, const QString& pattern,
               std::vector<std::pair<QString, QVariant>> binds = {}) {
  return Statement{data::SqlForms::forContext(context).render(pattern), std::move(binds)};
}

// The rows of a statement on the context's gSQLFile.
Result<TextRows> rowsOf(DataContext& context, const Statement& statement) {
  statements::SqlFileStatementRunner runner(context);
  return runner.run(statement);
}

// A refused statement is returned as an error before firstNumber looks at the rows, so the caller
// does not mistake it for a count of zero.
Result<long long> countOf(DataContext& context, const Statement& statement) {
  const Result<TextRows> rows = rowsOf(context, statement);
  if (!rows) return rows.error();
  return statements::firstNumber(*rows);
}

// A decimal read as text, shown with the field's places ("26.50" on every backend).
QString decimalText(const QString& text, int places) {
  // Text that does not parse as a decimal is shown unchanged rather than as a zero.
  const auto d = data::Decimal::fromString(text);
  return d ? d->toString(places) : text;
}

// The first row (lowest SYSID) of table `label` whose text key equals `value`
// without regard to letter case and trailing blanks; `fields` are read from it.
std::optional<QStringList> findByTextKey(DataContext& context, const QString& label, const QString& keyField,
                                         const QString& value, const QStringList& fields) {
  if (clipped(value).isEmpty()) return std::nullopt;  // a blank name names no row
  const data::SqlDialect& d = context.dialect();
  // The text starts at the column list because selectTop supplies the SELECT and the dialect's row
  // limit. ORDER BY SYSID is what makes the single row the lowest one; without it the server could
  // return whichever match it reached first. RTRIM on both sides takes care of trailing blanks,
  // and caseInsensitiveEquals of letter case.
  const QString rest = QStringLiteral("%1 FROM {%2} WHERE %3 ORDER BY SYSID")
                           .arg(fields.join(QLatin1Char(',')), label,
                                d.caseInsensitiveEquals(QStringLiteral("RTRIM(%1)").arg(keyField),
                                                        QStringLiteral("RTRIM(:key)")));
  // The value is bound as given: its trailing blanks are removed by RTRIM(:key) on the server, and
  // the clipped() above serves only the blank test.
  const Result<TextRows> rows =
      rowsOf(context, make(context, d.selectTop(1, rest), {{QStringLiteral(":key"), value}}));
  if (!rows || rows->empty()) return std::nullopt;
  return rows->front();
}

}  // namespace

// Works in the context's own buffer for the table, so whatever that buffer held before the call is
// gone afterwards. Callers should take what they need from it first and then use only the returned
// record.
std::optional<data::Record> fetchByPrimaryKey(DataContext& context, const QString& label,
                                              const QVariant& key) {
  data::Table& table = context.table(label);
  const data::KeyDef* primary = table.def().primaryKey();
  // The key checks come before open() in the condition, so a table without a one-component primary
  // key is turned down unopened and this return needs no close().
  if (!primary || primary->components.size() != 1 || !table.open()) return std::nullopt;
  // Emptied first so that only the key field set next goes into the fetch, with nothing left from
  // an earlier read.
  table.clear();
  table.setValue(primary->components.front().field, key);
  std::optional<data::Record> row;
  // The record is taken before close(). A failed fetch leaves `row` empty but still runs on to
  // close(), which pairs with the open() above.
  if (table.tryFetch(primary->label)) row = table.record();
  table.close();
  return row;
}

// The key is clipped here, so callers may pass the code straight from a row, as aladiView does
// with PAIS.
QString countryName(DataContext& context, const QString& claveM3) {
  const auto row = fetchByPrimaryKey(context, QStringLiteral("gPaises"), clipped(claveM3));
  return row ? row->clipped(QStringLiteral("DESC_E")) : QString();
}

QString unitAbbreviation(DataContext& context, const QString& claveUm) {
  // The code arrives as text while gUMTarifa is keyed by number. A code that unitKeyOf cannot
  // convert gives an empty text without a read.
  const std::optional<int> key = data::rules::unitKeyOf(claveUm);
  if (!key) return {};
  const auto row = fetchByPrimaryKey(context, QStringLiteral("gUMTarifa"), *key);
  return row ? row->clipped(QStringLiteral("ABREAVIACION")) : QString();
}

QString quotaDocumentFile(DataContext& context, int numero) {
  const auto row = fetchByPrimaryKey(context, QStringLiteral("sDocCupos"), numero);
  return row ? row->clipped(QStringLiteral("ARCHIVO")) : QString();
}

// An empty answer means either no row or a row with a blank ARCHIVO; priorPermitDocumentExists
// tells the two apart.
QString priorPermitDocumentFile(DataContext& context, int numero) {
  const auto row = fetchByPrimaryKey(context, QStringLiteral("sDocRequisitoPrevio"), numero);
  return row ? row->clipped(QStringLiteral("ARCHIVO")) : QString();
}

bool priorPermitDocumentExists(DataContext& context, int numero) {
  return fetchByPrimaryKey(context, QStringLiteral("sDocRequisitoPrevio"), numero).has_value();
}

std::optional<RegulationDocument> regulationDocument(DataContext& context, const QString& documento) {
  const auto row = findByTextKey(context, QStringLiteral("sDocRegulaciones"), QStringLiteral("DOCUMENTO"),
                                 documento, {QStringLiteral("TIPO"), QStringLiteral("ARCHIVO")});
  if (!row) return std::nullopt;
  // Positions follow the field list passed above: 0 is TIPO, 1 is ARCHIVO. Both are handed on as
  // read; regulationDocumentFile removes their trailing blanks.
  return RegulationDocument{row->value(0), row->value(1)};
}

// ANEXO is read back as well as searched for, because the match ignores letter case and the stored
// spelling can differ from the key. The legend shows the stored one.
std::optional<AnnexDescription> annexDescription(DataContext& context, const QString& anexo) {
  const auto row = findByTextKey(context, QStringLiteral("sDescripcionAnexos"), QStringLiteral("ANEXO"),
                                 anexo, {QStringLiteral("ANEXO"), QStringLiteral("DESCRIPCION")});
  if (!row) return std::nullopt;
  return AnnexDescription{row->value(0), row->value(1)};
}

// A row with an empty ARCHIVO gives an empty text and a missing row gives nullopt. aladiView folds
// both into an empty file name.
std::optional<QString> aladiDocumentFile(DataContext& context, const QString& acuerdo) {
  const auto row = findByTextKey(context, QStringLiteral("sDocAladi"), QStringLiteral("ACUERDO"), acuerdo,
                                 {QStringLiteral("ARCHIVO")});
  if (!row) return std::nullopt;
  return row->value(0);
}

ChapterSection chapterSection(DataContext& context, int capitulo) {
  // A number such as -1 or 256 gives the empty section without a lookup; 0 and 255 are still
  // looked up.
  if (capitulo < 0 || capitulo > 255) return {};
  const auto row = fetchByPrimaryKey(context, QStringLiteral("sCapituloSeccion"), capitulo);
  if (!row) return {};
  return ChapterSection{row->clipped(QStringLiteral("CAPITULONOMBRE")),
                        row->clipped(QStringLiteral("SECCION")),
                        row->clipped(QStringLiteral("SECCIONNOMBRE"))};
}

std::optional<data::Decimal> lineImportRate(DataContext& context, const QString& fraccion) {
  const Result<TextRows> rows = rowsOf(
      context,
      make(context,
           QStringLiteral("SELECT ADVIMPONUM FROM {sFracciones} WHERE FRACCION=:fraccion ORDER BY SYSID"),
           {{QStringLiteral(":fraccion"), clipped(fraccion)}}));
  if (!rows || rows->empty()) return std::nullopt;
  // Several rows can carry the same line code, and the one with the lowest SYSID decides. Once a
  // row exists a value is returned, with 0 standing in for text that is no decimal.
  return data::Decimal::fromStringOr0(rows->front().value(0));
}

Result<long long> iepsEntryCount(DataContext& context, const QString& fraccion) {
  return countOf(
      context,
      make(context, QStringLiteral("SELECT COUNT(*) FROM {sIEPS} WHERE FRACCION_SIN_PUNTO=:fraccion"),
           {{QStringLiteral(":fraccion"), clipped(fraccion)}}));
}

Result<std::vector<IepsEntry>> iepsEntries(DataContext& context, const QString& fraccion) {
  const Result<TextRows> rows = rowsOf(
      context, make(context,
                    QStringLiteral(
                        "SELECT CONSECUTIVO,FRACCION_SIN_PUNTO,FRACCION_CON_PUNTO,FUNDAMENTO,CONDICION,TASA "
                        "FROM {sIEPS} WHERE FRACCION_SIN_PUNTO=:fraccion ORDER BY CONSECUTIVO"),
                    {{QStringLiteral(":fraccion"), clipped(fraccion)}}));
  if (!rows) return rows.error();
  std::vector<IepsEntry> entries;
  // QStringList::value() gives an empty text for a position the row does not have, where
  // operator[] would be out of range. A CONSECUTIVO that is no number becomes 0 through toInt().
  for (const QStringList& r : *rows)
    entries.push_back(IepsEntry{r.value(0).toInt(), r.value(1), r.value(2), r.value(3), r.value(4),
                                decimalText(r.value(5), 2)});
  return entries;
}

// Searches by the dotted code, unlike iepsEntryCount and iepsEntries, which compare the undotted
// column. From an IepsEntry, pass fraccionConPunto together with consecutivo.
Result<QString> iepsObservation(DataContext& context, const QString& fraccionPunto, int consecutivo) {
  const Result<TextRows> rows =
      rowsOf(context, make(context,
                           QStringLiteral("SELECT FUNDAMENTO,CONDICION,TASA,TASAESPECIFICO FROM {sIEPS} "
                                          "WHERE FRACCION_CON_PUNTO=:punto AND CONSECUTIVO=:consecutivo"),
                           {{QStringLiteral(":punto"), clipped(fraccionPunto)},
                            {QStringLiteral(":consecutivo"), consecutivo}}));
  if (!rows) return rows.error();
  if (rows->empty()) return iepsObservationText({}, {}, {}, {});
  const QStringList& r = rows->front();
  // The two rates differ in places: a stored 8 is shown as "8.00" for TASA and as "8.000" for
  // TASAESPECIFICO.
  return iepsObservationText(r.value(0), r.value(1), decimalText(r.value(2), 2), decimalText(r.value(3), 3));
}

Result<TextRows> rateHistoryRows(DataContext& context, const QString& fraccion) {
  const QString line = clipped(fraccion);
  // The length is taken after trailing blanks are removed, so an 8-character code padded to 10 is
  // still read. A 6-character code gives a successful empty result, not an error.
  if (line.size() != 8) return TextRows{};
  return rowsOf(context,
                make(context,
                     QStringLiteral("SELECT SYSID,FRACCION,ADVIMPO,DOF,ACCION FROM {sHistoricoFracciones} "
                                    "WHERE FRACCION=:fraccion ORDER BY DOF"),
                     {{QStringLiteral(":fraccion"), line}}));
}

Result<long long> vehicleBrandCount(DataContext& context, const QString& fraccion) {
  return countOf(
      context,
      make(context, QStringLiteral("SELECT COUNT(*) FROM {sVehiculosMarcas} WHERE FRACCION=:fraccion"),
           {{QStringLiteral(":fraccion"), clipped(fraccion)}}));
}

Result<QStringList> vehicleBrands(DataContext& context, const QString& fraccion) {
  const Result<TextRows> rows = rowsOf(
      context,
      make(context,
           QStringLiteral("SELECT MARCA FROM {sVehiculosMarcas} WHERE FRACCION=:fraccion ORDER BY MARCA"),
           {{QStringLiteral(":fraccion"), clipped(fraccion)}}));
  if (!rows) return rows.error();
  QStringList brands;
  // Names are cut to 60 characters. The statement has no DISTINCT, so a brand stored twice for the
  // line is listed twice.
  for (const QStringList& r : *rows) brands << r.value(0).left(60);
  return brands;
}

Result<std::vector<data::rules::VehicleModel>> vehicleModels(DataContext& context, const QString& fraccion) {
  QStringList ages;
  // Builds the columns from A20 down to A1. The price loop below relies on this descending order.
  for (int age = 20; age >= 1; --age) ages << QStringLiteral("A%1").arg(age);
  const Result<TextRows> rows =
      rowsOf(context, make(context,
                           QStringLiteral("SELECT MARCA,MODELO,TIPO,CLAVEUM,%1 FROM {sVehiculosModelos} "
                                          "WHERE FRACCION=:fraccion ORDER BY MODELO,SYSID")
                               .arg(ages.join(QLatin1Char(','))),
                           {{QStringLiteral(":fraccion"), clipped(fraccion)}}));
  if (!rows) return rows.error();
  std::vector<data::rules::VehicleModel> models;
  for (const QStringList& r : *rows) {
    data::rules::VehicleModel m;
    m.marca = r.value(0);
    m.modelo = r.value(1).left(80);
    m.tipo = r.value(2);
    m.claveUm = r.value(3);
    // The prices follow the four leading columns, oldest age first: i = 0 reads column 4 (A20) and
    // i = 19 reads column 23 (A1), so prices[i] belongs to age 20 - i.
    for (int i = 0; i < 20; ++i) m.prices[static_cast<size_t>(i)] = r.value(4 + i);
    models.push_back(std::move(m));
  }
  return models;
}

Result<TextRows> estimatedPriceHistory(DataContext& context, const QString& fraccion) {
  // The line code taken as a number, as the history's link holds it.
  bool ok = false;
  // Leading zeros vanish in the conversion: "01012101" is looked up as 1012101. For a blank or
  // non-numeric code `ok` is false and the statement still runs, with 0 as its key.
  const qlonglong key = clipped(fraccion).toLongLong(&ok);
  return rowsOf(context,
                make(context,
                     QStringLiteral("SELECT PRECIOESTIMADODLLS,DOF FROM {sHistoricoPreciosEstimados} "
                                    "WHERE PRECIOESTIMADOSYSID=:sysid ORDER BY PRECIOESTIMADOSYSID,SYSID"),
                     {{QStringLiteral(":sysid"), ok ? key : 0}}));
}

Result<std::vector<OriginRule>> originRules(DataContext& context, const QString& fraccion) {
  const Result<TextRows> rows = rowsOf(
      context,
      make(context,
           QStringLiteral("SELECT RANGO,NOTASECCION,NOTACAPITULO,REGLAAPLICABLE,NOTAS FROM {sReglasOrigen} "
                          "WHERE FRACCION=:fraccion ORDER BY SYSID"),
           {{QStringLiteral(":fraccion"), clipped(fraccion)}}));
  if (!rows) return rows.error();
  std::vector<OriginRule> rules;
  // The members are filled by position, so the SELECT list and the order of the members of
  // OriginRule have to change together.
  for (const QStringList& r : *rows)
    rules.push_back(OriginRule{r.value(0), r.value(1), r.value(2), r.value(3), r.value(4)});
  return rules;
}

}  // namespace orvek::measures
