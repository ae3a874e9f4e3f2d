/*
 * Builds a small tariff database for tests and copies a folder of sample files. Table declarations
 * come from the shared dictionary: it turns labels and field names into SQL names, and the rows
 * are literal values passed through one insert helper. The build functions create tables before
 * filling them, inside a transaction on the caller's connection. Errors travel as text, where an
 * empty QString means success, so each step runs only if the one before it returned nothing. The
 * document rows also go into tables made by the base build, which therefore has to come first.
 */
#include "tariff/tariff_fixture.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "data/dictionary.h"
#include "platform/day_numbers.h"
#include "support/test_files.h"

namespace orvek::tariff::fixture {

// Looks the label up in the dictionary and lets the context create the table from that
// declaration. An undeclared label is reported by name before the database is touched. Success is
// the empty QString, which createTables and the other callers test with isEmpty.
QString createTable(data::DataContext& context, const QString& label) {
  const data::TableDef* t = data::orvekDictionary().table(label);
  if (!t) return QStringLiteral("no declaration for ") + label;
  const auto s = context.createTable(*t);
  return s ? QString() : s.error().text();
}

// Builds one parameterised INSERT from field and value pairs. Field names are dictionary keys, not
// SQL names, so each is resolved through the table's declaration first. Only the fields given
// appear in the statement; a column left out gets what the database does for an omitted column.
// With the two fields CLAVE and DESCRIPCION the statement ends in VALUES (:v0,:v1).
QString insert(QSqlDatabase db, const QString& label, const Values& values) {
  const data::TableDef* t = data::orvekDictionary().table(label);
  if (!t) return QStringLiteral("no declaration for ") + label;
  QStringList cols, marks;
  for (size_t i = 0; i < values.size(); ++i) {
    // A misspelt field stops here with its name in the message, before any SQL is prepared.
    // Latin-1 is enough because the field names are plain ASCII; only the values carry accents.
    const data::FieldDef* f = t->field(QString::fromLatin1(values[i].first));
    if (!f) return QStringLiteral("no field ") + QString::fromLatin1(values[i].first);
    cols << f->sqlName();
    // Placeholders are numbered by position, so the bind loop below can rebuild the same name from
    // the same index. Both loops must walk values in the same order, and cols and marks must grow
    // together.
    marks << QStringLiteral(":v%1").arg(i);
  }
  const auto dialect = data::makeDialect(db.driverName());
  // Quoting depends on the driver, so it waits until the dialect is known, and it must happen
  // before the names are joined into one string. Quoting the joined list would turn several
  // columns into one identifier.
  for (QString& c : cols) c = dialect->quoteIdentifier(c);
  QSqlQuery q(db);
  // The three-argument form of arg fills all the markers in one pass, so a percent sign inside a
  // table or column name is not taken for another marker. Values never enter the text; they are
  // bound afterwards.
  q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(dialect->tableName(QString(), t->label), cols.join(QLatin1Char(',')),
                     marks.join(QLatin1Char(','))));
  for (size_t i = 0; i < values.size(); ++i) q.bindValue(QStringLiteral(":v%1").arg(i), values[i].second);
  // The label is appended to the driver's message, which tells the reader which table failed and
  // keeps the result non-empty even if the driver supplies no text. An empty result would be read
  // as success.
  if (!q.exec()) return q.lastError().text() + QStringLiteral(" in ") + label;
  return {};
}

// Labels of the base tables, in the order createTables makes them. The list is built on the first
// call and shared by reference after that. Any table that populate writes to has to be here, while
// the entries from sIEPS to the end are created but get no rows from populate.
const QStringList& tables() {
  static const QStringList t = {
      QStringLiteral("sFracciones"),
      QStringLiteral("sCapituloSeccion"),
      QStringLiteral("sInformacionGeneral"),
      QStringLiteral("sImagenes"),
      QStringLiteral("sProsec"),
      QStringLiteral("wSectores"),
      QStringLiteral("sTLCS"),
      QStringLiteral("gPaises"),
      QStringLiteral("sFundamentosTLC"),
      QStringLiteral("sAladi2"),
      QStringLiteral("sRegulaciones"),
      QStringLiteral("sNoms"),
      QStringLiteral("sCupos"),
      QStringLiteral("sPreciosEstimados2"),
      QStringLiteral("gUMTarifa"),
      QStringLiteral("sFraccionesAnteriores"),
      QStringLiteral("sRequisitoPrevio"),
      QStringLiteral("sRCG2"),
      QStringLiteral("sCuotas2"),
      QStringLiteral("sREIT"),
      QStringLiteral("sReglasOrigen"),
      QStringLiteral("sComercializadora"),
      QStringLiteral("sFraccionesCortas"),
      QStringLiteral("sIEPS"),
      QStringLiteral("sHistoricoFracciones"),
      QStringLiteral("sDocCupos"),
      QStringLiteral("sHistoricoPreciosEstimados"),
      QStringLiteral("sVehiculosMarcas"),
      QStringLiteral("sVehiculosModelos"),
      QStringLiteral("sDocRequisitoPrevio"),
      QStringLiteral("sDescripcionAnexos"),
      QStringLiteral("sDocRegulaciones"),
      QStringLiteral("sDocAladi"),
  };
  return t;
}

// Stops at the first table that fails and returns its error. Tables created before that are not
// dropped here; undoing them is left to the transaction that build puts around this call.
QString createTables(data::DataContext& context) {
  for (const QString& t : tables()) {
    const QString e = createTable(context, t);
    if (!e.isEmpty()) return e;
  }
  return {};
}

// Makes one sFracciones row, taking the code both plain and dotted, such as 01012101 and
// 0101.21.01. Nothing derives one from the other, so the caller must keep the two in step. The
// remaining fields are the same for each row.
Values fraccion(int sysId, const char* code, const char* punto, const char* nico, const char* desc,
                int nivel) {
  // The unit key 6 matches the gUMTarifa row added by populate, but the abbreviations differ: Cbza
  // here and Pza there. A test can therefore tell which table an abbreviation was read from, so
  // keep them different.
  return {{"SYSID", sysId},
          {"FRACCION", QString::fromUtf8(code)},
          {"FRACCIONPUNTO", QString::fromUtf8(punto)},
          {"NICO", QString::fromUtf8(nico)},
          {"DESCRIPCION", QString::fromUtf8(desc)},
          {"NIVEL", nivel},
          {"UMCLAVE", QStringLiteral("6")},
          {"UMABREVIACION", QStringLiteral("Cbza")},
          {"ADVIMPOTXT", QStringLiteral("Ex.")},
          {"ADVEXPOTXT", QStringLiteral("Ex.")},
          {"DOF", QStringLiteral("07/06/22")}};
}

// Fills the base tables and expects createTables to have run on the same connection. Most of the
// data hangs on the one code 01012101, so a lookup of that code finds rows in many tables at once.
// Rows are inserted in the order written, and a failure returns the first error.
QString populate(QSqlDatabase db) {
  // Several rows differ on purpose-relevant points. In sInformacionGeneral, SYSID 1 has ORDEN 2
  // and SYSID 2 has ORDEN 1, so key order and ORDEN disagree. sFundamentosTLC names AUS, which has
  // no gPaises row here, and sFraccionesCortas holds 01029999, which has no sFracciones row. One
  // sProsec row is keyed by the six digits 010121 instead of the full eight. Tidying these up
  // would remove the cases they provide.
  std::vector<std::pair<const char*, Values>> rows = {
      {"sCapituloSeccion",
       {{"CAPITULO", 1},
        {"SECCION", QStringLiteral("I")},
        {"SECCIONNOMBRE", QStringLiteral("Animales vivos y productos del reino animal")},
        {"CAPITULONOMBRE", QStringLiteral("Animales vivos")}}},
      {"sFracciones", fraccion(1, "I", "I", "", "SECCION I", 1)},
      {"sFracciones", fraccion(2, "01", "01", "", "Animales vivos.", 2)},
      {"sFracciones", fraccion(3, "0101", "01.01", "", "Caballos, asnos, mulos y burdéganos, vivos.", 3)},
      {"sFracciones", fraccion(4, "010121", "0101.21", "", "-- Reproductores de raza pura.", 4)},
      {"sFracciones", fraccion(5, "01012101", "0101.21.01", "", "Reproductores de raza pura.", 5)},
      {"sFracciones", fraccion(6, "01012101", "0101.21.01", "00", "Caballos reproductores de raza pura.", 5)},
      {"sFracciones", fraccion(7, "01012101", "0101.21.01", "01", "Yeguas reproductoras de raza pura.", 5)},
      {"sFracciones", fraccion(8, "01012999", "0101.29.99", "", "Los demás.", 5)},
      {"sFracciones", fraccion(9, "0102", "01.02", "", "Animales vivos de la especie bovina.", 3)},
      {"sFracciones", fraccion(10, "9999", "99.99", "", "Sin datos.", 0)},
      {"sInformacionGeneral",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"NICO", QStringLiteral("01")},
        {"TIPOOPERACION", 1},
        {"ORDEN", 2},
        {"LEYENDA", QStringLiteral("Certificado zoosanitario.")},
        {"NOTA",
         QStringLiteral(
             "Se presenta ante la oficina de inspección de sanidad agropecuaria en el punto de entrada.")}}},
      {"sInformacionGeneral",
       {{"SYSID", 2},
        {"FRACCION", QStringLiteral("01012101")},
        {"NICO", QStringLiteral("01")},
        {"TIPOOPERACION", 1},
        {"ORDEN", 1},
        {"LEYENDA", QStringLiteral("Permiso previo de SE.")},
        {"NOTA", QString()}}},
      {"sInformacionGeneral",
       {{"SYSID", 3},
        {"FRACCION", QStringLiteral("01012101")},
        {"NICO", QStringLiteral("01")},
        {"TIPOOPERACION", 3},
        {"ORDEN", 1},
        {"OBSERVACIONES", QStringLiteral("Cupo anual.")},
        {"NOTAOBSERVACIONES", QStringLiteral("Vigente.")}}},
      {"sImagenes",
       {{"CONSECUTIVO", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"RUTA", QStringLiteral("img/uno.png")}}},
      {"sImagenes",
       {{"CONSECUTIVO", 2},
        {"FRACCION", QStringLiteral("01012101")},
        {"RUTA", QStringLiteral("img/dos.png")}}},
      {"sImagenes",
       {{"CONSECUTIVO", 3},
        {"FRACCION", QStringLiteral("01012101")},
        {"RUTA", QStringLiteral("img/tres.png")}}},
      {"wSectores",
       {{"CLAVE", QStringLiteral("I")}, {"DESCRIPCION", QStringLiteral("De la Industria Eléctrica")}}},
      {"sProsec",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"ARTICULO", QStringLiteral("4to")},
        {"SECTOR", QStringLiteral("I")},
        {"TASATXT", QStringLiteral("5")},
        {"DOF", QStringLiteral("24/12/20")},
        {"OBSERVACION", QStringLiteral("Sin observación")},
        {"NICO", QStringLiteral("01")}}},
      {"sProsec",
       {{"SYSID", 2},
        {"FRACCION", QStringLiteral("010121")},
        {"ARTICULO", QStringLiteral("5to")},
        {"SECTOR", QStringLiteral("I")},
        {"TASATXT", QStringLiteral("0")},
        {"DOF", QStringLiteral("24/12/20")}}},
      {"gPaises",
       {{"CLAVEM3", QStringLiteral("USA")}, {"DESC_E", QStringLiteral("Estados Unidos de América")}}},
      {"gPaises", {{"CLAVEM3", QStringLiteral("ARG")}, {"DESC_E", QStringLiteral("Argentina")}}},
      {"sTLCS",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"PAIS", QStringLiteral("USA")},
        {"ORDEN", 1},
        {"TASATXT", QStringLiteral("Ex.")},
        {"DOF", QStringLiteral("30/06/20")},
        {"NOTAS", QStringLiteral("T-MEC")}}},
      {"sFundamentosTLC",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"PAIS", QStringLiteral("USA")},
        {"TASATXT", QStringLiteral("Ex.")},
        {"FUNDAMENTO2", QStringLiteral("T-MEC")},
        {"DOF", QStringLiteral("30/06/20")},
        {"NOTAS", QStringLiteral("Nota del fundamento")}}},
      {"sFundamentosTLC",
       {{"SYSID", 2},
        {"FRACCION", QStringLiteral("01012101")},
        {"PAIS", QStringLiteral("AUS")},
        {"TASATXT", QStringLiteral("Ex.")},
        {"FUNDAMENTO2", QStringLiteral("TIPAT")},
        {"DOF", QStringLiteral("30/11/18")},
        {"NOTAS", QStringLiteral("TIPAT")}}},
      {"sAladi2",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"ACUERDO", QStringLiteral("AAP.CE 6")},
        {"PAIS", QStringLiteral("ARG")},
        {"TASATXT", QStringLiteral("100")},
        {"DOF", QStringLiteral("01/01/19")},
        {"OBSERVACIONES", QStringLiteral("Obs 1")}}},
      {"sAladi2",
       {{"SYSID", 2},
        {"FRACCION", QStringLiteral("01012101")},
        {"ACUERDO", QStringLiteral("AAP.CE 8")},
        {"PAIS", QStringLiteral("USA")},
        {"TASATXT", QStringLiteral("50")},
        {"DOF", QStringLiteral("01/01/19")},
        {"OBSERVACIONES", QStringLiteral("Obs 2")}}},
      {"sRegulaciones",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"PERMISO", QStringLiteral("P1")},
        {"ACUERDO", QStringLiteral("ACUERDO SADER")},
        {"CONDICION", QStringLiteral("Siempre")},
        {"FUNDAMENTO", QStringLiteral("Art. 1")},
        {"DOF", QStringLiteral("01/01/21")},
        {"COMPLEMENTO", QStringLiteral("Comp")},
        {"NICO", QStringLiteral("01")}}},
      {"sRegulaciones",
       {{"SYSID", 2},
        {"FRACCION", QStringLiteral("01012101")},
        {"PERMISO", QStringLiteral("P2")},
        {"ACUERDO", QStringLiteral("ACUERDO SEMARNAT")},
        {"CONDICION", QStringLiteral("Solo machos")},
        {"FUNDAMENTO", QStringLiteral("Art. 2")},
        {"DOF", QStringLiteral("01/02/21")},
        {"COMPLEMENTO", QStringLiteral("Comp 00")},
        {"NICO", QStringLiteral("00")}}},
      {"sNoms",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"ACUERDO", QStringLiteral("ACUERDO NOMS")},
        {"COMPLEMENTO", QStringLiteral("NOM-001")},
        {"CONDICION", QStringLiteral("Cond")},
        {"FUNDAMENTO", QStringLiteral("Fund")},
        {"DOF", QStringLiteral("02/02/21")},
        {"NICO", QStringLiteral("01")}}},
      {"sNoms",
       {{"SYSID", 2},
        {"FRACCION", QStringLiteral("01012101")},
        {"ACUERDO", QStringLiteral("ACUERDO NOMS 00")},
        {"COMPLEMENTO", QStringLiteral("NOM-002")},
        {"CONDICION", QStringLiteral("Cond 00")},
        {"FUNDAMENTO", QStringLiteral("Fund 00")},
        {"DOF", QStringLiteral("03/02/21")},
        {"NICO", QStringLiteral("00")}}},
      {"sCupos",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"NUMEROCUPO", 7},
        {"DOF", QStringLiteral("03/03/21")},
        {"CONDICION", QStringLiteral("Cupo")},
        {"VIGENCIA", QStringLiteral("31/12/25")},
        {"ADVIMPO", QStringLiteral("0")},
        {"ADVEXPO", QStringLiteral("Ex.")},
        {"NICO", QStringLiteral("01")}}},
      {"gUMTarifa",
       {{"CLAVE", 6}, {"DESCRIPCION", QStringLiteral("Pieza")}, {"ABREAVIACION", QStringLiteral("Pza")}}},
      {"sPreciosEstimados2",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"DESCRIPCION", QStringLiteral("Yegua")},
        {"CLAVEUM", QStringLiteral("6")},
        {"PRECIOESTIMADODLLS", QStringLiteral("1500.00")},
        {"DOF", QStringLiteral("04/04/21")},
        {"OBSERVACION1", QStringLiteral("Por pieza")},
        {"NICO", QStringLiteral("01")}}},
      {"sFraccionesAnteriores",
       {{"SYSID", 1},
        {"FRACCIONACTUAL", QStringLiteral("01012101")},
        {"FRACCIONANTERIOR", QStringLiteral("01011001")}}},
      {"sFraccionesAnteriores",
       {{"SYSID", 2},
        {"FRACCIONACTUAL", QStringLiteral("01012999")},
        {"FRACCIONANTERIOR", QStringLiteral("01019099")}}},
      {"sRequisitoPrevio",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"DESCRIPCION", QStringLiteral("Permiso")},
        {"OBSERVACION", QStringLiteral("Obs")},
        {"DOF", QStringLiteral("05/05/21")},
        {"NOTA", QStringLiteral("Nota")},
        {"NICO", QStringLiteral("01")}}},
      {"sRCG2",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"ANEXO", QStringLiteral("Anexo 10")},
        {"SECTOR", QStringLiteral("Sector 1")},
        {"CONDICION", QStringLiteral("Condición")},
        {"DOF", QStringLiteral("06/06/21")},
        {"NICO", QStringLiteral("01")}}},
      {"sCuotas2",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"PRODUCTO", QStringLiteral("Yeguas")},
        {"PAIS", QStringLiteral("USA")},
        {"EMPRESA", QStringLiteral("Todas")},
        {"DOLARES", QStringLiteral("1.5")},
        {"DOF", QStringLiteral("07/07/21")},
        {"PORCENTAJE", QStringLiteral("12.25")},
        {"NICO", QStringLiteral("01")}}},
      {"sREIT",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"ACUERDO", QStringLiteral("Decreto IMMEX")},
        {"ARTICULO", QStringLiteral("Anexo II")},
        {"FUNDAMENTO", QStringLiteral("Art. 4")},
        {"TEMPORALIDAD", 18},
        {"TEMPORALIDADSERVICIO", 6},
        {"TEMPORALIDADCERTIFICADA", 36},
        {"DOF", QStringLiteral("08/08/21")},
        {"NICO", QStringLiteral("01")}}},
      {"sReglasOrigen",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"RANGO", QStringLiteral("0101-0106")},
        {"REGLAAPLICABLE", QStringLiteral("Cambio de capítulo")},
        {"NOTAS", QStringLiteral("Ninguna")},
        {"DOF", QStringLiteral("09/09/21")}}},
      {"sComercializadora",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"ARTICULO", 5},
        {"INCISO", QStringLiteral("a")},
        {"TASA", QStringLiteral("2.5")},
        {"TASAFF", QStringLiteral("0")},
        {"VIGENCIA", QStringLiteral("31/12/24")},
        {"DOF", QStringLiteral("10/10/21")},
        {"NICO", QStringLiteral("01")}}},
      {"sFraccionesCortas",
       {{"CONSECUTIVO", 106},
        {"FRACCION", QStringLiteral("01012101")},
        {"DECRIPCIONCORTA", QStringLiteral("CABALLOS REPRODUCTORES")},
        {"DESCRIPCIONLARGA", QStringLiteral("Caballos reproductores de raza pura.")}}},
      {"sFraccionesCortas",
       {{"CONSECUTIVO", 107},
        {"FRACCION", QStringLiteral("01029999")},
        {"DECRIPCIONCORTA", QStringLiteral("VACAS SUPRIMIDAS")},
        {"DESCRIPCIONLARGA", QStringLiteral("Línea que ya no existe.")}}},
      {"sFraccionesCortas",
       {{"CONSECUTIVO", 108},
        {"FRACCION", QStringLiteral("01012999")},
        {"DECRIPCIONCORTA", QStringLiteral("ASNOS")},
        {"DESCRIPCIONLARGA", QStringLiteral("Los demás.")}}},
  };
  // The first failing row ends the loop. Rows already inserted stay in the open transaction, so
  // the caller has to roll back to get rid of them, as inTransaction does when the step returns
  // text.
  for (const auto& [table, values] : rows) {
    const QString e = insert(db, QString::fromLatin1(table), values);
    if (!e.isEmpty()) return e;
  }
  return {};
}

// Runs step between begin and commit, and treats its returned text as the verdict: empty commits,
// anything else rolls back. QSqlDatabase is a handle, so the copies held by this function and by
// the step refer to the same connection and share the transaction. The step must not begin a
// transaction of its own. Created tables are undone too only where the database has transactional
// DDL, as SQLite does.
QString inTransaction(QSqlDatabase db, const std::function<QString()>& step) {
  if (!db.transaction()) return db.lastError().text();
  const QString e = step();
  if (!e.isEmpty()) {
    // The step's own error is returned, not the outcome of the rollback, because it names the
    // table or field that caused the failure.
    db.rollback();
    return e;
  }
  // A commit can fail even after each statement succeeded, so its error is passed on as well;
  // callers must not assume that a clean step means the data was stored.
  return db.commit() ? QString() : db.lastError().text();
}

// Creates and fills the base tables as one unit. It opens and commits its own transaction, so it
// cannot be used as a step of inTransaction; buildDocuments and buildAll call it before opening
// theirs.
QString build(QSqlDatabase db) {
  return inTransaction(db, [db] {
    // The context is made on the same connection as the transaction, so the tables it creates
    // belong to it. It lives only for this step and is gone before the commit.
    data::DataContext context(data::orvekDictionary(), db);
    QString e = createTables(context);
    if (e.isEmpty()) e = populate(db);
    return e;
  });
}

// Labels kept apart from tables() because build alone does not create them. populateDocuments puts
// at least one row in each, and a new table it writes to must be added here unless tables()
// already lists it.
const QStringList& documentTables() {
  static const QStringList t = {
      QStringLiteral("sLeyes"),
      QStringLiteral("sAnosReglasCE"),
      QStringLiteral("sApendices"),
      QStringLiteral("sAnexo1"),
      QStringLiteral("sConfiguracion"),
      QStringLiteral("sDocumentos"),
      QStringLiteral("sDocProsec"),
      QStringLiteral("sBitacora"),
      QStringLiteral("sAnosBitacoraPublicacion"),
  };
  return t;
}

// Gives the integer day form used by the FECHA fields, whereas the DOF fields in these rows hold
// text. Pass real calendar days: 2024-02-29 exists, but 2023-02-29 would make an invalid QDate.
int dayNumber(int year, int month, int day) { return platform::dayNumberFromDate(QDate(year, month, day)); }

// Makes a sProsec row without NICO, unlike the first sProsec row in populate, which sets it. DOF
// is day-first text, so comparing it as text is not chronological: 01/01/21 sorts before 24/12/20
// although it is the later day.
Values prosecLine(int sysId, const char* fraccion, const char* articulo, const char* sector, const char* tasa,
                  const char* dof) {
  return {{"SYSID", sysId},
          {"FRACCION", QString::fromUtf8(fraccion)},
          {"ARTICULO", QString::fromUtf8(articulo)},
          {"SECTOR", QString::fromUtf8(sector)},
          {"TASATXT", QString::fromUtf8(tasa)},
          {"DOF", QString::fromUtf8(dof)}};
}

// Makes a sBitacora row. The date has to be a day number from dayNumber, not text in the DOF
// style. The text is stored as given, including trailing blanks, which one of the rows has.
Values publication(int sysId, int fecha, const char* secretaria, const char* text) {
  return {{"SYSID", sysId},
          {"FECHA", fecha},
          {"SECRETARIA", QString::fromUtf8(secretaria)},
          {"PUBLICACION", QString::fromUtf8(text)}};
}

// Fills the document tables and also adds rows to sCapituloSeccion, sFracciones, wSectores and
// sProsec, so both build and createDocumentTables must have run. The added sFracciones and sProsec
// rows number from 31, clear of the numbers populate uses there (1 to 10, and 1 and 2).
QString populateDocuments(QSqlDatabase db) {
  // The literals contain accented letters, so they are decoded as UTF-8; reading them as Latin-1
  // would split each accented letter into two characters.
  const auto t = [](const char* utf8) { return QString::fromUtf8(utf8); };
  // The sProsec codes have four, six, eight and ten digits. 8471, 84713001 and 84714901 have
  // sFracciones rows, while 847141, 8471410199 and 85171201 have none. In sBitacora, March 2024
  // holds four rows (days 1, 5, 5 and 31) and February two (days 1 and 29); the rows for 31
  // January and 1 April fall outside both. The year 2023 is listed in sAnosBitacoraPublicacion
  // with no sBitacora row. Adding a row to these months changes those counts.
  std::vector<std::pair<const char*, Values>> rows = {
      {"sCapituloSeccion",
       {{"CAPITULO", 85},
        {"SECCION", t("XVI")},
        {"CAPITULONOMBRE", t("Máquinas, aparatos y material eléctrico, y sus partes")}}},
      {"sCapituloSeccion",
       {{"CAPITULO", 84},
        {"SECCION", t("XVI")},
        {"CAPITULONOMBRE", t("Reactores nucleares, calderas, máquinas, aparatos y artefactos mecánicos")}}},
      {"sFracciones", fraccion(31, "84", "84", "", "Reactores nucleares, calderas, máquinas.", 2)},
      {"sFracciones",
       fraccion(32, "8471", "84.71", "", "Máquinas automáticas para tratamiento de datos.", 3)},
      {"sFracciones", fraccion(33, "84713001", "8471.30.01", "00", "Máquinas portátiles.", 5)},
      {"sFracciones", fraccion(34, "84714901", "8471.49.01", "00", "Las demás.", 5)},
      // Laws out of name order; one file name padded with blanks.
      {"sLeyes",
       {{"SYSID", 1},
        {"LEY", t("Ley de Comercio Exterior")},
        {"RUTA", t("Ley de Comercio Exterior.rtf   ")}}},
      {"sLeyes", {{"SYSID", 2}, {"LEY", t("Ley Aduanera")}, {"RUTA", t("Ley Aduanera.rtf")}}},
      {"sLeyes",
       {{"SYSID", 3}, {"LEY", t("Código Fiscal de la Federación")}, {"RUTA", t("Codigo Fiscal.rtf")}}},
      {"sAnosReglasCE", {{"SYSID", 1}, {"ANO", 2024}}},
      {"sAnosReglasCE", {{"SYSID", 2}, {"ANO", 2023}}},
      {"sApendices",
       {{"SYSID", 3},
        {"CLAVE", t("RM2-2024")},
        {"DESCRIPCION", t("Segunda resolución de modificaciones 2024")},
        {"ARCHIVO", t("2a RM 2024.rtf")},
        {"ANO", 2024}}},
      {"sApendices",
       {{"SYSID", 1},
        {"CLAVE", t("RGCE2024")},
        {"DESCRIPCION", t("Reglas Generales de Comercio Exterior 2024")},
        {"ARCHIVO", t("RGCE 2024.rtf")},
        {"ANO", 2024}}},
      {"sApendices",
       {{"SYSID", 2},
        {"CLAVE", t("RGCE2023")},
        {"DESCRIPCION", t("Reglas Generales de Comercio Exterior 2023")},
        {"ARCHIVO", t("RGCE 2023.rtf")},
        {"ANO", 2023}}},
      {"sAnexo1", {{"CONSECUTIVO", 3}, {"ANO", 2024}, {"DESCRIPCION", t("Anexo 22")}}},
      {"sAnexo1", {{"CONSECUTIVO", 1}, {"ANO", 2024}, {"DESCRIPCION", t("Anexo 1")}}},
      {"sAnexo1", {{"CONSECUTIVO", 2}, {"ANO", 2023}, {"DESCRIPCION", t("Anexo 1")}}},
      {"sConfiguracion",
       {{"SYSID", 1},
        {"EMPRESA", t("Agencia Aduanal Ejemplo, S.C.")},
        {"CALLE", t("Av. Reforma 100")},
        {"CIUDAD", t("Nuevo Laredo")},
        {"ESTADO", t("Tamaulipas")},
        {"PAIS", t("México")},
        {"CODIGOPOSTAL", t("88000")},
        {"TELEFONOS", t("867 712 0000")},
        {"CORREOELECTRONICO", t("contacto@ejemplo.mx")},
        {"REGLASCEANO", 2000}}},
      // Extra documents: "KavelVista" is never listed.
      {"sDocumentos", {{"CONSECUTIVO", 1}, {"DOCUMENTO", t("Tabla de tasas")}, {"RUTA", t("Tabla.PDF")}}},
      {"sDocumentos", {{"CONSECUTIVO", 2}, {"DOCUMENTO", t("Guía de importación")}, {"RUTA", t("guia.txt")}}},
      {"sDocumentos",
       {{"CONSECUTIVO", 3}, {"DOCUMENTO", t("Circular aduanera")}, {"RUTA", t("Circular.rtf")}}},
      {"sDocumentos", {{"CONSECUTIVO", 4}, {"DOCUMENTO", t("KavelVista")}, {"RUTA", t("vista.rtf")}}},
      {"sDocumentos", {{"CONSECUTIVO", 5}, {"DOCUMENTO", t("Manual en Word")}, {"RUTA", t("manual.doc")}}},
      {"wSectores", {{"CLAVE", t("XIX")}, {"DESCRIPCION", t("Automotriz y de autopartes")}}},
      {"wSectores", {{"CLAVE", t("II")}, {"DESCRIPCION", t("Industria Electrónica")}}},
      {"sProsec", prosecLine(31, "84714901", "4to", "XIX", "12345678", "03/03/23")},
      {"sProsec", prosecLine(32, "847141", "4to", "XIX", "0", "01/01/21")},
      {"sProsec", prosecLine(33, "8471410199", "4to", "XIX", "3", "05/05/21")},
      {"sProsec", prosecLine(34, "8471", "4to", "XIX", "5", "02/02/22")},
      {"sProsec", prosecLine(35, "84713001", "4to", "XIX", "Ex.", "24/12/20")},
      {"sProsec", prosecLine(36, "85171201", "5to", "XIX", "Ex.", "24/12/20")},
      {"sDocProsec",
       {{"SYSID", 2},
        {"FECHA", dayNumber(2021, 3, 15)},
        {"NOTA", t("Decreto PROSEC 2021")},
        {"ARCHIVO", t("Decreto2021.rtf")}}},
      {"sDocProsec",
       {{"SYSID", 1},
        {"FECHA", dayNumber(2020, 12, 24)},
        {"NOTA", t("Decreto PROSEC 2020")},
        {"ARCHIVO", t("Decreto2020.rtf")}}},
      // March 2024 with two entries on one day, February of a leap year, and the
      // days just outside both months.
      {"sBitacora", publication(1, dayNumber(2024, 3, 5), "Secretaría de Hacienda y Crédito Público",
                                "Resolución Miscelánea Fiscal para 2024.")},
      {"sBitacora", publication(2, dayNumber(2024, 3, 5), "Secretaría de Economía",
                                "Acuerdo que modifica el diverso por el que se establecen reglas.")},
      {"sBitacora", publication(3, dayNumber(2024, 3, 31), "Secretaría de Economía", "Decreto PROSEC.   ")},
      {"sBitacora", publication(4, dayNumber(2024, 3, 1), "Banco de México", "Tipo de cambio.")},
      {"sBitacora", publication(5, dayNumber(2024, 4, 1), "Secretaría de Economía", "Aviso de abril.")},
      {"sBitacora",
       publication(6, dayNumber(2024, 2, 29), "Secretaría de Economía", "Aviso del 29 de febrero.")},
      {"sBitacora",
       publication(7, dayNumber(2024, 2, 1), "Secretaría de Economía", "Aviso del 1 de febrero.")},
      {"sBitacora", publication(8, dayNumber(2024, 1, 31), "Secretaría de Economía", "Aviso de enero.")},
      {"sAnosBitacoraPublicacion", {{"SYSID", 1}, {"ANO", 2024}}},
      {"sAnosBitacoraPublicacion", {{"SYSID", 2}, {"ANO", 2023}}},
  };
  // As in populate, the first error ends the run and cleaning up is left to the surrounding
  // transaction.
  for (const auto& [table, values] : rows) {
    const QString e = insert(db, QString::fromLatin1(table), values);
    if (!e.isEmpty()) return e;
  }
  return {};
}

// Makes its own context on the given connection and opens no transaction, so that buildDocuments
// and buildAll can run it inside theirs together with the inserts.
QString createDocumentTables(QSqlDatabase db) {
  data::DataContext context(data::orvekDictionary(), db);
  for (const QString& label : documentTables()) {
    const QString e = createTable(context, label);
    if (!e.isEmpty()) return e;
  }
  return {};
}

// Works in two transactions. If the document step fails, only that step is rolled back: the base
// tables and rows were already committed by build and remain. After an error, the database may
// therefore be half built and should not be built on again as if it were empty.
QString buildDocuments(QSqlDatabase db) {
  QString e = build(db);
  if (e.isEmpty()) {
    e = inTransaction(db, [db] {
      QString step = createDocumentTables(db);
      if (step.isEmpty()) step = populateDocuments(db);
      return step;
    });
  }
  return e;
}

// Does what buildDocuments does, with populateMeasures run first in the second transaction. A
// failure in the measures or the documents undoes both, but not the committed base build.
QString buildAll(QSqlDatabase db) {
  QString e = build(db);
  if (e.isEmpty()) {
    e = inTransaction(db, [db] {
      // Each guard lets the next call run only while step is still empty, so the first error is
      // kept and nothing later overwrites it. The document tables must exist before
      // populateDocuments, which is why it comes last.
      QString step = populateMeasures(db);
      if (step.isEmpty()) step = createDocumentTables(db);
      if (step.isEmpty()) step = populateDocuments(db);
      return step;
    });
  }
  return e;
}

// The folder lies in the source tree and is meant as the original to copy from; copyProgramFolder
// only reads it.
QString programFolderSource() { return test::sourceDir() + QStringLiteral("/tests/support/program_folder"); }

QString copyProgramFolder(const QString& target) {
  const QDir source(programFolderSource());
  // Without this check a missing folder would give the iterator nothing to visit, and the function
  // would report success with no files copied.
  if (!source.exists()) return QStringLiteral("no program folder at ") + source.path();
  QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString from = it.next();
    const QString to = target + QLatin1Char('/') + source.relativeFilePath(from);
    // The iterator yields files only, so their parent folders have to be made first. mkpath
    // creates the whole chain and also succeeds when the folder already exists, as it will for the
    // second file in a folder.
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) return QStringLiteral("cannot create folder for ") + to;
    // QFile::copy refuses to overwrite, so an old copy is removed first, which lets the same
    // target be refilled. The result is ignored because the file is usually absent; if an old file
    // cannot be removed, the copy fails and is reported.
    QFile::remove(to);
    if (!QFile::copy(from, to)) return QStringLiteral("cannot copy ") + from;
  }
  return {};
}

// Makes one sFracciones_USA row with the code in three forms plus a suffix. CONSECUTIVO 31 has
// 01012100 plain, 0101.21.00.10 dotted, 0101.21.00 to show and 10 as ESPECIFICO. The forms are not
// checked against each other. Heading rows leave out the two rates and rely on default arguments,
// while the unit and TLC text are the same for all rows, headings included.
Values usLine(int consecutivo, const char* sinPunto, const char* conPunto, const char* mostrar,
              const char* especifico, int nivel, const char* desc, const char* tarifa1, const char* tarifa2) {
  return {{"CONSECUTIVO", consecutivo},
          {"FRACCION_SIN_PUNTO", QString::fromUtf8(sinPunto)},
          {"FRACCION_CON_PUNTO", QString::fromUtf8(conPunto)},
          {"FRACCION_MOSTRAR", QString::fromUtf8(mostrar)},
          {"ESPECIFICO", QString::fromUtf8(especifico)},
          {"NIVEL", nivel},
          {"DESCRIPCION", QString::fromUtf8(desc)},
          {"UNIDADCANTIDAD", QStringLiteral("No.")},
          {"TARIFA1", QString::fromUtf8(tarifa1)},
          {"TLC", QStringLiteral("Free (A+,AU,BH,CA,CL,CO,D,E,IL,JO,KR,MA,MX,OM,P,PA,PE,SG)")},
          {"TARIFA2", QString::fromUtf8(tarifa2)},
          {"NOTAS", QString()}};
}

// Unlike populate, it creates its own three tables and then fills them. It also adds to
// sFracciones and gPaises, so build must have run first. It opens no transaction: called on its
// own, it leaves behind whatever was done before a failure, unless the caller wraps it.
QString populateUsTariff(QSqlDatabase db) {
  {
    // The inner block ends the context's life once the tables exist, before the inserts start on
    // the connection.
    data::DataContext context(data::orvekDictionary(), db);
    for (const char* t : {"sFracciones_USA", "sCapSecUSA", "sAbreviaturasUSA"}) {
      const QString e = createTable(context, QString::fromLatin1(t));
      if (!e.isEmpty()) return e;
    }
  }
  // CONSECUTIVO 30 and 31 share the plain code 01012100, so that code alone does not identify a
  // row. In sFracciones, 8401 matches the US heading, while 03028401 merely ends in those digits;
  // a prefix search for 8401 finds one of the two and a substring search finds both. Chapter 84
  // has a note with inner blanks and a final line break, and chapter 85 has a null note and no
  // section notes. RATE2 is 1 for CUB and PRK and 0 for CAN.
  std::vector<std::pair<const char*, Values>> rows = {
      {"sFracciones_USA", usLine(5, "", "", "", "", 0, "SECTION I LIVE ANIMALS; ANIMAL PRODUCTS")},
      {"sFracciones_USA",
       usLine(10, "0101", "0101", "0101", "", 1, "Live horses, asses, mules and hinnies:")},
      {"sFracciones_USA", usLine(20, "", "", "", "", 2, "Horses:")},
      {"sFracciones_USA", usLine(30, "01012100", "0101.21.00", "0101.21.00", "", 3,
                                 "Purebred breeding animals", "Free", "Free")},
      {"sFracciones_USA",
       usLine(31, "01012100", "0101.21.00.10", "0101.21.00", "10", 4, "Males", "Free", "Free")},
      {"sFracciones_USA",
       usLine(40, "01012900", "0101.29.00", "0101.29.00", "", 3, "Other horses", "Free", "20%")},
      {"sFracciones_USA", usLine(50, "8401", "8401", "8401", "", 1, "Nuclear reactors; machinery:")},
      {"sFracciones_USA",
       usLine(60, "84011000", "8401.10.00", "8401.10.00", "00", 3, "Nuclear reactors", "3.3%", "45%")},
      {"sFracciones", fraccion(40, "03028401", "0302.84.01", "", "Robalos.", 5)},
      {"sFracciones", fraccion(41, "8401", "84.01", "", "Reactores nucleares.", 3)},
      {"sCapSecUSA",
       {{"CAPITULO", 1},
        {"NOMBRE", QStringLiteral("Live animals")},
        {"NOTA", QStringLiteral("1. This chapter covers all live animals.")},
        {"SECCION", QStringLiteral("I")},
        {"NOMBRESECCION", QStringLiteral("Live animals; animal products")},
        {"NOTASSECCION", QStringLiteral("Section notes I")}}},
      {"sCapSecUSA",
       {{"CAPITULO", 84},
        {"NOMBRE", QStringLiteral("Nuclear reactors, boilers, machinery")},
        {"NOTA", QStringLiteral("1. This chapter does not cover:  \n2. Heading 8401 covers reactors.\n")},
        {"SECCION", QStringLiteral("XVI")},
        {"NOMBRESECCION", QStringLiteral("Machinery and mechanical appliances")},
        {"NOTASSECCION", QStringLiteral("Section notes XVI")}}},
      {"sCapSecUSA",
       {{"CAPITULO", 85},
        {"NOMBRE", QStringLiteral("Electrical machinery")},
        {"NOTA", QString()},
        {"SECCION", QStringLiteral("XVI")},
        {"NOMBRESECCION", QStringLiteral("Machinery and mechanical appliances")}}},
      {"sAbreviaturasUSA",
       {{"TIPO", QStringLiteral("Paises")},
        {"ABREVIATURA", QStringLiteral("MX")},
        {"TEXTO", QStringLiteral("Mexico")}}},
      {"sAbreviaturasUSA",
       {{"TIPO", QStringLiteral("Paises")},
        {"ABREVIATURA", QStringLiteral("CA")},
        {"TEXTO", QStringLiteral("Canada")}}},
      {"sAbreviaturasUSA",
       {{"TIPO", QStringLiteral("Medidas 1")},
        {"ABREVIATURA", QStringLiteral("A")},
        {"TEXTO", QStringLiteral("Generalized System of Preferences")}}},
      {"sAbreviaturasUSA",
       {{"TIPO", QStringLiteral("Medidas 2")},
        {"ABREVIATURA", QStringLiteral("K")},
        {"TEXTO", QStringLiteral("Agreement on Trade in Pharmaceutical Products")}}},
      {"sAbreviaturasUSA",
       {{"TIPO", QStringLiteral("Otros")},
        {"ABREVIATURA", QStringLiteral("Z")},
        {"TEXTO", QStringLiteral("Not listed")}}},
      {"gPaises",
       {{"CLAVEM3", QStringLiteral("CUB")},
        {"DESC_E", QStringLiteral("Cuba")},
        {"DESC_USA", QStringLiteral("Cuba")},
        {"RATE2", 1}}},
      {"gPaises",
       {{"CLAVEM3", QStringLiteral("PRK")},
        {"DESC_E", QStringLiteral("Corea del Norte")},
        {"DESC_USA", QStringLiteral("North Korea")},
        {"RATE2", 1}}},
      {"gPaises",
       {{"CLAVEM3", QStringLiteral("CAN")},
        {"DESC_E", QStringLiteral("Canadá")},
        {"DESC_USA", QStringLiteral("Canada")},
        {"RATE2", 0}}},
  };
  // Rows for the US tables and the shared ones go through the same insert, so a wrong label or
  // field is reported by name and stops the loop at that row.
  for (const auto& [label, values] : rows) {
    const QString e = insert(db, QString::fromLatin1(label), values);
    if (!e.isEmpty()) return e;
  }
  return {};
}

}  // namespace orvek::tariff::fixture
