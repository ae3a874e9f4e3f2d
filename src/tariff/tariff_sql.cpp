/*
 * Builds the queries and list layouts for tariff lines and what hangs on them: notes, images,
 * sectors, treaty grounds, regulations and the child lists of the tabs. Many topics have a
 * function that returns QueryParts (columns, source with its conditions, order, bound values) and
 * one that renders these parts for a given SqlForms, so a count can alter the parts before
 * rendering. Values are found by position, so the column order of a query and the positions in
 * statementListColumns and statementListSysIdSource must change together. No statement is run
 * here; the shared layouts are constant tables built on first use.
 */
#include "tariff/tariff_sql.h"

#include <QRegularExpression>

#include "data/data_context.h"

namespace orvek::tariff {

namespace {

data::Statement make(const data::SqlForms& forms, const QString& pattern,
                     std::vector<std::pair<QString, QVariant>> binds = {}) {
  return data::Statement{forms.render(pattern), std::move(binds)};
}

// Joins the column expressions in definition order, so value i of a row belongs to columns[i];
// hidden columns are selected too. The expressions are rendered here and again by make as part of
// the whole text, so they must stay valid under a second rendering.
QString selectList(const data::SqlForms& forms, const std::vector<statements::ColumnDef>& columns) {
  QStringList parts;
  for (const statements::ColumnDef& c : columns) parts << forms.render(c.expression);
  return parts.join(QLatin1Char(','));
}

// The condition "column within the codes that begin with `prefix`" as a range
// of key order, so that an index finds the rows; the LIKE beside it decides.
// Empty unless the prefix is all digits: a code beginning with it lies at or
// after it and before the prefix with its last digit raised (with carry) in
// every collation, since digits sort by their value and a text after its own
// beginning.
QString codeRange(const QString& column, const QString& prefix,
                  std::vector<std::pair<QString, QVariant>>& binds, const QString& stem) {
  if (prefix.isEmpty()) return {};
  // One character outside 0 to 9 ends the function before a bind is added, and the LIKE alone then
  // selects the rows. The test is on the ASCII digits, so digits of other scripts count as
  // outside.
  for (const QChar c : prefix) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  }
  QString high = prefix;
  // Raises the prefix like a number: trailing nines become 0 and `i` stops at the last digit that
  // is not 9. "8471" gives "8472"; "8499" first becomes "8400" and then "8500". The length stays
  // the same.
  int i = high.size() - 1;
  while (i >= 0 && high.at(i) == QLatin1Char('9')) high[i--] = QLatin1Char('0');
  binds.emplace_back(stem + QStringLiteral("low"), prefix);
  // The lower bound is inclusive because the prefix itself may be a code. `stem` starts the
  // placeholder name, so ":" yields ":low"; two ranges in one statement need different stems.
  QString range = QStringLiteral(" AND %1>=%2low").arg(column, stem);
  // With nines alone, such as "99", `i` ends at -1: there is no higher prefix of that length, so
  // the lower bound stands alone.
  if (i >= 0) {
    high[i] = QChar(high.at(i).unicode() + 1);
    binds.emplace_back(stem + QStringLiteral("high"), high);
    range += QStringLiteral(" AND %1<%2high").arg(column, stem);
  }
  return range;
}

// A LIKE pattern matching every text that begins with `prefix`.
QString prefixPattern(const QString& prefix) {
  // The wildcards % and _ are removed, not escaped, so "84_7" becomes "847%". An empty prefix
  // gives "%", which matches any text.
  QString escaped = prefix;
  escaped.replace(QLatin1Char('%'), QString()).replace(QLatin1Char('_'), QString());
  return escaped + QLatin1Char('%');
}

}  // namespace

const std::vector<statements::ColumnDef>& mainListColumns() {
  // Built at the first call and then shared by reference. The flag `true` hides a column: plain
  // FRACCION is fetched but hidden, while FRACCIONPUNTO is shown under the accented heading. A
  // column inserted in the middle shifts the positions of those after it.
  static const std::vector<statements::ColumnDef> columns = {
      {QStringLiteral("Sys ID"), QStringLiteral("SYSID"), true},
      {QStringLiteral("Fraccion"), QStringLiteral("FRACCION"), true},
      {QStringLiteral("Fracción"), QStringLiteral("FRACCIONPUNTO")},
      {QStringLiteral("Sub"), QStringLiteral("NICO")},
      {QStringLiteral("Descripción"), QStringLiteral("DESCRIPCION")},
      {QStringLiteral("Clave"), QStringLiteral("UMCLAVE"), true},
      {QStringLiteral("UM"), QStringLiteral("UMABREVIACION")},
      {QStringLiteral("Impo"), QStringLiteral("ADVIMPOTXT")},
      {QStringLiteral("Adv Impo Num"), QStringLiteral("ADVIMPONUM"), true},
      {QStringLiteral("Expo"), QStringLiteral("ADVEXPOTXT")},
      {QStringLiteral("DOF"), QStringLiteral("DOF")},
      {QStringLiteral("Nivel"), QStringLiteral("NIVEL"), true},
      {QStringLiteral("Notas"), QStringLiteral("NOTAS"), true},
      {QStringLiteral("Historico"), QStringLiteral("HISTORICO"), true},
      {QStringLiteral("Arancel Especifico"), QStringLiteral("ARANCELESPECIFICO"), true},
      {QStringLiteral("Tipo Vehiculo"), QStringLiteral("TIPOVEHICULO"), true},
      {QStringLiteral("Aplica ISAN"), QStringLiteral("APLICAISAN"), true},
      {QStringLiteral("Aplica IEPS"), QStringLiteral("APLICAIEPS"), true},
  };
  return columns;
}

data::Statement mainListStatement(const data::SqlForms& forms) {
  // SYSID settles the order of rows that share a FRACCION, so the list comes out the same on each
  // run.
  return make(forms, QStringLiteral("SELECT ") + selectList(forms, mainListColumns()) +
                         QStringLiteral(" FROM {sFracciones} ORDER BY FRACCION,SYSID"));
}

data::Statement mainListRowStatement(const data::SqlForms& forms, data::SysId sysId) {
  // Selects the same columns in the same order as mainListStatement, so a row read again can stand
  // in for its counterpart in the list.
  return make(forms,
              QStringLiteral("SELECT ") + selectList(forms, mainListColumns()) +
                  QStringLiteral(" FROM {sFracciones} WHERE SYSID=:sysid"),
              {{QStringLiteral(":sysid"), sysId}});
}

const std::vector<statements::ColumnDef>& pickerColumns() {
  // The heading "Clave" occurs twice, for UMCLAVE at position 4 and TIPOTASAADVIMPO at position 8,
  // so a column here must be found by position or expression, not by heading.
  static const std::vector<statements::ColumnDef> columns = {
      {QStringLiteral("Sys ID"), QStringLiteral("SYSID"), true},
      {QStringLiteral("Fraccion"), QStringLiteral("FRACCION"), true},
      {QStringLiteral("Fracción"), QStringLiteral("FRACCIONPUNTO")},
      {QStringLiteral("Descripcion"), QStringLiteral("DESCRIPCION")},
      {QStringLiteral("Clave"), QStringLiteral("UMCLAVE"), true},
      {QStringLiteral("UM"), QStringLiteral("UMABREVIACION")},
      {QStringLiteral("Adv Impo"), QStringLiteral("ADVIMPOTXT")},
      {QStringLiteral("Adv Impo Num"), QStringLiteral("ADVIMPONUM"), true},
      {QStringLiteral("Clave"), QStringLiteral("TIPOTASAADVIMPO"), true},
      {QStringLiteral("Adv Expo Txt"), QStringLiteral("ADVEXPOTXT")},
  };
  return columns;
}

data::Statement pickerStatement(const data::SqlForms& forms) {
  // Rows of other levels than NIVEL 5 are left out; the level is bound like the other values, not
  // written into the text.
  return make(forms,
              QStringLiteral("SELECT ") + selectList(forms, pickerColumns()) +
                  QStringLiteral(" FROM {sFracciones} WHERE NIVEL=:nivel ORDER BY FRACCION,SYSID"),
              {{QStringLiteral(":nivel"), 5}});
}

data::Statement correlationStatement(const data::SqlForms& forms) {
  return make(forms,
              QStringLiteral("SELECT SYSID,FRACCIONACTUAL,FRACCIONANTERIOR FROM {sFraccionesAnteriores} "
                             "ORDER BY SYSID"));
}

data::Statement quickSearchStatement(const data::SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT FRACCION,DECRIPCIONCORTA,CONSECUTIVO,DESCRIPCIONLARGA FROM "
                                    "{sFraccionesCortas} ORDER BY DECRIPCIONCORTA,CONSECUTIVO"));
}

data::Statement lineExistsStatement(const data::SqlForms& forms, const QString& code) {
  // COUNT(*) yields a row even when nothing matches, so absence reads as 0 and not as an empty
  // result. The code is compared as given; SynonymStore::lineExists trims it first.
  return make(forms, QStringLiteral("SELECT COUNT(*) FROM {sFracciones} WHERE FRACCION=:code"),
              {{QStringLiteral(":code"), code}});
}

data::QueryParts measureCountQuery(const MeasureCount& count, const QString& code,
                                   const NicoCondition& nico) {
  // Table and column names cannot be bound, so they go into the text and must come from the
  // program's own MeasureCount definitions, not from input. The braces round %1 remain for the
  // rendering.
  data::QueryParts q{{QStringLiteral("COUNT(*)")},
                     QStringLiteral("{%1} WHERE %2=:code").arg(count.table, count.lineColumn),
                     {},
                     {{QStringLiteral(":code"), code}}};
  // The filter needs both a measure marked byNico and a given `nico`; otherwise all rows of the
  // line are counted. Text and bind are added together, since a placeholder without its value
  // would make the statement fail.
  if (count.byNico && nico) {
    q.from += QStringLiteral(" AND NICO=:nico");
    q.binds.emplace_back(QStringLiteral(":nico"), *nico);
  }
  return q;
}

data::Statement measureCountStatement(const data::SqlForms& forms, const MeasureCount& count,
                                      const QString& code, const NicoCondition& nico) {
  return measureCountQuery(count, code, nico).statement(forms);
}

data::QueryParts chapterQuery(int chapter) {
  // The empty third part is the order: QueryParts takes columns, source with conditions, order and
  // binds, in that sequence.
  return {{QStringLiteral("SECCION"), QStringLiteral("SECCIONNOMBRE"), QStringLiteral("CAPITULONOMBRE")},
          QStringLiteral("{sCapituloSeccion} WHERE CAPITULO=:capitulo"),
          {},
          {{QStringLiteral(":capitulo"), chapter}}};
}

data::Statement chapterStatement(const data::SqlForms& forms, int chapter) {
  return chapterQuery(chapter).statement(forms);
}

data::QueryParts notesQuery(const data::SqlForms& forms, const QString& heading, bool indexed) {
  // Takes codes that are 8 characters long, so shorter codes with the same beginning, the heading
  // itself included, stay out. The SQL for the length comes from `forms`. For heading "8471" the
  // pattern is "8471%".
  data::QueryParts q{{QStringLiteral("FRACCIONPUNTO"), QStringLiteral("DESCRIPCION")},
                     QStringLiteral("{sFracciones} WHERE %1=8 AND FRACCION LIKE :pattern")
                         .arg(forms.length(QStringLiteral("FRACCION"))),
                     QStringLiteral("FRACCION,SYSID"),
                     {{QStringLiteral(":pattern"), prefixPattern(heading)}}};
  // The range repeats what the LIKE already demands, so the rows are the same with or without it.
  // It begins with " AND " and relies on the WHERE already in `from`.
  if (indexed) q.from += codeRange(QStringLiteral("FRACCION"), heading, q.binds, QStringLiteral(":"));
  return q;
}

data::Statement notesCountStatement(const data::SqlForms& forms, const QString& heading) {
  // Starts from the list's own query so that count and list cannot differ in their conditions. The
  // order has to go: sorting by FRACCION beside an aggregate without GROUP BY is refused by
  // several databases.
  data::QueryParts q = notesQuery(forms, heading);
  q.columns = {QStringLiteral("count(*)")};
  q.orderBy.clear();
  return q.statement(forms);
}

data::Statement notesListStatement(const data::SqlForms& forms, const QString& heading) {
  return notesQuery(forms, heading).statement(forms);
}

data::QueryParts headingQuery(const QString& heading) {
  // A code may have several rows; sorting by SYSID makes the first one the same on each run, which
  // matters to a caller that reads just one.
  return {{QStringLiteral("DESCRIPCION")},
          QStringLiteral("{sFracciones} WHERE FRACCION=:code"),
          QStringLiteral("SYSID"),
          {{QStringLiteral(":code"), heading}}};
}

data::Statement headingStatement(const data::SqlForms& forms, const QString& heading) {
  return headingQuery(heading).statement(forms);
}

data::QueryParts subheadingQuery(const QString& subheading) {
  // Differs from headingQuery in the added FRACCIONPUNTO, which moves DESCRIPCION from position 0
  // to 1.
  return {{QStringLiteral("FRACCIONPUNTO"), QStringLiteral("DESCRIPCION")},
          QStringLiteral("{sFracciones} WHERE FRACCION=:code"),
          QStringLiteral("SYSID"),
          {{QStringLiteral(":code"), subheading}}};
}

data::Statement subheadingStatement(const data::SqlForms& forms, const QString& subheading) {
  return subheadingQuery(subheading).statement(forms);
}

data::QueryParts lineQuery(const QString& code) {
  // The same rows as the subheading's: the rows of one code in SYSID order.
  return subheadingQuery(code);
}

data::Statement lineStatement(const data::SqlForms& forms, const QString& code) {
  return lineQuery(code).statement(forms);
}

data::QueryParts nicoQuery(const QString& code, const QString& nico) {
  // Here NICO is a plain string and is compared in each case: an empty one is looked up as an
  // empty text, not skipped as an unset NicoCondition is.
  return {{QStringLiteral("FRACCIONPUNTO"), QStringLiteral("NICO"), QStringLiteral("DESCRIPCION")},
          QStringLiteral("{sFracciones} WHERE FRACCION=:code AND NICO=:nico"),
          QStringLiteral("SYSID"),
          {{QStringLiteral(":code"), code}, {QStringLiteral(":nico"), nico}}};
}

data::Statement nicoStatement(const data::SqlForms& forms, const QString& code, const QString& nico) {
  return nicoQuery(code, nico).statement(forms);
}

namespace {

// " AND NICO=:nico" with its value, or nothing for the line alone.
QString nicoFilter(const NicoCondition& nico, std::vector<std::pair<QString, QVariant>>& binds,
                   const QString& column = QStringLiteral("NICO")) {
  // An unset condition adds neither text nor bind. The text begins with " AND ", so it can only
  // follow another condition, and `column` must carry the alias where the source needs one.
  if (!nico) return {};
  binds.emplace_back(QStringLiteral(":nico"), *nico);
  return QStringLiteral(" AND %1=:nico").arg(column);
}

}  // namespace

data::QueryParts generalInfoQuery(const QString& code, const NicoCondition& nico, int tipoOperacion) {
  // Kind 3 has its texts in other columns than the rest. Both choices give two columns, text then
  // note, so the reader uses the same positions for each kind.
  QStringList columns =
      tipoOperacion == 3 ? QStringList{QStringLiteral("OBSERVACIONES"), QStringLiteral("NOTAOBSERVACIONES")}
                         : QStringList{QStringLiteral("LEYENDA"), QStringLiteral("NOTA")};
  data::QueryParts q{
      std::move(columns), {}, QStringLiteral("ORDEN,SYSID"), {{QStringLiteral(":code"), code}}};
  // `from` is filled after `q` exists because nicoFilter appends to q.binds while it returns its
  // text. With a NICO the conditions read "FRACCION=:code AND NICO=:nico AND TIPOOPERACION=:tipo";
  // without one the middle condition vanishes.
  q.from = QStringLiteral("{sInformacionGeneral} WHERE FRACCION=:code%1 AND TIPOOPERACION=:tipo")
               .arg(nicoFilter(nico, q.binds));
  q.binds.emplace_back(QStringLiteral(":tipo"), tipoOperacion);
  return q;
}

data::QueryParts generalInfoOfEveryKindQuery(const QString& code, const NicoCondition& nico) {
  // Makes the choice of generalInfoQuery row by row in SQL, since the kinds are mixed in one
  // result; the rule for kind 3 must stay the same in both functions. The kind itself is not
  // selected, so the reader cannot tell from a row which kind it is.
  data::QueryParts q{{QStringLiteral("CASE WHEN TIPOOPERACION=3 THEN OBSERVACIONES ELSE LEYENDA END"),
                      QStringLiteral("CASE WHEN TIPOOPERACION=3 THEN NOTAOBSERVACIONES ELSE NOTA END")},
                     {},
                     QStringLiteral("ORDEN,SYSID"),
                     {{QStringLiteral(":code"), code}}};
  // A row of another kind would fall into the ELSE branches above, so the kinds are limited to 1,
  // 2 and 3.
  q.from = QStringLiteral("{sInformacionGeneral} WHERE FRACCION=:code%1 AND TIPOOPERACION IN (1,2,3)")
               .arg(nicoFilter(nico, q.binds));
  return q;
}

data::Statement generalInfoStatement(const data::SqlForms& forms, const QString& code,
                                     const NicoCondition& nico, int tipoOperacion) {
  return generalInfoQuery(code, nico, tipoOperacion).statement(forms);
}

data::QueryParts imagePathsQuery(const QString& code) {
  // FRACCION is equal in all rows found, so CONSECUTIVO decides the order of the images.
  return {{QStringLiteral("RUTA")},
          QStringLiteral("{sImagenes} WHERE FRACCION=:code"),
          QStringLiteral("FRACCION,CONSECUTIVO"),
          {{QStringLiteral(":code"), code}}};
}

data::Statement imageCountStatement(const data::SqlForms& forms, const QString& code) {
  // Same conditions as the path list; columns and order are replaced for the reason given in
  // notesCountStatement.
  data::QueryParts q = imagePathsQuery(code);
  q.columns = {QStringLiteral("count(*)")};
  q.orderBy.clear();
  return q.statement(forms);
}

data::Statement imagePathsStatement(const data::SqlForms& forms, const QString& code) {
  return imagePathsQuery(code).statement(forms);
}

data::QueryParts prosecLinesQuery(const QString& code, bool indexed) {
  // IN with a subselect returns a row of sFracciones once, however many sProsec rows its code has;
  // a join would repeat it.
  data::QueryParts q{
      {QStringLiteral("FRACCION"), QStringLiteral("FRACCIONPUNTO"), QStringLiteral("DESCRIPCION")},
      {},
      QStringLiteral("FRACCION,SYSID"),
      {{QStringLiteral(":pattern"), prefixPattern(code)}}};
  QString inner;
  QString outer;
  // The subselect and the outer query get the same bounds under different names, ":proseclow" and
  // ":low", so their placeholders do not clash. The binds are not in the order of the text, where
  // ":pattern" follows the subselect's bounds, so the names are what ties value to placeholder.
  if (indexed) {
    inner = codeRange(QStringLiteral("FRACCION"), code, q.binds, QStringLiteral(":prosec"));
    outer = codeRange(QStringLiteral("FRACCION"), code, q.binds, QStringLiteral(":"));
  }
  // The subselect has no WHERE of its own, so the 5 characters of the leading " AND " are cut and
  // replaced. Code "84" gives " WHERE FRACCION>=:proseclow AND FRACCION<:prosechigh" with "84" and
  // "85"; code "84.1" gives no range and leaves the subselect unfiltered.
  if (!inner.isEmpty()) inner = QStringLiteral(" WHERE ") + inner.mid(5);
  q.from = QStringLiteral(
               "{sFracciones} WHERE FRACCION IN (SELECT FRACCION FROM {sProsec}%1) AND FRACCION LIKE "
               ":pattern%2")
               .arg(inner, outer);
  return q;
}

data::Statement prosecLinesStatement(const data::SqlForms& forms, const QString& code) {
  return prosecLinesQuery(code).statement(forms);
}

data::QueryParts prosecSectorsQuery(const QString& code) {
  // The LEFT JOIN keeps a sProsec row whose SECTOR is not in wSectores; its description is then
  // NULL.
  return {{QStringLiteral("A.ARTICULO"), QStringLiteral("A.SECTOR"), QStringLiteral("B.DESCRIPCION"),
           QStringLiteral("A.TASATXT"), QStringLiteral("A.DOF"), QStringLiteral("A.OBSERVACION")},
          QStringLiteral("{sProsec} A LEFT JOIN {wSectores} B ON A.SECTOR=B.CLAVE WHERE A.FRACCION=:code"),
          QStringLiteral("A.FRACCION,A.ARTICULO,A.SECTOR"),
          {{QStringLiteral(":code"), code}}};
}

data::Statement prosecSectorsStatement(const data::SqlForms& forms, const QString& code) {
  return prosecSectorsQuery(code).statement(forms);
}

namespace {

QStringList groundsColumns() {
  // TASATXT is selected twice to fill position 3, where treatyOrderGroundsQuery has B.ORDEN. The
  // rate is thus at position 4, and DOF and NOTAS at 5 and 6, in each grounds query, which is
  // where statementListColumns reads them. Dropping the double would shift them.
  return {QStringLiteral("A.SYSID"),   QStringLiteral("A.FRACCION"), QStringLiteral("A.PAIS"),
          QStringLiteral("A.TASATXT"), QStringLiteral("A.TASATXT"),  QStringLiteral("A.DOF"),
          QStringLiteral("A.NOTAS")};
}

}  // namespace

data::QueryParts treatyGroundsQuery(const QString& code) {
  // Leaves out the rows with one fixed DOF text. In SQL a comparison with NULL is not true, so
  // rows whose DOF is NULL are left out as well.
  return {groundsColumns(),
          QStringLiteral("{sFundamentosTLC} A WHERE A.FRACCION=:code AND A.DOF<>:dof"),
          QStringLiteral("A.SYSID"),
          {{QStringLiteral(":code"), code}, {QStringLiteral(":dof"), QStringLiteral("30/11/18")}}};
}

data::Statement treatyGroundsStatement(const data::SqlForms& forms, const QString& code) {
  return treatyGroundsQuery(code).statement(forms);
}

data::QueryParts tipatGroundsQuery(const data::SqlForms& forms, const QString& code) {
  // FUNDAMENTO2 is cast through `forms` so that it is compared as text with the bound word. The
  // whole value must match; a longer text that contains the word does not.
  return {groundsColumns(),
          QStringLiteral("{sFundamentosTLC} A WHERE A.FRACCION=:code AND %1=:fundamento")
              .arg(forms.castToText(QStringLiteral("A.FUNDAMENTO2"))),
          QStringLiteral("A.SYSID"),
          {{QStringLiteral(":code"), code}, {QStringLiteral(":fundamento"), QStringLiteral("TIPAT")}}};
}

data::Statement tipatGroundsStatement(const data::SqlForms& forms, const QString& code) {
  return tipatGroundsQuery(forms, code).statement(forms);
}

data::QueryParts treatyOrderGroundsQuery(const QString& code) {
  // The INNER JOIN takes the sort order from sTLCS: a ground without a row there for the same line
  // and country is dropped, and one with two such rows appears twice. SYSID settles equal ORDEN
  // values.
  return {
      {QStringLiteral("A.SYSID"), QStringLiteral("A.FRACCION"), QStringLiteral("A.PAIS"),
       QStringLiteral("B.ORDEN"), QStringLiteral("A.TASATXT"), QStringLiteral("A.DOF"),
       QStringLiteral("A.NOTAS")},
      QStringLiteral("{sFundamentosTLC} A INNER JOIN {sTLCS} B ON A.FRACCION=B.FRACCION AND A.PAIS=B.PAIS "
                     "WHERE A.FRACCION=:code"),
      QStringLiteral("B.ORDEN,A.SYSID"),
      {{QStringLiteral(":code"), code}}};
}

data::Statement treatyOrderGroundsStatement(const data::SqlForms& forms, const QString& code) {
  return treatyOrderGroundsQuery(code).statement(forms);
}

data::QueryParts aladiAgreementsQuery(const QString& code) {
  // Grouping gives the distinct agreements.
  return {{QStringLiteral("ACUERDO")},
          QStringLiteral("{sAladi2} WHERE FRACCION=:code GROUP BY ACUERDO"),
          QStringLiteral("ACUERDO"),
          {{QStringLiteral(":code"), code}}};
}

data::Statement aladiAgreementsStatement(const data::SqlForms& forms, const QString& code) {
  return aladiAgreementsQuery(code).statement(forms);
}

data::QueryParts aladiCountriesQuery(const QString& code, const QString& acuerdo) {
  // The INNER JOIN drops a row whose country code is missing in gPaises, unlike the LEFT JOIN of
  // the Tlc child list, which keeps such a row with a NULL name.
  return {{QStringLiteral("A.SYSID"), QStringLiteral("A.PAIS"), QStringLiteral("B.DESC_E"),
           QStringLiteral("A.TASATXT"), QStringLiteral("A.DOF"), QStringLiteral("A.OBSERVACIONES")},
          QStringLiteral("{sAladi2} A INNER JOIN {gPaises} B ON A.PAIS=B.CLAVEM3 WHERE A.FRACCION=:code AND "
                         "A.ACUERDO=:acuerdo"),
          QStringLiteral("A.SYSID"),
          {{QStringLiteral(":code"), code}, {QStringLiteral(":acuerdo"), acuerdo}}};
}

data::Statement aladiCountriesStatement(const data::SqlForms& forms, const QString& code,
                                        const QString& acuerdo) {
  return aladiCountriesQuery(code, acuerdo).statement(forms);
}

data::QueryParts regulationsQuery(const QString& code, const QString& nico) {
  // statementListColumns reads positions 1 to 4 and 8 of this list, and statementListSysIdSource
  // gives 10 for SYSID, so a new column belongs at the end.
  return {QStringList{QStringLiteral("PERMISO"), QStringLiteral("ACUERDO"), QStringLiteral("CONDICION"),
                      QStringLiteral("FUNDAMENTO"), QStringLiteral("DOF"), QStringLiteral("FORMATONOM"),
                      QStringLiteral("INSTRUCCIONES"), QStringLiteral("CRITERIO"),
                      QStringLiteral("COMPLEMENTO"), QStringLiteral("NICO"), QStringLiteral("SYSID")},
          QStringLiteral("{sRegulaciones} WHERE FRACCION=:code AND NICO=:nico"),
          QStringLiteral("SYSID"),
          {{QStringLiteral(":code"), code}, {QStringLiteral(":nico"), nico}}};
}

data::Statement regulationsStatement(const data::SqlForms& forms, const QString& code, const QString& nico) {
  return regulationsQuery(code, nico).statement(forms);
}

data::QueryParts nomsQuery(const QString& code, const QString& nico) {
  // The order differs from regulationsQuery: COMPLEMENTO is at 1 and SYSID at 5 here, against 8
  // and 10 there.
  return {{QStringLiteral("ACUERDO"), QStringLiteral("COMPLEMENTO"), QStringLiteral("CONDICION"),
           QStringLiteral("FUNDAMENTO"), QStringLiteral("DOF"), QStringLiteral("SYSID")},
          QStringLiteral("{sNoms} WHERE FRACCION=:code AND NICO=:nico"),
          QStringLiteral("SYSID"),
          {{QStringLiteral(":code"), code}, {QStringLiteral(":nico"), nico}}};
}

data::Statement nomsStatement(const data::SqlForms& forms, const QString& code, const QString& nico) {
  return nomsQuery(code, nico).statement(forms);
}

const std::vector<ChildListDefinition>& childLists() {
  // Shortens the table below. A column is visible, has -1 for `places` and has an empty group
  // unless the call says otherwise.
  auto col = [](const char* heading, const char* expr, bool hidden = false, int places = -1,
                const char* group = "") {
    // Some headings hold accented letters, so the literals must be decoded as UTF-8 to come out
    // right.
    return statements::ColumnDef{QString::fromUtf8(heading), QString::fromUtf8(expr), hidden, places,
                                 QString::fromUtf8(group)};
  };
  // Each source gives its main table the alias A, on which the line column, the order and the NICO
  // filter rely. The flag after the line column tells whether the NICO filter applies; it is false
  // for Tlc, FracAnterior and ReglasOrigen. The columns of each entry end with a hidden SYSID.
  // FracAnterior is looked up by FRACCIONACTUAL where the others use FRACCION.
  static const std::vector<ChildListDefinition> lists = {
      {Tab::Tlc,
       QStringLiteral("sTLCS"),
       QStringLiteral("{sTLCS} A LEFT JOIN {gPaises} B ON A.PAIS=B.CLAVEM3"),
       QStringLiteral("A.FRACCION"),
       false,
       QStringLiteral("A.FRACCION,A.ORDEN"),
       {col("Fracción", "A.FRACCION", true), col("Pais", "A.PAIS"), col("", "B.DESC_E"),
        col("Tasa", "A.TASATXT"), col("DOF", "A.DOF"), col("Notas", "A.NOTAS"),
        col("Sys ID", "A.SYSID", true)},
       0},
      {Tab::Cupos,
       QStringLiteral("sCupos"),
       QStringLiteral("{sCupos} A"),
       QStringLiteral("A.FRACCION"),
       true,
       QStringLiteral("A.FRACCION,A.SYSID"),
       {col("Adv Impo", "A.ADVIMPO"), col("Adv Expo", "A.ADVEXPO"), col("DOF", "A.DOF"),
        col("Condición", "A.CONDICION"), col("Vigencia", "A.VIGENCIA"), col("Fraccion", "A.FRACCION", true),
        col("Numero", "A.NUMEROCUPO", true), col("Sys ID", "A.SYSID", true)},
       2},
      {Tab::PreciosEst,
       QStringLiteral("sPreciosEstimados2"),
       QStringLiteral(
           "{sPreciosEstimados2} A LEFT JOIN {gUMTarifa} B ON A.CLAVEUM=CAST(B.CLAVE AS varchar(3))"),
       QStringLiteral("A.FRACCION"),
       true,
       QStringLiteral("A.FRACCION,A.SYSID"),
       {col("Descripción", "A.DESCRIPCION"), col("UM", "B.ABREAVIACION"),
        col("Precio Dlls", "A.PRECIOESTIMADODLLS"), col("DOF", "A.DOF"),
        col("Observaciones", "A.OBSERVACION1"), col("Fraccion", "A.FRACCION", true),
        col("Clave", "A.CLAVEUM", true), col("Sys ID", "A.SYSID", true)},
       3},
      {Tab::FracAnterior,
       QStringLiteral("sFraccionesAnteriores"),
       QStringLiteral("{sFraccionesAnteriores} A"),
       QStringLiteral("A.FRACCIONACTUAL"),
       false,
       QStringLiteral("A.FRACCIONACTUAL,A.FRACCIONANTERIOR"),
       {col("Anterior", "A.FRACCIONANTERIOR", false, -1, "Fracción"),
        col("Actual", "A.FRACCIONACTUAL", false, -1, "Fracción"), col("Sys ID", "A.SYSID", true)},
       0},
      {Tab::ReqPrevio,
       QStringLiteral("sRequisitoPrevio"),
       QStringLiteral("{sRequisitoPrevio} A"),
       QStringLiteral("A.FRACCION"),
       true,
       QStringLiteral("A.FRACCION,A.SYSID"),
       {col("Descripción", "A.DESCRIPCION"), col("Observación", "A.OBSERVACION"), col("DOF", "A.DOF"),
        col("Nota", "A.NOTA"), col("Fraccion", "A.FRACCION", true), col("Sys ID", "A.SYSID", true)},
       4},
      {Tab::Rcg,
       QStringLiteral("sRCG2"),
       QStringLiteral("{sRCG2} A"),
       QStringLiteral("A.FRACCION"),
       true,
       QStringLiteral("A.FRACCION,A.ANEXO,A.SYSID"),
       {col("Anexo", "A.ANEXO"), col("Sector", "A.SECTOR"), col("Condición", "A.CONDICION"),
        col("DOF", "A.DOF"), col("Fraccion", "A.FRACCION", true), col("Sys ID", "A.SYSID", true)},
       5},
      {Tab::Cuotas,
       QStringLiteral("sCuotas2"),
       QStringLiteral("{sCuotas2} A"),
       QStringLiteral("A.FRACCION"),
       true,
       QStringLiteral("A.FRACCION,A.SYSID"),
       {col("Producto", "A.PRODUCTO"), col("País", "A.PAIS"), col("Empresa", "A.EMPRESA"),
        col("Dolares", "A.DOLARES", false, 9), col("DOF", "A.DOF"),
        col("Porcentaje", "A.PORCENTAJE", false, 9), col("Fraccion", "A.FRACCION", true),
        col("Sys ID", "A.SYSID", true)},
       6},
      {Tab::Immex,
       QStringLiteral("sREIT"),
       QStringLiteral("{sREIT} A"),
       QStringLiteral("A.FRACCION"),
       true,
       QStringLiteral("A.FRACCION,A.SYSID"),
       {col("Acuerdo", "A.ACUERDO"), col("Artículo", "A.ARTICULO"), col("Fundamento", "A.FUNDAMENTO"),
        col("IMMEX", "A.TEMPORALIDAD", false, -1, "Temp. en Meses"),
        col("Servicio", "A.TEMPORALIDADSERVICIO", false, -1, "Temp. en Meses"),
        col("Certificada", "A.TEMPORALIDADCERTIFICADA", false, -1, "Temp. en Meses"), col("DOF", "A.DOF"),
        col("Fraccion", "A.FRACCION", true), col("Sys ID", "A.SYSID", true)},
       7},
      {Tab::ReglasOrigen,
       QStringLiteral("sReglasOrigen"),
       QStringLiteral("{sReglasOrigen} A"),
       QStringLiteral("A.FRACCION"),
       false,
       QStringLiteral("A.FRACCION,A.SYSID"),
       {col("Rango", "A.RANGO"), col("Regla Aplicable", "A.REGLAAPLICABLE"), col("Notas", "A.NOTAS"),
        col("DOF", "A.DOF"), col("Fraccion", "A.FRACCION", true), col("Sys ID", "A.SYSID", true)},
       8},
      {Tab::EmpComercial,
       QStringLiteral("sComercializadora"),
       QStringLiteral("{sComercializadora} A"),
       QStringLiteral("A.FRACCION"),
       true,
       QStringLiteral("A.FRACCION,A.SYSID"),
       {col("Fraccion", "A.FRACCION"), col("Artículo", "A.ARTICULO"), col("Inciso", "A.INCISO"),
        col("Tasa Región Fronteriza", "A.TASA", false, 4),
        col("Tasa Franja Fronteriza", "A.TASAFF", false, 4), col("Vigencia", "A.VIGENCIA"),
        col("DOF", "A.DOF"), col("Sys ID", "A.SYSID", true)},
       9},
  };
  return lists;
}

const ChildListDefinition* childList(Tab tab) {
  // Iterates by reference because the address of the entry is returned: it points into the static
  // vector, so it stays valid and must not be freed. A tab without an entry, such as Regulaciones,
  // gives nullptr, which callers have to check.
  for (const ChildListDefinition& s : childLists()) {
    if (s.tab == tab) return &s;
  }
  return nullptr;
}

const ChildListDefinition& regulationsChildList() {
  auto col = [](const char* heading, const char* expr, bool hidden = false) {
    return statements::ColumnDef{QString::fromUtf8(heading), QString::fromUtf8(expr), hidden};
  };
  // Not part of childLists, so a search there does not find it; browseChildList hands it out.
  static const ChildListDefinition list = {
      Tab::Regulaciones,
      QStringLiteral("sRegulaciones"),
      QStringLiteral("{sRegulaciones} A"),
      QStringLiteral("A.FRACCION"),
      true,
      QStringLiteral("A.FRACCION,A.SYSID"),
      {col("Acuerdo", "A.ACUERDO"), col("Complemento", "A.COMPLEMENTO"), col("Condicion", "A.CONDICION"),
       col("Fundamento", "A.FUNDAMENTO"), col("DOF", "A.DOF"), col("Fraccion", "A.FRACCION", true),
       col("Sys ID", "A.SYSID", true)},
      10};
  return list;
}

const ChildListDefinition* browseChildList(Tab tab, BrowseVariant variant) {
  // Regulaciones gives a list for BrowseVariant::Older and nullptr for another variant, because
  // childList has no entry for it. For the other tabs the variant makes no difference.
  return variant == BrowseVariant::Older && tab == Tab::Regulaciones ? &regulationsChildList()
                                                                     : childList(tab);
}

data::QueryParts childListQuery(const ChildListDefinition& spec, const QString& code,
                                const NicoCondition& nico) {
  data::QueryParts parts;
  for (const statements::ColumnDef& c : spec.columns) parts.columns << c.expression;
  // Assigned before nicoFilter runs, which appends to the binds; assigned afterwards, this would
  // wipe out ":nico".
  parts.binds = {{QStringLiteral(":code"), code}};
  parts.from = spec.from + QStringLiteral(" WHERE ") + spec.lineColumn + QStringLiteral("=:code");
  // For Cupos with a NICO the source becomes "{sCupos} A WHERE A.FRACCION=:code AND A.NICO=:nico";
  // for Tlc a given NICO is ignored and all rows of the line are listed.
  if (spec.byNico) parts.from += nicoFilter(nico, parts.binds, QStringLiteral("A.NICO"));
  parts.orderBy = spec.orderBy;
  return parts;
}

data::Statement childListStatement(const data::SqlForms& forms, const ChildListDefinition& spec,
                                   const QString& code, const NicoCondition& nico) {
  return childListQuery(spec, code, nico).statement(forms);
}

const std::vector<statements::StatementColumn>& statementListColumns(StatementList list) {
  // `s` is the zero-based position in the row of the matching query, not in the shown list, so a
  // layout can skip or reorder what the query selects.
  auto c = [](const char* h, int s, const char* g = "") {
    return statements::StatementColumn{QString::fromUtf8(h), s, QString::fromUtf8(g)};
  };
  // Position 0, the plain FRACCION, is selected by prosecLinesQuery but not shown; the list shows
  // FRACCIONPUNTO instead.
  static const std::vector<statements::StatementColumn> prosecLines = {c("Fracción", 1), c("Descripción", 2)};
  static const std::vector<statements::StatementColumn> prosecSectors = {
      c("Art.", 0), c("Sector", 1), c("", 2), c("Tasa", 3), c("DOF", 4), c("Observación", 5)};
  // Position 3 is skipped because its content depends on the query: the rate in
  // treatyGroundsQuery, ORDEN in treatyOrderGroundsQuery. The positions used here fit both.
  static const std::vector<statements::StatementColumn> grounds = {
      c("País", 2, "FUNDAMENTOS"), c("Tasa", 4, "FUNDAMENTOS"), c("DOF", 5, "FUNDAMENTOS"),
      c("Notas", 6, "FUNDAMENTOS")};
  static const std::vector<statements::StatementColumn> tipat = {
      c("Pais", 2, "TIPAT"), c("Tasa", 4, "TIPAT"), c("DOF", 5, "TIPAT"), c("NOTAS", 6, "TIPAT")};
  static const std::vector<statements::StatementColumn> agreements = {c("Acuerdo", 0)};
  // "Pais" reads position 2, the DESC_E text from gPaises; the country code at position 1 is not
  // shown.
  static const std::vector<statements::StatementColumn> countries = {c("Pais", 2), c("Tasa", 3), c("DOF", 4),
                                                                     c("Observaciones", 5)};
  // COMPLEMENTO is shown second although regulationsQuery selects it at position 8.
  static const std::vector<statements::StatementColumn> regulations = {
      c("Acuerdo", 1), c("Complemento", 8), c("Condicion", 2), c("Fundamento", 3), c("DOF", 4)};
  static const std::vector<statements::StatementColumn> noms = {
      c("Acuerdo", 0), c("Complemento", 1), c("Condicion", 2), c("Fundamento", 3), c("DOF", 4)};
  static const std::vector<statements::StatementColumn> notes = {c("Fracción", 0), c("Descripción", 1)};
  switch (list) {
    case StatementList::ProsecLines:
      return prosecLines;
    case StatementList::ProsecSectors:
      return prosecSectors;
    case StatementList::TreatyGrounds:
      return grounds;
    case StatementList::TipatGrounds:
      return tipat;
    case StatementList::AladiAgreements:
      return agreements;
    case StatementList::AladiCountries:
      return countries;
    case StatementList::Regulations:
      return regulations;
    case StatementList::Noms:
      return noms;
    case StatementList::NationalNotes:
      return notes;
  }
  // Reached when the value matches no case above; a reference must be returned, so the layout of
  // the notes serves.
  return notes;
}

int statementListSysIdSource(StatementList list) {
  switch (list) {
    case StatementList::TreatyGrounds:
    case StatementList::TipatGrounds:
    case StatementList::AladiCountries:
      // The grounds queries and aladiCountriesQuery select SYSID first.
      return 0;
    case StatementList::Regulations:
      return 10;
    case StatementList::Noms:
      return 5;
    default:
      // -1 marks a list whose query does not select SYSID; prosecLinesQuery, for one, only sorts
      // by it. A new list that selects a SYSID needs its own case here, or it is treated as having
      // none.
      return -1;
  }
}

}  // namespace orvek::tariff
