/*
 * Reads and writes the quotation tables: line numbers, follow-up steps, drop-down contents, and
 * the recalculation that brings lines and header into step. Simple requests go through query or
 * run as statement patterns on the context's one gSQLFile, and their rows are held in memory
 * before the next statement starts. The recalculation instead walks the tables by key, hands the
 * values to recalcularCotizacion, stores the line results in one transaction and only then fills
 * the caller's header. Loaders of choices and defaults answer a failed read with a fallback value
 * instead of an error.
 */
#include "quotation/quotation_store.h"

#include <algorithm>
#include <map>

#include "data/dictionary.h"
#include "data/rules/numbering.h"
#include "data/rules/quotation_rules.h"
#include "data/schema/quotation_fields.h"
#include "data/sql_file.h"
#include "data/statement.h"
#include "data/table.h"
#include "data/transaction.h"
#include "platform/clip.h"

namespace orvek::quotation {

using data::DataContext;
using data::Decimal;
using data::Record;
using data::SqlFile;
using namespace data::fields;

namespace {

using Binds = std::vector<std::pair<QString, QVariant>>;

// Runs `pattern` ({label} = a table of the dictionary) on the context's
// gSQLFile; the rows come back in C1, C2, ...
Result<std::vector<QStringList>> query(DataContext& context, const QString& pattern, const Binds& binds) {
  return data::sqlFileRows(context, data::SqlForms::forContext(context).render(pattern), binds);
}

// Statements that return no rows take the same path as selects; only the error is kept.
Status run(DataContext& context, const QString& pattern, const Binds& binds) {
  auto r = query(context, pattern, binds);
  if (!r) return r.error();
  return {};
}

// The last result row's first column as a whole number; 0 when none.
int lastInt(const std::vector<QStringList>& rows) {
  if (rows.empty()) return 0;
  // Going through Decimal lets a count or maximum that arrives as "3.00" still give 3, where a
  // direct integer parse would give 0.
  return static_cast<int>(Decimal::fromStringOr0(rows.back().value(0).trimmed()).toInt());
}

// Converts a value by the dictionary definition of the column that will receive it. Table and
// field must both exist in the dictionary, since their definitions are used without a test.
QVariant sqlValue(const QString& table, const QString& field, const QVariant& value) {
  const data::TableDef* def = data::orvekDictionary().table(table);
  return Record::toSql(*def->field(field), value);
}

// Opens a table for the length of a scope.
class Opened {
 public:
  // The result of the opening is remembered so that the destructor closes only a table this object
  // really opened.
  explicit Opened(data::Table& t) : t_(t), ok_(t.open()) {}
  ~Opened() {
    if (ok_) t_.close();
  }
  // A copy would close the same table a second time.
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  bool ok() const { return ok_; }

 private:
  data::Table& t_;
  bool ok_;
};

}  // namespace

Result<std::vector<QStringList>> queryRows(DataContext& context, const QString& pattern, const Binds& binds) {
  return query(context, pattern, binds);
}

Result<Decimal> sumarValorMercancia(DataContext& context, const QString& numCotizacion) {
  // The coalesce makes a quotation without lines add up to 0 instead of null.
  auto rows =
      query(context,
            QStringLiteral("SELECT coalesce(sum(ValorMercancia),0) as Total FROM {sCotizacionPartida} "
                           "where IdCotizacion=:id"),
            {{QStringLiteral(":id"), numCotizacion}});
  if (!rows) return rows.error();
  if (rows->empty()) return Decimal();
  return Decimal::fromStringOr0(rows->front().value(0).trimmed());
}

Result<int> contarPartidas(DataContext& context, const QString& numCotizacion) {
  auto rows = query(context,
                    QStringLiteral("SELECT coalesce(count(Partida),0) as Line FROM {sCotizacionPartida} "
                                   "where IdCotizacion=:id"),
                    {{QStringLiteral(":id"), numCotizacion}});
  if (!rows) return rows.error();
  return lastInt(*rows);
}

Result<int> nextLineNumber(DataContext& context, const QString& numCotizacion) {
  auto rows = query(context,
                    QStringLiteral("SELECT coalesce(max(Partida),0) as Line FROM {sCotizacionPartida} "
                                   "where IdCotizacion=:id"),
                    {{QStringLiteral(":id"), numCotizacion}});
  if (!rows) return rows.error();
  return lastInt(*rows) + 1;
}

// Only computes the number and stores nothing. On nullopt, `failure` (which may be null) tells a
// failed read, with its error and false, from an exhausted day, with an empty error and true.
std::optional<QString> nextQuotationNumber(DataContext& context, int fecha, const QString& empresa,
                                           NumberingError* failure) {
  // The filter is the day alone, so all companies draw on one sequence per day, and the descending
  // order puts the greatest number in the first row.
  auto rows = query(context,
                    QStringLiteral("select numcotizacion from {sCotizaciones} where fecha=:fecha "
                                   "order by numcotizacion desc"),
                    {{QStringLiteral(":fecha"), fecha}});
  if (!rows) {
    if (failure) *failure = {rows.error(), false};
    return std::nullopt;
  }
  std::optional<QString> greatest;
  if (!rows->empty()) greatest = rows->front().value(0);
  const int sequence = greatest ? data::rules::sequenceOf(*greatest) : 0;
  // The sequence ends at 999: a day whose greatest is 998 still gets one more number, a day at 999
  // is refused. A day without quotations counts as 0.
  if (sequence >= 999) {
    if (failure) *failure = {Error{}, true};
    return std::nullopt;
  }
  return data::rules::nextQuotationNumber(fecha, greatest, empresa);
}

Status deleteLineAndRenumber(DataContext& context, const QString& numCotizacion, int partida) {
  // The lines to move are read before anything changes, so the updates below work from the numbers
  // as they were.
  auto following = query(context,
                         QStringLiteral("select Partida from {sCotizacionPartida} where IdCotizacion=:id "
                                        "and Partida>:partida order by Partida"),
                         {{QStringLiteral(":id"), numCotizacion}, {QStringLiteral(":partida"), partida}});
  if (!following) return following.error();
  // Deletion and renumbering belong to one transaction: every early return below skips the commit,
  // so a failed update does not leave a gap in the numbers.
  data::Transaction tx(context);
  if (!tx.active()) return tx.beginStatus();
  const QString id = QStringLiteral(":id");
  if (Status s = run(context,
                     QStringLiteral("delete from {sCotizacionPartida} where IdCotizacion=:id and Partida=:p"),
                     {{id, numCotizacion}, {QStringLiteral(":p"), partida}});
      !s)
    return s;
  for (const QStringList& row : *following) {
    const int p = row.value(0).trimmed().toInt();
    if (Status s = run(context,
                       QStringLiteral("update {sCotizacionPartida} set Partida=:nuevo where IdCotizacion=:id "
                                      "and Partida=:p"),
                       {{QStringLiteral(":nuevo"), p - 1}, {id, numCotizacion}, {QStringLiteral(":p"), p}});
        !s)
      return s;
  }
  return tx.commit();
}

Status insertInitialLine(DataContext& context, const Record& header, int lineCount) {
  const QString t = QStringLiteral("sCotizacionPartida");
  // The header's value is converted by the definition of the line's field, because that is the
  // column it is written to.
  auto v = [&](data::FieldName line, data::FieldName head) { return sqlValue(t, line, header.value(head)); };
  return run(context,
             QStringLiteral(
                 "insert into {sCotizacionPartida} (idcotizacion, partida, fraccion, tasaimpo, especifico, "
                 "tlc, tasadta, tasaieps, tasaiva, valormercancia, tasamanual, observaciones) values "
                 "(:id, :partida, :fraccion, :tasaimpo, :especifico, :tlc, :tasadta, :tasaieps, "
                 ":tasaiva, :valor, :manual, :obs)"),
             {{QStringLiteral(":id"), v(CotizacionPartida::IDCOTIZACION, Cotizaciones::NUMCOTIZACION)},
              {QStringLiteral(":partida"), lineCount + 1},
              {QStringLiteral(":fraccion"), v(CotizacionPartida::FRACCION, Cotizaciones::FRACCION)},
              {QStringLiteral(":tasaimpo"), v(CotizacionPartida::TASAIMPO, Cotizaciones::TASAIMPO)},
              {QStringLiteral(":especifico"), v(CotizacionPartida::ESPECIFICO, Cotizaciones::ESPECIFICO)},
              {QStringLiteral(":tlc"), v(CotizacionPartida::TLC, Cotizaciones::TLC)},
              {QStringLiteral(":tasadta"), v(CotizacionPartida::TASADTA, Cotizaciones::TASADTA)},
              {QStringLiteral(":tasaieps"), v(CotizacionPartida::TASAIEPS, Cotizaciones::TASAIEPS)},
              {QStringLiteral(":tasaiva"), v(CotizacionPartida::TASAIVA, Cotizaciones::TASAIVA)},
              {QStringLiteral(":valor"), v(CotizacionPartida::VALORMERCANCIA, Cotizaciones::VALORMERCANCIA)},
              {QStringLiteral(":manual"), v(CotizacionPartida::TASAMANUAL, Cotizaciones::TASAMANUAL)},
              {QStringLiteral(":obs"), sqlValue(t, CotizacionPartida::OBSERVACIONES, QString())}});
}

// Only adds steps: one that left the catalogue stays with the quotation, and the concept and Listo
// of existing steps are untouched. With steps 1, 2, 3 in the catalogue and 1 and 3 in the
// quotation, step 2 is inserted as not done.
Result<QStringList> syncFollowUp(DataContext& context, const QString& numCotizacion) {
  auto catalogue = query(
      context, QStringLiteral("select Orden, Concepto from {sConfigSeguimientoCot} order by Orden"), {});
  if (!catalogue) return catalogue.error();
  auto present = query(context, QStringLiteral("select Orden from {sSeguimientoXCot} where Cotizazcion=:id"),
                       {{QStringLiteral(":id"), numCotizacion}});
  if (!present) return present.error();
  std::vector<int> catalogueOrders, quotationOrders;
  for (const QStringList& r : *catalogue) catalogueOrders.push_back(r.value(0).trimmed().toInt());
  for (const QStringList& r : *present) quotationOrders.push_back(r.value(0).trimmed().toInt());
  const std::vector<int> missing = data::rules::missingFollowUpSteps(catalogueOrders, quotationOrders);
  QStringList errors;
  for (const QStringList& r : *catalogue) {
    const int orden = r.value(0).trimmed().toInt();
    if (std::find(missing.begin(), missing.end(), orden) == missing.end()) continue;
    const Status s =
        run(context,
            QStringLiteral("insert into {sSeguimientoXCot} (Cotizazcion, Orden, Concepto, Listo) "
                           "values (:id, :orden, :concepto, 0)"),
            {{QStringLiteral(":id"), numCotizacion},
             {QStringLiteral(":orden"), orden},
             {QStringLiteral(":concepto"), platform::clipped(r.value(1))}});
    // A refused insert does not stop the others. Its text is collected, so a successful result can
    // still carry errors and the caller has to look at the list; only the two reads above fail the
    // whole call.
    if (!s) errors << s.error().text();
  }
  return errors;
}

// `listo` is the current state, not the wanted one: 1 is stored as 0 and anything else as 1. The
// new value comes from the argument and not from the row, so a caller with a stale state writes
// the same value again.
Status toggleFollowUp(DataContext& context, const QString& numCotizacion, int orden, int listo) {
  return run(
      context,
      QStringLiteral("update {sSeguimientoXCot} set Listo=:listo where Cotizazcion=:id and Orden=:orden"),
      {{QStringLiteral(":listo"), listo == 1 ? 0 : 1},
       {QStringLiteral(":id"), numCotizacion},
       {QStringLiteral(":orden"), orden}});
}

std::vector<IvaChoice> loadIvaChoices(DataContext& context) {
  // Inside a transaction no statement is sent at all. This exit and each failure below give the
  // built-in entries, so the drop-down is filled in every case.
  if (context.transactionDepth() > 0) return ivaChoices({});
  SqlFile& file = context.sqlFile();
  if (!file.isOpen() && !file.open()) return ivaChoices({});
  file.clear();
  // This statement does not go through query, so the table name has to be resolved by the dialect
  // here instead of by a {label}.
  const QString table = context.dialect().tableName(context.schema(), QStringLiteral("stasasiva"));
  if (!file.exec(QStringLiteral(" select Tasavalue,Tasatexto from %1  ").arg(table))) return ivaChoices({});
  std::vector<QStringList> rows;
  while (file.tryNext()) rows.push_back({file.column(1), file.column(2)});
  return ivaChoices(rows);
}

// A failed read gives the same empty list as an empty table. The statement sets no order, so the
// keys come as the database delivers them.
QStringList dtaRateKeys(DataContext& context) {
  auto rows = query(context, QStringLiteral(" select TASADTA from {sTasasDTA} "), {});
  QStringList keys;
  if (!rows) return keys;
  for (const QStringList& r : *rows) keys << platform::clipped(r.value(0));
  return keys;
}

// Gathers the header fields the calculation needs, so that recalcularCotizacion works on plain
// values and never on the record itself.
QuotationInputs inputsOf(const Record& h) {
  auto d = [&](data::FieldName f) { return h.decimal(f); };
  QuotationInputs in;
  in.moneda = h.text(Cotizaciones::MONEDA);
  in.tipoCambio = d(Cotizaciones::TIPOCAMBIO);
  in.fletes = d(Cotizaciones::FLETES);
  in.incrementables = d(Cotizaciones::INCREMENTABLES);
  in.otros = d(Cotizaciones::OTROS);
  in.prevalidacion = d(Cotizaciones::PREVALIDACION);
  in.bodega = d(Cotizaciones::BODEGA);
  in.fletesCa = d(Cotizaciones::FLETESCA);
  in.otrosCa = d(Cotizaciones::OTROSCA);
  // Only an exact 1 switches the commercial exchange rate on.
  in.aplicarCambioComercial = h.toInt(Cotizaciones::APLICARCAMBIOCOMERCIAL) == 1;
  in.tCambioExtranjero = d(Cotizaciones::TCAMBIOEXTRANJERO);
  // This field is both input and result: recalculate writes the computed total back to it, so the
  // next run on the same header starts from that value.
  in.totalHonorarios = d(Cotizaciones::TOTALHONORARIOS);
  in.serviciosComplementarios = d(Cotizaciones::SERVICIOSCOMPLEMENTARIOS);
  in.gastos = d(Cotizaciones::GASTOS);
  in.fleteAa = d(Cotizaciones::FLETEAA);
  in.validacion = d(Cotizaciones::VALIDACION);
  in.tasaIva = static_cast<int>(h.toInt(Cotizaciones::TASAIVA));
  in.tasaIvaAa = static_cast<int>(h.toInt(Cotizaciones::TASAIVAAA));
  in.comercializadora = d(Cotizaciones::COMERCIALIZADORA);
  in.cuentaTerceros = d(Cotizaciones::CUENTATERCEROS);
  return in;
}

// Builds one update for several lines. For 2 lines the first CASE reads "WHEN :pa0 THEN :s0 WHEN
// :pa1 THEN :s1" and the filter is "IN (:pc0, :pc1)". `lines` must be at least 1, because an empty
// CASE or IN list is not valid SQL.
QString lineValuesUpdate(int lines) {
  QString share, aduana, keys;
  for (int i = 0; i < lines; ++i) {
    const QString n = QString::number(i);
    share += QStringLiteral(" WHEN :pa%1 THEN :s%1").arg(n);
    aduana += QStringLiteral(" WHEN :pb%1 THEN :v%1").arg(n);
    keys += (i == 0 ? QStringLiteral(":pc") : QStringLiteral(", :pc")) + n;
  }
  // The filter limits the update to lines that have a WHEN branch; the ELSE parts would keep the
  // old value of any other line.
  return QStringLiteral(
             "update {sCotizacionPartida} set IncrementableUnitario=CASE Partida%1 ELSE "
             "IncrementableUnitario "
             "END, ValorAduanaPartida=CASE Partida%2 ELSE ValorAduanaPartida END where IdCotizacion=:id and "
             "Partida IN (%3)")
      .arg(share, aduana, keys);
}

// The header is changed only after the commit, so every error return leaves it as it came. It is
// not stored here: the caller receives it with new totals and the lines already written.
Result<Recalculation> recalculate(DataContext& context, Record& header) {
  Recalculation out;
  const QString number = header.clipped(Cotizaciones::NUMCOTIZACION);
  Decimal sum;
  // A failed sum does not end the recalculation: the message goes to sumError and the work
  // continues with a sum of 0, so the caller has to check that text even on success.
  if (auto s = sumarValorMercancia(context, number))
    sum = *s;
  else
    out.sumError = QStringLiteral("Sum-->") + s.error().text();

  data::Table& lines = context.table(QStringLiteral("sCotizacionPartida"));
  data::Table& rates = context.table(QStringLiteral("sTasasDTA"));
  data::Table& fees = context.table(QStringLiteral("sHonorarios"));
  // These guards close the tables on every return below, including the one for a table that did
  // not open.
  Opened openLines(lines), openRates(rates), openFees(fees);
  if (!openLines.ok() || !openRates.ok() || !openFees.ok())
    return Error{QStringLiteral("No se pudieron abrir las tablas de la cotización."), QString()};

  std::vector<QuotationLine> read;
  lines.clear();
  lines.setValue(CotizacionPartida::IDCOTIZACION, number);
  lines.setValue(CotizacionPartida::PARTIDA, 1);
  if (Status s = lines.setPosition(QStringLiteral("SCOTPART:PK_COTPARTIDA")); !s) return s.error();
  // Declared outside the loop because the reason it ended is needed afterwards.
  Status readLine;
  while ((readLine = lines.tryNext())) {
    // The key order runs on into the next quotation, so a change of number marks the end of this
    // one.
    if (lines.clipped(CotizacionPartida::IDCOTIZACION) != number) break;
    QuotationLine l;
    l.partida = static_cast<int>(lines.record().toInt(CotizacionPartida::PARTIDA));
    l.valorMercancia = lines.record().decimal(CotizacionPartida::VALORMERCANCIA);
    l.incrementableUnitario = lines.record().decimal(CotizacionPartida::INCREMENTABLEUNITARIO);
    l.valorAduanaPartida = lines.record().decimal(CotizacionPartida::VALORADUANAPARTIDA);
    l.tasaImpo = lines.record().decimal(CotizacionPartida::TASAIMPO);
    l.especifico = lines.record().decimal(CotizacionPartida::ESPECIFICO);
    l.tasaIeps = lines.record().decimal(CotizacionPartida::TASAIEPS);
    l.tasaDta = lines.text(CotizacionPartida::TASADTA);
    read.push_back(std::move(l));
  }
  // The loop also stops at the normal end of the table; only a real read failure may abort,
  // otherwise the last quotation in the table could not be recalculated.
  if (data::readFailed(readLine)) return Error{QString(), readLine.error().detail};

  // Each rate is read once, however many lines name it.
  std::map<QString, std::optional<DtaRate>> readRates;
  // A key that is not found is remembered as nullopt as well, so it is not searched again. The
  // function refers to local variables and must not outlive this call.
  const DtaLookup dta = [&](const QString& key) -> std::optional<DtaRate> {
    if (auto known = readRates.find(key); known != readRates.end()) return known->second;
    std::optional<DtaRate> rate;
    rates.clear();
    rates.setValue(TasasDTA::TASADTA, key);
    if (rates.fetchOrClear(QStringLiteral("STA:PKSTASASDTA")))
      rate =
          DtaRate{rates.record().decimal(TasasDTA::VALORDTA), rates.record().toInt(TasasDTA::TASAFIJA) == 1};
    readRates.emplace(key, rate);
    return rate;
  };
  // The header's HONORARIOS holds the key of the fee. Without a matching row `fee` stays empty,
  // and the calculation is told so.
  std::optional<Fee> fee;
  fees.clear();
  fees.setValue(Honorarios::CLAVE, header.value(Cotizaciones::HONORARIOS));
  if (fees.fetchOrClear(QStringLiteral("SHO:PKCLAVE")))
    fee = Fee{fees.text(Honorarios::TIPO), fees.record().decimal(Honorarios::PORCENTAJE),
              fees.record().decimal(Honorarios::CANTIDAD)};

  // All results are worked out before the transaction begins, so a refusal here has written
  // nothing.
  auto totals = recalcularCotizacion(inputsOf(header), read, sum, dta, fee);
  if (!totals) return totals.error();

  {
    data::Transaction tx(context);
    if (!tx.active()) return tx.beginStatus().error();
    const QString t = QStringLiteral("sCotizacionPartida");
    const std::vector<ComputedLine>& computed = totals->lines;
    // Lines are written in groups. With a group size of k, 2k + 1 lines take three statements, the
    // last for a single line. Without lines the loop does not run, so lineValuesUpdate is never
    // asked for 0.
    for (size_t from = 0; from < computed.size(); from += kLinesPerUpdate) {
      const size_t count = std::min(kLinesPerUpdate, computed.size() - from);
      Binds binds{{QStringLiteral(":id"), number}};
      for (size_t i = 0; i < count; ++i) {
        const ComputedLine& l = computed[from + i];
        const QString n = QString::number(i);
        // The line number is bound three times because the statement names it separately in each
        // CASE and in the filter. The suffix counts from 0 within the group and is not the line
        // number.
        binds.push_back({QStringLiteral(":pa") + n, l.partida});
        binds.push_back({QStringLiteral(":s") + n, sqlValue(t, CotizacionPartida::INCREMENTABLEUNITARIO,
                                                            QVariant::fromValue(l.incrementableUnitario))});
        binds.push_back({QStringLiteral(":pb") + n, l.partida});
        binds.push_back({QStringLiteral(":v") + n, sqlValue(t, CotizacionPartida::VALORADUANAPARTIDA,
                                                            QVariant::fromValue(l.valorAduanaPartida))});
        binds.push_back({QStringLiteral(":pc") + n, l.partida});
      }
      // A refused statement rolls the whole recalculation back: it needs no
      // savepoint of its own.
      SqlFile& file = context.sqlFile();
      if (!file.isOpen() && !file.open()) return Error{QString(), QStringLiteral("gSQLFile")};
      file.clear();
      // The text is built for this group's size, since the last group may be smaller and every
      // placeholder needs a value.
      file.prepare(data::SqlForms::forContext(context).render(lineValuesUpdate(static_cast<int>(count))));
      for (const auto& [name, value] : binds) file.bindValue(name, value);
      if (!file.execUnguarded()) return Error{QString(), file.errorText()};
    }
    if (Status c = tx.commit(); !c) return c.error();
  }

  auto set = [&](data::FieldName field, const Decimal& value) {
    header.setValue(field, QVariant::fromValue(value));
  };
  // The merchandise value is overwritten along with the taxes and totals, so an amount entered in
  // the header gives way to the computed one.
  const QuotationTotals& r = *totals;
  set(Cotizaciones::VALORMERCANCIA, r.valorMercancia);
  set(Cotizaciones::TOTALMERCANCIA, r.totalMercancia);
  set(Cotizaciones::IGIE, r.igie);
  set(Cotizaciones::IEPS, r.ieps);
  set(Cotizaciones::DTA, r.dta);
  set(Cotizaciones::IVA, r.iva);
  set(Cotizaciones::TOTALIMPO, r.totalImpo);
  set(Cotizaciones::TOTALCA, r.totalCa);
  set(Cotizaciones::TOTALHONORARIOS, r.totalHonorarios);
  set(Cotizaciones::IVAAA, r.ivaAa);
  set(Cotizaciones::CONTRIBUICIONES, r.contribuiciones);
  set(Cotizaciones::TOTAL, r.total);
  out.totals = *totals;
  return out;
}

Result<std::vector<QStringList>> lineRows(DataContext& context, const QString& numCotizacion) {
  auto rows =
      query(context,
            QStringLiteral("select Partida, Fraccion, TasaImpo, TLC, ValorMercancia, TasaDTA, TasaIVA from "
                           "{sCotizacionPartida} where IdCotizacion=:id order by Partida"),
            {{QStringLiteral(":id"), numCotizacion}});
  if (!rows) return rows.error();
  for (QStringList& r : *rows) {
    for (QString& v : r) v = platform::clipped(v);
    // Positions 2 and 4 are TasaImpo and ValorMercancia in the select above, so a change in its
    // column order must be repeated here. "15" becomes "15.0000"; the other columns keep their
    // text.
    for (int i : {2, 4}) r[i] = Decimal::fromStringOr0(r.value(i)).toString(4);
  }
  return *rows;
}

Result<std::vector<data::rules::FollowUpStep>> followUpSteps(DataContext& context,
                                                             const QString& numCotizacion) {
  auto rows =
      query(context,
            QStringLiteral("select Orden, Concepto, Listo from {sSeguimientoXCot} where Cotizazcion=:id "
                           "order by Orden"),
            {{QStringLiteral(":id"), numCotizacion}});
  if (!rows) return rows.error();
  std::vector<data::rules::FollowUpStep> steps;
  // The values fill the step in the order of the select: order, concept, done mark.
  for (const QStringList& r : *rows)
    steps.push_back(
        {r.value(0).trimmed().toInt(), platform::clipped(r.value(1)), r.value(2).trimmed().toInt()});
  return steps;
}

Decimal firstPrevalidation(DataContext& context) {
  // The text starts after the SELECT keyword because the dialect puts that and the row limit
  // around it. The order by SYSID makes "first" a fixed row.
  const QString rest = QStringLiteral("COTPREVALIDACION FROM {sConfiguracion} ORDER BY SYSID");
  auto rows = query(context, context.dialect().selectTop(1, rest), {});
  // A failed read and an empty table both give 0, so the caller cannot tell them from a stored
  // zero.
  if (!rows || rows->empty()) return {};
  return Decimal::fromStringOr0(rows->front().value(0).trimmed());
}

}  // namespace orvek::quotation
