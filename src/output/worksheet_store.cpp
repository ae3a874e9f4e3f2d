/*
 * Reads and changes the work-sheet tables through SQL patterns whose table names are filled in by
 * one helper, which the other statement helpers build on. The changing functions open a
 * transaction, run their statements in order and leave before the commit when one fails. Column
 * lists, placeholders and binds for the category flags come from the same category table, so its
 * order ties the statements to the code that reads rows back. Headers and lines are linked by
 * folio and both carry the company, which is why a change of company has to reach both tables.
 */
#include "output/worksheet_store.h"

#include "data/dictionary.h"
#include "data/record.h"
#include "data/rules/numbering.h"
#include "data/sql_file.h"
#include "data/transaction.h"
#include "platform/clip.h"

namespace orvek::output {

using data::DataContext;

namespace {

using Binds = std::vector<std::pair<QString, QVariant>>;

const QString kHeader = QStringLiteral("sHojasTrabajo");
const QString kLines = QStringLiteral("sHTDetalles");

// Runs `pattern` with {header} = sHojasTrabajo, {lines} = sHTDetalles and
// {legends} = sInformacionGeneral; the rows come back with their columns as text.
Result<std::vector<QStringList>> query(DataContext& context, const QString& pattern, const Binds& binds,
                                       const QString& message) {
  // Table names are put into the text because they cannot be bound; values stay in `binds` and
  // never become part of the statement here.
  QString text = pattern;
  text.replace(QStringLiteral("{header}"), context.sqlTableName(kHeader))
      .replace(QStringLiteral("{lines}"), context.sqlTableName(kLines))
      .replace(QStringLiteral("{legends}"), context.sqlTableName(QStringLiteral("sInformacionGeneral")));
  return data::sqlFileRows(context, text, binds, message);
}

// For statements whose rows don't matter: the result is dropped and just success or the error is
// passed on.
Status run(DataContext& context, const QString& pattern, const Binds& binds, const QString& message) {
  auto r = query(context, pattern, binds, message);
  if (!r) return r.error();
  return {};
}

Result<int> firstInt(DataContext& context, const QString& pattern, const Binds& binds,
                     const QString& message) {
  auto rows = query(context, pattern, binds, message);
  if (!rows) return rows.error();
  // No row gives 0, and so does a first column that is blank or not a number, since toInt yields 0
  // then. The counts and the highest-line query return one row, so 0 there is a real answer.
  if (rows->empty()) return 0;
  return rows->front().value(0).trimmed().toInt();
}

// A value as the column `field` of `table` stores it.
QVariant stored(const QString& table, const char* field, const QVariant& value) {
  // Table and field must be names the dictionary holds, because both lookups are dereferenced at
  // once. Keys used in a comparison go through here too, so that they are matched in the form in
  // which the column stores them.
  const data::TableDef* def = data::orvekDictionary().table(table);
  return data::Record::toSql(*def->field(QString::fromLatin1(field)), value);
}

Binds headerBinds(const WorksheetHeader& h) {
  Binds b{{QStringLiteral(":folio"), stored(kHeader, "FOLIO", h.folio)},
          {QStringLiteral(":fecha"), h.fecha},
          {QStringLiteral(":empresa"), stored(kHeader, "EMPRESA", h.empresa)}};
  const auto& table = data::rules::worksheetCategoryTable();
  // The bind names are built from the lower-cased flag name exactly as in flagPlaceholders and
  // flagAssignments; a change of spelling in one has to be made in all three.
  for (size_t i = 0; i < table.size(); ++i) b.emplace_back(u':' + table[i].flag.toLower(), h.flags[i]);
  return b;
}

// The order of these columns is a contract: the insert pairs them with flagPlaceholders by
// position, and headerOf reads them back by position.
QString flagColumns() {
  QStringList names;
  for (const auto& c : data::rules::worksheetCategoryTable()) names << c.flag.toLower();
  return names.join(u',');
}

QString flagPlaceholders() {
  QStringList names;
  for (const auto& c : data::rules::worksheetCategoryTable()) names << u':' + c.flag.toLower();
  return names.join(u',');
}

// The update form of the flag list: a flag ABC would give "abc=:abc".
QString flagAssignments() {
  QStringList names;
  for (const auto& c : data::rules::worksheetCategoryTable())
    names << c.flag.toLower() + QStringLiteral("=:") + c.flag.toLower();
  return names.join(u',');
}

}  // namespace

Result<QString> addWorksheet(DataContext& context, int today, const WorksheetHeader& header) {
  const QString numbering = QStringLiteral("Error al autonumerar el consecutivo,");
  const QString adding = QStringLiteral("Error al agregar al la requisición.");
  // Opened before the folios are read, so that choosing the number and inserting the header belong
  // to one transaction.
  data::Transaction tx(context);
  if (!tx.active()) return Error{adding, tx.beginStatus().error().text()};
  const QVariant empresa = stored(kHeader, "EMPRESA", header.empresa);
  auto rows =
      query(context, QStringLiteral("select folio from {header} where fecha=:fecha and empresa=:empresa"),
            {{QStringLiteral(":fecha"), today}, {QStringLiteral(":empresa"), empresa}}, numbering);
  if (!rows) return rows.error();
  std::vector<QString> folios;
  for (const QStringList& r : *rows) {
    folios.push_back(r.value(0));
    // One folio at 999 is enough to stop, even when lower numbers of the day are free again,
    // because a higher one would no longer fit the three-digit counter.
    if (data::rules::sequenceOf(r.value(0)) >= 999)
      return Error{numbering, QStringLiteral(" ya se usaron los 999 folios del día para esta empresa.")};
  }
  WorksheetHeader h = header;
  // Whatever folio the caller put into the header is replaced here; the copy leaves the caller's
  // header as it was, so the new folio has to be taken from the result.
  h.folio = data::rules::nextWorksheetFolio(today, folios, header.empresa);
  if (Status s = run(context,
                     QStringLiteral("insert into {header} (folio,fecha,empresa,") + flagColumns() +
                         QStringLiteral(") values (:folio,:fecha,:empresa,") + flagPlaceholders() + u')',
                     headerBinds(h), adding);
      !s)
    return s.error();
  // The folio is handed out after the commit has succeeded. A failed commit is reported under the
  // same message as a refused insert, with its own text as detail.
  if (Status s = tx.commit(); !s) return Error{adding, s.error().text()};
  return h.folio;
}

// The folio is the key here and stays as it is; headerBinds supplies it for the where clause along
// with the new values. A change of folio goes through moveWorksheet.
Status saveWorksheet(DataContext& context, const WorksheetHeader& header) {
  data::Transaction tx(context);
  if (!tx.active()) return tx.beginStatus();
  const QString saving = QStringLiteral("Error al grabar la hoja de trabajo.");
  if (Status s = run(context,
                     QStringLiteral("update {header} set fecha=:fecha,empresa=:empresa,") +
                         flagAssignments() + QStringLiteral(" where folio=:folio"),
                     headerBinds(header), saving);
      !s)
    return s;
  if (Status s = run(context, QStringLiteral("update {lines} set empresa=:empresa where folio=:folio"),
                     {{QStringLiteral(":empresa"), stored(kLines, "EMPRESA", header.empresa)},
                      {QStringLiteral(":folio"), stored(kLines, "FOLIO", header.folio)}},
                     saving);
      !s)
    return s;
  return tx.commit();
}

Status moveWorksheet(DataContext& context, const QString& oldFolio, const WorksheetHeader& header) {
  data::Transaction tx(context);
  if (!tx.active()) return tx.beginStatus();
  const QString moving = QStringLiteral("Error al cambiar la empresa de la hoja de trabajo.");
  // One set of binds serves both updates, as they use the same three names. FECHA and the flags of
  // `header` are not written here.
  const Binds binds{{QStringLiteral(":nuevo"), stored(kHeader, "FOLIO", header.folio)},
                    {QStringLiteral(":empresa"), stored(kHeader, "EMPRESA", header.empresa)},
                    {QStringLiteral(":viejo"), stored(kHeader, "FOLIO", oldFolio)}};
  // The header goes first, so a folio that is already taken is refused before the lines are
  // touched; otherwise the lines of two sheets could mix under one folio.
  if (Status s =
          run(context, QStringLiteral("update {header} set folio=:nuevo,empresa=:empresa where folio=:viejo"),
              binds, moving);
      !s)
    return s;
  if (Status s =
          run(context, QStringLiteral("update {lines} set folio=:nuevo,empresa=:empresa where folio=:viejo"),
              binds, moving);
      !s)
    return s;
  return tx.commit();
}

Status deleteWorksheet(DataContext& context, const QString& folio) {
  data::Transaction tx(context);
  if (!tx.active()) return tx.beginStatus();
  const Binds binds{{QStringLiteral(":folio"), stored(kHeader, "FOLIO", folio)}};
  // Lines go before their header. If they cannot be deleted, the function returns with the header
  // still untouched and with the message meant for the lines.
  if (Status s = run(context, QStringLiteral("delete from {lines} where folio=:folio"), binds,
                     QStringLiteral("Fue imposible borrar detalles."));
      !s)
    return s;
  if (Status s = run(context, QStringLiteral("delete from {header} where folio=:folio"), binds,
                     QStringLiteral("Error al borrar la hoja de trabajo."));
      !s)
    return s;
  return tx.commit();
}

namespace {

// Reads by position, so it fits just the select lists that start with folio, fecha, empresa and go
// on with flagColumns. flags[0] comes from column 3, flags[2] from column 5; a missing, blank or
// non-numeric column reads as 0.
WorksheetHeader headerOf(const QStringList& r) {
  WorksheetHeader h;
  h.folio = platform::clipped(r.value(0));
  h.fecha = r.value(1).trimmed().toInt();
  h.empresa = platform::clipped(r.value(2));
  for (size_t i = 0; i < h.flags.size(); ++i) h.flags[i] = r.value(3 + static_cast<int>(i)).trimmed().toInt();
  return h;
}

}  // namespace

Result<std::optional<WorksheetHeader>> worksheetHeader(DataContext& context, const QString& folio) {
  auto rows = query(context,
                    QStringLiteral("select folio,fecha,empresa,") + flagColumns() +
                        QStringLiteral(" from {header} where folio=:folio"),
                    {{QStringLiteral(":folio"), stored(kHeader, "FOLIO", folio)}},
                    QStringLiteral("Error en hoja de trabajo "));
  if (!rows) return rows.error();
  // A folio without a header is a success with nothing inside, so the caller can tell it from a
  // failed read.
  if (rows->empty()) return std::optional<WorksheetHeader>();
  return std::optional<WorksheetHeader>(headerOf(rows->front()));
}

Result<std::vector<WorksheetHeader>> worksheetHeaders(DataContext& context) {
  auto rows = query(context,
                    QStringLiteral("select folio,fecha,empresa,") + flagColumns() +
                        QStringLiteral(" from {header} order by folio"),
                    {}, QStringLiteral("Error al leer las hojas de trabajo."));
  if (!rows) return rows.error();
  std::vector<WorksheetHeader> headers;
  for (const QStringList& r : *rows) headers.push_back(headerOf(r));
  return headers;
}

Result<int> worksheetLineCount(DataContext& context, const QString& folio) {
  return firstInt(context, QStringLiteral("select count(*) from {lines} where folio=:folio"),
                  {{QStringLiteral(":folio"), stored(kLines, "FOLIO", folio)}},
                  QStringLiteral("Error al obtener Detalles."));
}

// The company takes no part in this count; folio and tariff line decide.
Result<int> worksheetFraccionCount(DataContext& context, const QString& folio, const QString& fraccion) {
  return firstInt(context,
                  QStringLiteral("select count(*) from {lines} where fraccion=:fraccion and folio=:folio"),
                  {{QStringLiteral(":fraccion"), stored(kLines, "FRACCION", fraccion)},
                   {QStringLiteral(":folio"), stored(kLines, "FOLIO", folio)}},
                  QStringLiteral("Error al obtener la cantidad de fracciones."));
}

Result<int> nextWorksheetLine(DataContext& context, const QString& folio, const QString& empresa) {
  auto highest = firstInt(context,
                          QStringLiteral("select coalesce(max(linea),0) from {lines} where folio=:folio and "
                                         "empresa=:empresa"),
                          {{QStringLiteral(":folio"), stored(kLines, "FOLIO", folio)},
                           {QStringLiteral(":empresa"), stored(kLines, "EMPRESA", empresa)}},
                          QStringLiteral("Error al obtener línea."));
  if (!highest) return highest.error();
  return data::rules::nextNumber(*highest == 0 ? std::optional<int>() : std::optional<int>(*highest));
}

Result<std::vector<WorksheetLine>> worksheetLines(DataContext& context, const QString& folio) {
  auto rows = query(context,
                    QStringLiteral("select linea,fraccion,observaciones from {lines} where folio=:folio "
                                   "order by linea"),
                    {{QStringLiteral(":folio"), stored(kLines, "FOLIO", folio)}},
                    QStringLiteral("Error al obtener Detalles."));
  if (!rows) return rows.error();
  std::vector<WorksheetLine> lines;
  // The tariff line loses its trailing blanks here, while the observations keep theirs and are cut
  // to 4999 characters; worksheetCsv clips them when it writes the row.
  for (const QStringList& r : *rows)
    lines.push_back({r.value(0).trimmed().toInt(), platform::clipped(r.value(1)), r.value(2).left(4999)});
  return lines;
}

Result<QStringList> worksheetLegends(DataContext& context, const QString& fraccion, int orden) {
  // The message is left empty because worksheetCsv reports a failed read with the error text of
  // the category; another caller has to bring its own text.
  auto rows =
      query(context,
            QStringLiteral("select leyenda from {legends} where tipooperacion=1 and fraccion=:fraccion and "
                           "orden=:orden order by sysid"),
            {{QStringLiteral(":fraccion"), fraccion}, {QStringLiteral(":orden"), orden}}, QString());
  if (!rows) return rows.error();
  QStringList legends;
  for (const QStringList& r : *rows) legends << r.value(0);
  return legends;
}

}  // namespace orvek::output
