/*
 * Builds a synthetic tariff database for benchmarks: it creates a fixed list of tables through the
 * data context, then fills them with computed rows over the plain connection. All inserts go
 * through one function object, which takes table and column names from the dictionary and
 * remembers whether an insert failed. Tariff codes are worked out from a running line number, so
 * every run yields the same rows. Table creation stops at the first error, whereas the fill runs
 * to its end and reports failure afterwards.
 */
#include "browse_tariff.h"

#include <cstdio>
#include <vector>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "data/data_context.h"
#include "data/dictionary.h"

namespace orvek::bench {

namespace {

constexpr int kLines = kBrowseMeasureLines;
constexpr int kBareLines = kBrowseBareLines;

// Inserts one row per call into the table with the given dictionary label. The dialect is
// borrowed, so its owner must outlive this object. Once ok turns false it stays false, so a single
// check after the fill covers every call.
struct Inserter {
  QSqlDatabase db;
  const data::SqlDialect* dialect;
  bool ok = true;

  void operator()(const char* label, std::vector<std::pair<const char*, QVariant>> values) {
    // The lookups are used unchecked: the label and each field name must exist in the dictionary.
    const data::TableDef* t = data::orvekDictionary().table(QString::fromLatin1(label));
    QStringList cols, marks;
    // Column, placeholder and value share the index i, so three values give :v0, :v1 and :v2 in
    // column order.
    for (size_t i = 0; i < values.size(); ++i) {
      cols << dialect->quoteIdentifier(t->field(QString::fromLatin1(values[i].first))->sqlName());
      marks << QStringLiteral(":v%1").arg(i);
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(dialect->tableName(QString(), t->label), cols.join(QLatin1Char(',')),
                       marks.join(QLatin1Char(','))));
    for (size_t i = 0; i < values.size(); ++i) q.bindValue(QStringLiteral(":v%1").arg(i), values[i].second);
    // exec() stands first, so the insert runs even after an earlier failure, but only the first
    // failure is printed.
    if (!q.exec() && ok) {
      std::printf("insert into %s failed: %s\n", label, qPrintable(q.lastError().text()));
      ok = false;
    }
  }
};

// Every table the fill writes to must be listed here, because an insert does not create its table.
const char* kTables[] = {"sFracciones",
                         "sCapituloSeccion",
                         "sInformacionGeneral",
                         "sImagenes",
                         "sProsec",
                         "wSectores",
                         "sTLCS",
                         "gPaises",
                         "sFundamentosTLC",
                         "sAladi2",
                         "sRegulaciones",
                         "sNoms",
                         "sCupos",
                         "sPreciosEstimados2",
                         "gUMTarifa",
                         "sFraccionesAnteriores",
                         "sRequisitoPrevio",
                         "sRCG2",
                         "sCuotas2",
                         "sREIT",
                         "sReglasOrigen",
                         "sComercializadora"};

// A tariff of 10 chapters, 100 headings, 200 subheadings and 1,000 lines with
// NICO "00", every line with 21 measure rows and 2 pictures; then 11,000 lines
// without measures in chapters 11 to 99.
}  // namespace

// Tables are created through the context and rows are written through db, so both must refer to
// the same database.
bool buildBrowseTariff(QSqlDatabase db, data::DataContext& context) {
  for (const char* t : kTables) {
    const auto s = context.createTable(*data::orvekDictionary().table(QString::fromLatin1(t)));
    if (!s) {
      std::printf("create %s failed: %s\n", t, qPrintable(s.error().text()));
      return false;
    }
  }
  Inserter in{db, &context.dialect()};
  // One transaction holds all of the roughly 36,000 inserts; otherwise each would be committed by
  // itself and the setup would take far longer.
  db.transaction();
  // sysId numbers the sFracciones rows. measure is shared by the other numbered tables and
  // advances by 24 per line, so ids are unique within a table but have gaps.
  int sysId = 0;
  int measure = 0;
  in("gPaises", {{"CLAVEM3", "USA"}, {"DESC_E", "Estados Unidos de América"}});
  in("wSectores", {{"CLAVE", "I"}, {"DESCRIPCION", "De la Industria Eléctrica"}});
  in("gUMTarifa", {{"CLAVE", 6}, {"DESCRIPCION", "Pieza"}, {"ABREAVIACION", "Pza"}});
  const QString text =
      QStringLiteral("Texto de medida con una longitud parecida a la de los datos publicados.");
  for (int line = 0; line < kLines; ++line) {
    const int chapter = 1 + line / 100;
    const QString ch = QStringLiteral("%1").arg(chapter, 2, 10, QLatin1Char('0'));
    const QString heading = ch + QStringLiteral("%1").arg((line / 10) % 10 + 1, 2, 10, QLatin1Char('0'));
    const QString sub = heading + QStringLiteral("%1").arg((line / 5) % 2 + 1, 2, 10, QLatin1Char('0'));
    const QString code = sub + QStringLiteral("%1").arg(line % 5 + 1, 2, 10, QLatin1Char('0'));
    // Adds one level of the tariff tree: nivel 2 is a chapter, 3 a heading, 4 a subheading and 5 a
    // line. The upper levels pass an empty NICO.
    auto fr = [&](const QString& c, int nivel, const char* nico) {
      in("sFracciones", {{"SYSID", ++sysId},
                         {"FRACCION", c},
                         {"FRACCIONPUNTO", c},
                         {"NICO", nico},
                         {"DESCRIPCION", QStringLiteral("Descripción de ") + c},
                         {"NIVEL", nivel},
                         {"DOF", "01/01/22"}});
    };
    if (line % 100 == 0) {
      fr(ch, 2, "");
      in("sCapituloSeccion", {{"CAPITULO", chapter},
                              {"SECCION", "I"},
                              {"SECCIONNOMBRE", "Sección"},
                              {"CAPITULONOMBRE", QStringLiteral("Capítulo ") + ch}});
    }
    if (line % 10 == 0) fr(heading, 3, "");
    if (line % 5 == 0) fr(sub, 4, "");
    fr(code, 5, "00");
    // Adds the columns the measure tables have in common, tying the row to the current line. With
    // nico false the NICO column is left out of the statement.
    auto m = [&](const char* table, std::vector<std::pair<const char*, QVariant>> values, bool nico = true) {
      values.emplace_back("SYSID", ++measure);
      values.emplace_back("FRACCION", code);
      if (nico) values.emplace_back("NICO", "00");
      in(table, std::move(values));
    };
    for (int i = 0; i < 2; ++i) {
      // Only USA has a row in gPaises, so the CAN row finds no country description there.
      m("sTLCS", {{"PAIS", i == 0 ? "USA" : "CAN"},
                  {"ORDEN", i},
                  {"TASATXT", "Ex."},
                  {"DOF", "01/07/20"},
                  {"NOTAS", text}});
      m("sFundamentosTLC", {{"PAIS", "USA"},
                            {"TASATXT", "Ex."},
                            {"FUNDAMENTO2", i ? "TIPAT" : "T-MEC"},
                            {"DOF", i ? "30/11/18" : "01/07/20"},
                            {"NOTAS", "nota"}});
      m("sAladi2", {{"ACUERDO", i ? "AAP.CE 6" : "AAP.CE 8"},
                    {"PAIS", "USA"},
                    {"TASATXT", "50"},
                    {"DOF", "01/01/19"},
                    {"OBSERVACIONES", text}});
      m("sRegulaciones", {{"PERMISO", "P1"},
                          {"ACUERDO", "ACUERDO"},
                          {"CONDICION", text},
                          {"FUNDAMENTO", text},
                          {"DOF", "01/01/21"},
                          {"COMPLEMENTO", "C"}});
    }
    m("sProsec",
      {{"ARTICULO", "4to"}, {"SECTOR", "I"}, {"TASATXT", "5"}, {"DOF", "24/12/20"}, {"OBSERVACION", text}});
    m("sNoms", {{"ACUERDO", "ACUERDO NOMS"},
                {"COMPLEMENTO", "NOM"},
                {"CONDICION", text},
                {"FUNDAMENTO", text},
                {"DOF", "02/02/21"}});
    m("sCupos", {{"NUMEROCUPO", 7},
                 {"DOF", "03/03/21"},
                 {"CONDICION", text},
                 {"VIGENCIA", "31/12/25"},
                 {"ADVIMPO", "0"},
                 {"ADVEXPO", "Ex."}});
    // Unit 6 is the key of the single gUMTarifa row.
    m("sPreciosEstimados2",
      {{"DESCRIPCION", text}, {"CLAVEUM", "6"}, {"PRECIOESTIMADODLLS", "1500"}, {"DOF", "04/04/21"}});
    // Inserted directly because this table holds the line's code in FRACCIONACTUAL, not in the
    // FRACCION column that the helper adds.
    in("sFraccionesAnteriores", {{"SYSID", ++measure}, {"FRACCIONACTUAL", code}, {"FRACCIONANTERIOR", code}});
    m("sRequisitoPrevio",
      {{"DESCRIPCION", text}, {"OBSERVACION", text}, {"DOF", "05/05/21"}, {"NOTA", text}});
    m("sRCG2", {{"ANEXO", "Anexo 10"}, {"SECTOR", text}, {"CONDICION", text}, {"DOF", "06/06/21"}});
    m("sCuotas2", {{"PRODUCTO", text},
                   {"PAIS", "USA"},
                   {"EMPRESA", "Todas"},
                   {"DOLARES", "1.5"},
                   {"DOF", "07/07/21"},
                   {"PORCENTAJE", "12.25"}});
    m("sREIT", {{"ACUERDO", text},
                {"ARTICULO", "Anexo II"},
                {"FUNDAMENTO", text},
                {"TEMPORALIDAD", 18},
                {"DOF", "08/08/21"}});
    // The one table filled without NICO, hence the false.
    m("sReglasOrigen",
      {{"RANGO", "0101-0106"}, {"REGLAAPLICABLE", text}, {"NOTAS", text}, {"DOF", "09/09/21"}}, false);
    m("sComercializadora", {{"ARTICULO", 5},
                            {"INCISO", "a"},
                            {"TASA", "2.5"},
                            {"TASAFF", "0"},
                            {"VIGENCIA", "31/12/24"},
                            {"DOF", "10/10/21"}});
    for (int tipo = 1; tipo <= 3; ++tipo) {
      in("sInformacionGeneral", {{"SYSID", ++measure},
                                 {"FRACCION", code},
                                 {"NICO", "00"},
                                 {"TIPOOPERACION", tipo},
                                 {"ORDEN", 1},
                                 {"LEYENDA", text},
                                 {"NOTA", text},
                                 {"OBSERVACIONES", text},
                                 {"NOTAOBSERVACIONES", text}});
    }
    // Every line reuses the same two paths, img/0.jpg and img/1.jpg; no picture file is written.
    for (int i = 0; i < 2; ++i)
      in("sImagenes",
         {{"CONSECUTIVO", ++measure}, {"FRACCION", code}, {"RUTA", QStringLiteral("img/%1.jpg").arg(i)}});
  }
  // Steps of 800 spread the codes from 11000000 to 19799200. They start above 10100205, the last
  // code with measures, so the two sets cannot collide. SYSID carries on at 1311, after 10
  // chapters, 100 headings, 200 subheadings and 1,000 lines.
  for (int line = 0; line < kBareLines; ++line) {
    const QString code = QStringLiteral("%1").arg(11000000 + line * 800, 8, 10, QLatin1Char('0'));
    in("sFracciones", {{"SYSID", ++sysId},
                       {"FRACCION", code},
                       {"FRACCIONPUNTO", code},
                       {"NICO", "00"},
                       {"DESCRIPCION", QStringLiteral("Descripción de ") + code},
                       {"NIVEL", 5},
                       {"DOF", "01/01/22"}});
  }
  db.commit();
  // A server's tables carry statistics (autovacuum keeps them): without them
  // PostgreSQL plans the joined statement again at every run.
  if (db.driverName() == QLatin1String("QPSQL") && !QSqlQuery(db).exec(QStringLiteral("ANALYZE")))
    return false;
  // False if any insert failed, even though the fill went on.
  return in.ok;
}

}  // namespace orvek::bench
