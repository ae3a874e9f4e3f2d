#pragma once

// The shared test fixture: small tariff databases made from the data
// dictionary's declarations, and a program folder with small legal documents.
//  - build(): the tables the tariff windows and measure forms read, with rows
//    for one chapter whose line 01012101 has rows in every measure table (the
//    tariff browse's tests count on exactly these rows);
//  - buildAll(): the same and populateMeasures(): realistic rows for the
//    measure forms (a beer line with IEPS entries and rate history, a car line
//    with an estimated price, vehicle brands and countervailing duties, a
//    menthol line with an ALADI preference), each beside a second row that a
//    dropped filter would let through;
//  - buildDocuments(): build() and populateDocuments(): the tables of the
//    document viewers, PROSEC and the publications log (laws, yearly rules and
//    annexes, chapters 84 and 85, extra documents, sectors and PROSEC lines,
//    publications, the configuration row), each list with a row that a dropped
//    filter or order would show;
//  - copyProgramFolder(): the documents that those rows name, one small RTF or
//    TXT per area folder (tests/support/program_folder).

#include <functional>
#include <utility>
#include <vector>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "platform/day_numbers.h"
#include "support/test_files.h"

namespace orvek::tariff::fixture {

using Values = std::vector<std::pair<const char*, QVariant>>;

// Creates the declared table through the data layer (DDL of the context's
// dialect); returns the driver's error text or an empty text.
inline QString createTable(data::DataContext& context, const QString& label) {
  const data::TableDef* t = data::orvekDictionary().table(label);
  if (!t) return QStringLiteral("no declaration for ") + label;
  const auto s = context.createTable(*t);
  return s ? QString() : s.error().text();
}

// Inserts one row; fields must be declared. Returns the driver's error text or empty.
inline QString insert(QSqlDatabase db, const QString& label, const Values& values) {
  const data::TableDef* t = data::orvekDictionary().table(label);
  if (!t) return QStringLiteral("no declaration for ") + label;
  QStringList cols, marks;
  for (size_t i = 0; i < values.size(); ++i) {
    const data::FieldDef* f = t->field(QString::fromLatin1(values[i].first));
    if (!f) return QStringLiteral("no field ") + QString::fromLatin1(values[i].first);
    cols << f->sqlName();
    marks << QStringLiteral(":v%1").arg(i);
  }
  const auto dialect = data::makeDialect(db.driverName());
  for (QString& c : cols) c = dialect->quoteIdentifier(c);
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(dialect->tableName(QString(), t->label), cols.join(QLatin1Char(',')),
                     marks.join(QLatin1Char(','))));
  for (size_t i = 0; i < values.size(); ++i) q.bindValue(QStringLiteral(":v%1").arg(i), values[i].second);
  if (!q.exec()) return q.lastError().text() + QStringLiteral(" in ") + label;
  return {};
}

inline const QStringList& tables() {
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

inline QString createTables(data::DataContext& context) {
  for (const QString& t : tables()) {
    const QString e = createTable(context, t);
    if (!e.isEmpty()) return e;
  }
  return {};
}

inline Values fraccion(int sysId, const char* code, const char* punto, const char* nico, const char* desc,
                       int nivel) {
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

// The line with rows in every measure table.
inline const char* kLine = "01012101";

// Builds the standard fixture; returns the first error or an empty text.
//  sFracciones: section I (level 1), chapter 01 (2), heading 0101 (3),
//  subheading 010121 (4), line 01012101 without NICO and with NICO 00 and 01
//  (5), line 01012999 (5, no measures), heading 0102 (3) and a level-0 row 9999.
//  NICO-filtered measures exist for NICO 01 only, except one regulation and
//  one NOM for NICO 00 beside those of NICO 01; the others for the line.
inline QString populate(QSqlDatabase db) {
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
  for (const auto& [table, values] : rows) {
    const QString e = insert(db, QString::fromLatin1(table), values);
    if (!e.isEmpty()) return e;
  }
  return {};
}

// Runs `step` in one transaction (a test database written row by row waits
// for the disk at every commit otherwise); returns its error or an empty text.
inline QString inTransaction(QSqlDatabase db, const std::function<QString()>& step) {
  if (!db.transaction()) return db.lastError().text();
  const QString e = step();
  if (!e.isEmpty()) {
    db.rollback();
    return e;
  }
  return db.commit() ? QString() : db.lastError().text();
}

inline QString build(QSqlDatabase db) {
  return inTransaction(db, [db] {
    data::DataContext context(data::orvekDictionary(), db);
    QString e = createTables(context);
    if (e.isEmpty()) e = populate(db);
    return e;
  });
}

// ---- Rows of the measure forms

// The beer line (IEPS, rate history, quota, annex, IMMEX, rules of origin,
// trading company, regulations, NOM, ALADI), the car line (estimated price
// with vehicle annex, prior requirement, countervailing duties) and the
// menthol line (an ALADI preference on a 2.35 rate).
inline const char* kBeerLine = "22030001";
inline const char* kCarLine = "87032301";
inline const char* kMentholLine = "29061101";

// sFracciones SYSIDs of populateMeasures().
enum MeasureLineSysId {
  kBeerChapterSysId = 11,
  kBeerHeadingSysId = 12,
  kBeerSubheadingSysId = 13,  // "220300": 6 characters, no rate history
  kBeerSysId = 14,
  kCarChapterSysId = 15,
  kCarHeadingSysId = 16,
  kCarSysId = 17,
  kMentholSysId = 18,
};

// Rows of tables that populate() fills too have SYSIDs from 21 on.

// A vehicle model with prices A20 .. A1 = base + 20 x (21 - age).
inline Values vehicleModel(int sysId, const char* line, const char* brand, const char* model,
                           const char* tipo, const char* claveUm, int base) {
  Values v = {{"SYSID", sysId},
              {"FRACCION", QString::fromUtf8(line)},
              {"MARCA", QString::fromUtf8(brand)},
              {"MODELO", QString::fromUtf8(model)},
              {"TIPO", QString::fromUtf8(tipo)},
              {"CLAVEUM", QString::fromUtf8(claveUm)}};
  static const char* const kAges[] = {"A20", "A19", "A18", "A17", "A16", "A15", "A14", "A13", "A12", "A11",
                                      "A10", "A9",  "A8",  "A7",  "A6",  "A5",  "A4",  "A3",  "A2",  "A1"};
  for (int i = 0; i < 20; ++i) v.push_back({kAges[i], QString::number(base + 20 * (i + 1))});
  return v;
}

inline QString populateMeasures(QSqlDatabase db) {
  const auto line = [](int sysId, const char* code, const char* punto, const char* nico, const char* desc,
                       int nivel, Values extra = {}) {
    Values v = fraccion(sysId, code, punto, nico, desc, nivel);
    for (auto& e : extra) {
      bool replaced = false;
      for (auto& have : v) {
        if (QLatin1String(have.first) == QLatin1String(e.first)) {
          have.second = e.second;
          replaced = true;
        }
      }
      if (!replaced) v.push_back(e);
    }
    return v;
  };
  const auto t = [](const char* utf8) { return QString::fromUtf8(utf8); };
  std::vector<std::pair<const char*, Values>> rows = {
      {"sCapituloSeccion",
       {{"CAPITULO", 22},
        {"SECCION", t("IV")},
        {"SECCIONNOMBRE",
         t("Productos de las industrias alimentarias; bebidas, líquidos alcohólicos y vinagre")},
        {"CAPITULONOMBRE", t("Bebidas, líquidos alcohólicos y vinagre")}}},
      {"sCapituloSeccion",
       {{"CAPITULO", 87},
        {"SECCION", t("XVII")},
        {"SECCIONNOMBRE", t("Material de transporte")},
        {"CAPITULONOMBRE", t("Vehículos automóviles, tractores, velocípedos y demás vehículos terrestres")}}},
      {"sFracciones",
       fraccion(kBeerChapterSysId, "22", "22", "", "Bebidas, líquidos alcohólicos y vinagre.", 2)},
      {"sFracciones", fraccion(kBeerHeadingSysId, "2203", "22.03", "", "Cerveza de malta.", 3)},
      {"sFracciones", fraccion(kBeerSubheadingSysId, "220300", "2203.00", "", "Cerveza de malta.", 4)},
      {"sFracciones", line(kBeerSysId, kBeerLine, "2203.00.01", "00", "Cerveza de malta.", 5,
                           {{"UMCLAVE", t("7")},
                            {"UMABREVIACION", t("L")},
                            {"ADVIMPOTXT", t("20")},
                            {"ADVIMPONUM", t("20")},
                            {"ADVEXPOTXT", t("Ex.")},
                            {"NOTAS", t("Sujeta al pago del IEPS.")},
                            {"TASAIVAFRANJA", t("16")},
                            {"TASAIVAINTERIOR", t("16")},
                            {"TASAISAN", t("0")},
                            {"ARANCELMIXTO", t("N")},
                            {"ARANCELESPECIFICO", t("N")},
                            {"TASAMIXTA", t("0")},
                            {"APLICAIEPS", t("S")}})},
      {"sFracciones", fraccion(kCarChapterSysId, "87", "87", "", "Vehículos automóviles.", 2)},
      {"sFracciones", fraccion(kCarHeadingSysId, "8703", "87.03", "", "Automóviles de turismo.", 3)},
      {"sFracciones", line(kCarSysId, kCarLine, "8703.23.01", "00",
                           "De cilindrada superior a 1,500 cm3 pero inferior o igual a 3,000 cm3.", 5,
                           {{"ADVIMPOTXT", t("50")},
                            {"ADVIMPONUM", t("50")},
                            {"TASAIVAFRANJA", t("8")},
                            {"TASAIVAINTERIOR", t("16")},
                            {"TASAISAN", t("5.5")},
                            {"ARANCELMIXTO", t("S")},
                            {"ARANCELESPECIFICO", t("N")},
                            {"TASAMIXTA", t("0.123456")}})},
      {"sFracciones", line(kMentholSysId, kMentholLine, "2906.11.01", "00", "Mentol.", 5,
                           {{"ADVIMPOTXT", t("2.35")}, {"ADVIMPONUM", t("2.35")}})},
      {"gUMTarifa", {{"CLAVE", 1}, {"DESCRIPCION", t("Kilo")}, {"ABREAVIACION", t("Kg")}}},
      {"gUMTarifa", {{"CLAVE", 7}, {"DESCRIPCION", t("Litro")}, {"ABREAVIACION", t("L")}}},
      {"gPaises", {{"CLAVEM3", t("BRA")}, {"DESC_E", t("Brasil")}}},
      {"gPaises", {{"CLAVEM3", t("URY")}, {"DESC_E", t("Uruguay")}}},
      {"gPaises", {{"CLAVEM3", t("CHN")}, {"DESC_E", t("China")}}},
      // IEPS: two entries of the beer line, one of another line.
      {"sIEPS",
       {{"CONSECUTIVO", 1},
        {"FRACCION_SIN_PUNTO", t(kBeerLine)},
        {"FRACCION_CON_PUNTO", t("2203.00.01")},
        {"FUNDAMENTO", t("Artículo 2o., fracción I, inciso A), numeral 1 de la LIEPS.")},
        {"CONDICION", t("Con una graduación alcohólica de hasta 14° G.L.")},
        {"TASA", t("26.5")},
        {"TASAESPECIFICO", t("0")},
        {"NICO", t("00")}}},
      {"sIEPS",
       {{"CONSECUTIVO", 2},
        {"FRACCION_SIN_PUNTO", t(kBeerLine)},
        {"FRACCION_CON_PUNTO", t("2203.00.01")},
        {"FUNDAMENTO", t("Artículo 2o.-C de la LIEPS.")},
        {"CONDICION", t("Cuota por litro de cerveza.")},
        {"TASA", t("0")},
        {"TASAESPECIFICO", t("3")},
        {"NICO", t("00")}}},
      {"sIEPS",
       {{"CONSECUTIVO", 3},
        {"FRACCION_SIN_PUNTO", t("22042101")},
        {"FRACCION_CON_PUNTO", t("2204.21.01")},
        {"FUNDAMENTO", t("Artículo 2o., fracción I, inciso A), numeral 2 de la LIEPS.")},
        {"CONDICION", t("Vino de más de 14° G.L.")},
        {"TASA", t("30")}}},
      // Rate history: as text the statement returns 05/08/19, 12/03/10, 20/01/05.
      {"sHistoricoFracciones",
       {{"SYSID", 1},
        {"FRACCION", t(kBeerLine)},
        {"ADVIMPO", t("20")},
        {"DOF", t("05/08/19")},
        {"ACCION", t("MODIFICACION")}}},
      {"sHistoricoFracciones",
       {{"SYSID", 2},
        {"FRACCION", t(kBeerLine)},
        {"ADVIMPO", t("25")},
        {"DOF", t("12/03/10")},
        {"ACCION", t("MODIFICACION")}}},
      {"sHistoricoFracciones",
       {{"SYSID", 3},
        {"FRACCION", t(kBeerLine)},
        {"ADVIMPO", t("30")},
        {"DOF", t("20/01/05")},
        {"ACCION", t("ALTA")}}},
      {"sHistoricoFracciones",
       {{"SYSID", 4},
        {"FRACCION", t(kCarLine)},
        {"ADVIMPO", t("50")},
        {"DOF", t("01/01/12")},
        {"ACCION", t("ALTA")}}},
      // Quotas: one with its agreement document, one whose number has none.
      {"sCupos",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"NUMEROCUPO", 12},
        {"DOF", t("15/01/21")},
        {"PERMISO", t("C1")},
        {"CONDICION", t("Cupo para importar cerveza de los Estados Unidos")},
        {"VIGENCIA", t("31/12/25")},
        {"PAIS", t("USACA")},
        {"OBSERVACIONES", t("Asignación directa.")},
        {"ADVIMPO", t("0")},
        {"ADVEXPO", t("Ex.")},
        {"NICO", t("00")}}},
      {"sCupos",
       {{"SYSID", 22},
        {"FRACCION", t(kCarLine)},
        {"NUMEROCUPO", 99},
        {"DOF", t("20/02/20")},
        {"CONDICION", t("Cupo de vehículos")},
        {"PAIS", t("BRA")},
        {"NICO", t("00")}}},
      {"sDocCupos",
       {{"NUMERO", 12}, {"DESCRIPCION", t("Cupo de cerveza")}, {"ARCHIVO", t("Cupo cerveza.rtf")}}},
      {"sDocCupos", {{"NUMERO", 13}, {"DESCRIPCION", t("Otro cupo")}, {"ARCHIVO", t("Otro cupo.rtf")}}},
      // Estimated price of the car line, its earlier prices and vehicle annex.
      {"sPreciosEstimados2",
       {{"SYSID", 21},
        {"FRACCION", t(kCarLine)},
        {"DESCRIPCION", t("Vehículos nuevos")},
        {"CLAVEUM", t("6")},
        {"PRECIOESTIMADODLLS", t("15000.00")},
        {"DOF", t("26/12/19")},
        {"OBSERVACION1", t("Precio por unidad.")},
        {"OBSERVACION2", t("Aplica a vehículos nuevos.")},
        {"RESOLUCION", t("Resolucion vehiculos.rtf   ")},
        {"REGLA", t("Regla vehiculos.txt")},
        {"NICO", t("00")}}},
      {"sHistoricoPreciosEstimados",
       {{"SYSID", 2},
        {"PRECIOESTIMADOSYSID", 87032301},
        {"PRECIOESTIMADODLLS", t("13500.00")},
        {"DOF", t("15/03/17")}}},
      {"sHistoricoPreciosEstimados",
       {{"SYSID", 1},
        {"PRECIOESTIMADOSYSID", 87032301},
        {"PRECIOESTIMADODLLS", t("12000.00")},
        {"DOF", t("01/07/15")}}},
      {"sHistoricoPreciosEstimados",
       {{"SYSID", 3},
        {"PRECIOESTIMADOSYSID", 2},
        {"PRECIOESTIMADODLLS", t("999.00")},
        {"DOF", t("01/01/10")}}},
      {"sVehiculosMarcas", {{"SYSID", 1}, {"FRACCION", t(kCarLine)}, {"MARCA", t("NISSAN")}}},
      {"sVehiculosMarcas", {{"SYSID", 2}, {"FRACCION", t(kCarLine)}, {"MARCA", t("FORD")}}},
      {"sVehiculosMarcas", {{"SYSID", 3}, {"FRACCION", t("87042101")}, {"MARCA", t("DINA")}}},
      {"sVehiculosModelos", vehicleModel(1, kCarLine, "FORD", "FOCUS", "A", "6", 1000)},
      {"sVehiculosModelos", vehicleModel(2, kCarLine, "FORD", "RANGER", "B", "1", 3000)},
      {"sVehiculosModelos", vehicleModel(3, kCarLine, "FORD", "FIESTA", "A", "6", 500)},
      {"sVehiculosModelos", vehicleModel(4, kCarLine, "NISSAN", "VERSA", "A", "6", 800)},
      {"sVehiculosModelos", vehicleModel(5, "87042101", "FORD", "F-150", "B", "6", 4000)},
      // Prior requirement of the car line: three of its four documents exist.
      {"sRequisitoPrevio",
       {{"SYSID", 21},
        {"FRACCION", t(kCarLine)},
        {"DESCRIPCION", t("Vehículos usados")},
        {"OBSERVACION", t("Permiso previo de la Secretaría de Economía.")},
        {"DOF", t("30/06/21")},
        {"VIGENCIA", t("31/12/25")},
        {"PERMISO", t("P8")},
        {"NUMEROACUERDO", 1},
        {"NUMEROCRITERIO", 2},
        {"NUMEROFORMATO", 99},
        {"NUMEROINSTRUCCIONES", 3},
        {"HISTORICO", t("Hasta 2020 requería aviso automático.")},
        {"NOTA", t("Solo vehículos usados.")},
        {"NICO", t("00")}}},
      {"sDocRequisitoPrevio",
       {{"NUMERO", 1}, {"TIPO", t("Acuerdo")}, {"ARCHIVO", t("Acuerdo vehiculos usados.rtf")}}},
      {"sDocRequisitoPrevio",
       {{"NUMERO", 2}, {"TIPO", t("Criterio")}, {"ARCHIVO", t("Criterio vehiculos usados.txt")}}},
      {"sDocRequisitoPrevio",
       {{"NUMERO", 3}, {"TIPO", t("Instrucciones")}, {"ARCHIVO", t("Instrucciones permiso.rtf")}}},
      // Annex entries: the beer one with its sector only and a criterion.
      {"sRCG2",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"ANEXO", t("Anexo 30")},
        {"SECTOR", t("Sector 11 Bebidas alcohólicas")},
        {"DOF", t("09/01/20")},
        {"ARCHIVOCRITERIO", t("Criterio Anexo 30")},
        {"NICO", t("00")}}},
      {"sRCG2",
       {{"SYSID", 22},
        {"FRACCION", t(kCarLine)},
        {"ANEXO", t("Anexo 10")},
        {"SECTOR", t("Sector 13")},
        {"REGIMEN", t("Definitivo")},
        {"CONDICION", t("Padrón sectorial")},
        {"ADUANAS", t("Todas")},
        {"DOF", t("09/01/20")},
        {"NICO", t("00")}}},
      {"sDescripcionAnexos",
       {{"SYSID", 1},
        {"ANEXO", t("ANEXO 30")},
        {"DESCRIPCION", t("Fracciones arancelarias de bebidas alcohólicas.")}}},
      {"sDescripcionAnexos",
       {{"SYSID", 2},
        {"ANEXO", t("ANEXO 10")},
        {"DESCRIPCION", t("Padrón de importadores de sectores específicos.")}}},
      // Countervailing duties on the car line: in dollars, and in percent without resolution.
      {"sCuotas2",
       {{"SYSID", 21},
        {"FRACCION", t(kCarLine)},
        {"PRODUCTO", t("Llantas")},
        {"PAIS", t("CHN")},
        {"DOF", t("12/04/19")},
        {"DOF2", t("Resolución final del 12/04/19")},
        {"EMPRESA", t("Todas las demás")},
        {"INCOTERM", t("FOB")},
        {"DOLARES", t("0.5")},
        {"CLAVEMONEDA", t("USD")},
        {"PORCENTAJE", t("0")},
        {"DESCRIPCIONDOLARES", t("por kilogramo")},
        {"NOTAS", t("Cuota en dólares por kilogramo.")},
        {"ESTATUS", t("VIGENTE")},
        {"RESOLUCION", t("Resolucion llantas")},
        {"NICO", t("00")}}},
      {"sCuotas2",
       {{"SYSID", 22},
        {"FRACCION", t(kCarLine)},
        {"PRODUCTO", t("Rines")},
        {"PAIS", t("CHN")},
        {"DOF", t("01/02/18")},
        {"EMPRESA", t("Todas")},
        {"DOLARES", t("0")},
        {"PORCENTAJE", t("25.5")},
        {"ESTATUS", t("VIGENTE")},
        {"NICO", t("00")}}},
      {"sREIT",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"ARTICULO", t("Anexo II")},
        {"FUNDAMENTO", t("Artículo 4, fracción I")},
        {"ACUERDO", t("Decreto IMMEX")},
        {"PERMISO", t("IM")},
        {"DOF", t("24/12/10")},
        {"DOCUMENTO", t("Anexo II IMMEX.rtf")},
        {"TEMPORALIDAD", 18},
        {"TEMPORALIDADSERVICIO", 6},
        {"TEMPORALIDADCERTIFICADA", 36},
        {"NICO", t("00")}}},
      // Three rules of origin of the beer line, stored out of SYSID order.
      {"sReglasOrigen",
       {{"SYSID", 23},
        {"FRACCION", t(kBeerLine)},
        {"RANGO", t("22.01-22.09")},
        {"NOTASECCION", t("Nota de la sección IV")},
        {"NOTACAPITULO", t("Nota 1 del capítulo 22")},
        {"REGLAAPLICABLE", t("Un cambio a la partida 22.03 de cualquier otro capítulo.")},
        {"NOTAS", t("T-MEC")},
        {"DOF", t("01/07/20")},
        {"DOCUMENTO", t("T-MEC capitulo 22.rtf")}}},
      {"sReglasOrigen",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"RANGO", t("2203")},
        {"NOTASECCION", t("Sección IV, TLCUE")},
        {"NOTACAPITULO", t("Capítulo 22, TLCUE")},
        {"REGLAAPLICABLE", t("Fabricación a partir de materiales de cualquier partida.")},
        {"NOTAS", t("TLCUE")},
        {"DOF", t("30/06/00")}}},
      {"sReglasOrigen",
       {{"SYSID", 22},
        {"FRACCION", t(kBeerLine)},
        {"RANGO", t("2203.00")},
        {"NOTASECCION", t("Sección IV, TLCAELC")},
        {"NOTACAPITULO", t("Capítulo 22, TLCAELC")},
        {"REGLAAPLICABLE", t("Un cambio de cualquier otro capítulo.")},
        {"NOTAS", t("TLCAELC")},
        {"DOF", t("29/06/01")}}},
      {"sComercializadora",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"ARTICULO", 5},
        {"INCISO", t("b")},
        {"TASA", t("5")},
        {"TASAFF", t("0")},
        {"VIGENCIA", t("31/12/24")},
        {"DOF", t("24/12/20")},
        {"NICO", t("00")}}},
      // Regulations of the beer line: under "ACUERDO NOMS"; with documents that
      // cannot be shown (a file missing, a folder outside "Regulaciones"); with none.
      {"sRegulaciones",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"PERMISO", t("NOM")},
        {"ACUERDO", t("ACUERDO NOMS")},
        {"CONDICION", t("Etiquetado de bebidas alcohólicas")},
        {"FUNDAMENTO", t("Ley de Infraestructura de la Calidad")},
        {"DOF", t("27/12/20")},
        {"FORMATONOM", t("Formato NOM")},
        {"CRITERIO", t("Criterio NOM etiquetado")},
        {"COMPLEMENTO", t("NOM-142-SSA1/SCFI-2014")},
        {"NICO", t("00")}}},
      {"sRegulaciones",
       {{"SYSID", 22},
        {"FRACCION", t(kBeerLine)},
        {"PERMISO", t("C")},
        {"ACUERDO", t("Acuerdo Salud 2012")},
        {"CONDICION", t("Permiso sanitario de importación")},
        {"FUNDAMENTO", t("Ley General de Salud")},
        {"DOF", t("05/01/12")},
        {"FORMATONOM", t("Formato COFEPRIS")},
        {"INSTRUCCIONES", t("Instrucciones COFEPRIS")},
        {"NICO", t("00")}}},
      {"sRegulaciones",
       {{"SYSID", 23},
        {"FRACCION", t(kBeerLine)},
        {"PERMISO", t("X")},
        {"ACUERDO", t("Acuerdo sin documento")},
        {"CONDICION", t("Sin documentos")},
        {"FORMATONOM", t("Formato sin documento")},
        {"CRITERIO", t("Criterio sin documento")},
        {"NICO", t("00")}}},
      {"sNoms",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"PERMISO", t("NOM")},
        {"ACUERDO", t("ACUERDO NOMS")},
        {"CONDICION", t("Etiquetado")},
        {"FUNDAMENTO", t("NOM de etiquetado de bebidas alcohólicas")},
        {"DOF", t("27/12/20")},
        {"COMPLEMENTO", t("NOM-142-SSA1/SCFI-2014")},
        {"NICO", t("00")}}},
      {"sDocRegulaciones",
       {{"SYSID", 1},
        {"TIPO", t("NOMS")},
        {"DOCUMENTO", t("ACUERDO NOMS")},
        {"ARCHIVO", t("Acuerdo NOMS.rtf")}}},
      {"sDocRegulaciones",
       {{"SYSID", 2},
        {"TIPO", t("NOMS")},
        {"DOCUMENTO", t("NOM-142-SSA1/SCFI-2014")},
        {"ARCHIVO", t("NOM-142-SSA1-SCFI-2014.rtf")}}},
      {"sDocRegulaciones",
       {{"SYSID", 3},
        {"TIPO", t("NOMS")},
        {"DOCUMENTO", t("Formato NOM")},
        {"ARCHIVO", t("Formato NOM.rtf")}}},
      {"sDocRegulaciones",
       {{"SYSID", 4},
        {"TIPO", t("NOMS   ")},
        {"DOCUMENTO", t("Criterio NOM etiquetado")},
        {"ARCHIVO", t("Criterio NOM.txt   ")}}},
      {"sDocRegulaciones",
       {{"SYSID", 5},
        {"TIPO", t("SALUD")},
        {"DOCUMENTO", t("ACUERDO SALUD 2012   ")},
        {"ARCHIVO", t("Acuerdo Salud 2012.rtf")}}},
      {"sDocRegulaciones",
       {{"SYSID", 6},
        {"TIPO", t("SALUD")},
        {"DOCUMENTO", t("Formato COFEPRIS")},
        {"ARCHIVO", t("Formato COFEPRIS.rtf")}}},
      {"sDocRegulaciones",
       {{"SYSID", 7},
        {"TIPO", t("../Leyes")},
        {"DOCUMENTO", t("Instrucciones COFEPRIS")},
        {"ARCHIVO", t("Ley del IEPS.rtf")}}},
      // ALADI: excluded ("EXCL.", "-2") and numeric preferences.
      {"sAladi2",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"ACUERDO", t("AAP.CE 55")},
        {"PAIS", t("ARG")},
        {"TASATXT", t("EXCL.")},
        {"TASANUM", t("0")},
        {"DOF", t("01/04/03")},
        {"NOTAS", t("Excluida del acuerdo.")},
        {"OBSERVACIONES", t("Sin preferencia.")}}},
      {"sAladi2",
       {{"SYSID", 22},
        {"FRACCION", t(kBeerLine)},
        {"ACUERDO", t("AAP.CE 55")},
        {"PAIS", t("BRA")},
        {"TASATXT", t("-2")},
        {"TASANUM", t("0")},
        {"DOF", t("01/04/03")}}},
      {"sAladi2",
       {{"SYSID", 23},
        {"FRACCION", t(kBeerLine)},
        {"ACUERDO", t("AAP.CE 55")},
        {"PAIS", t("URY")},
        {"TASATXT", t("40")},
        {"TASANUM", t("40")},
        {"DOF", t("01/04/03")},
        {"NOTAS", t("Preferencia del 40%.")}}},
      {"sAladi2",
       {{"SYSID", 24},
        {"FRACCION", t(kMentholLine)},
        {"ACUERDO", t("AAP.CE 6")},
        {"PAIS", t("ARG")},
        {"TASATXT", t("0.70")},
        {"TASANUM", t("0.7")},
        {"DOF", t("01/01/19")}}},
      {"sDocAladi", {{"SYSID", 1}, {"ACUERDO", t("aap.ce 55   ")}, {"ARCHIVO", t("AAP CE 55.rtf")}}},
      {"sDocAladi", {{"SYSID", 2}, {"ACUERDO", t("AAP.CE 6")}, {"ARCHIVO", t("AAP CE 6.rtf")}}},
      {"sTLCS",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"PAIS", t("USA")},
        {"ORDEN", 1},
        {"TASATXT", t("Ex.")},
        {"DOF", t("30/06/20")},
        {"NOTAS", t("T-MEC")}}},
      {"sFundamentosTLC",
       {{"SYSID", 21},
        {"FRACCION", t(kBeerLine)},
        {"PAIS", t("USA")},
        {"TASATXT", t("Ex.")},
        {"FUNDAMENTO1", t("Decreto del T-MEC, Anexo 2-B.")},
        {"FUNDAMENTO2", t("Lista de desgravación de México.")},
        {"PERIODO", t("2020-2030")},
        {"MODALIDAD", t("Arancel preferencial")},
        {"DOF", t("30/06/20")},
        {"NOTAS", t("T-MEC")}}},
  };
  for (const auto& [table, values] : rows) {
    const QString e = insert(db, QString::fromLatin1(table), values);
    if (!e.isEmpty()) return e;
  }
  return {};
}

// ---- Rows of the document viewers, PROSEC and the publications log

// The tables that only these windows read (build() makes the others).
inline const QStringList& documentTables() {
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

inline int dayNumber(int year, int month, int day) {
  return platform::dayNumberFromDate(QDate(year, month, day));
}

inline Values prosecLine(int sysId, const char* fraccion, const char* articulo, const char* sector,
                         const char* tasa, const char* dof) {
  return {{"SYSID", sysId},
          {"FRACCION", QString::fromUtf8(fraccion)},
          {"ARTICULO", QString::fromUtf8(articulo)},
          {"SECTOR", QString::fromUtf8(sector)},
          {"TASATXT", QString::fromUtf8(tasa)},
          {"DOF", QString::fromUtf8(dof)}};
}

inline Values publication(int sysId, int fecha, const char* secretaria, const char* text) {
  return {{"SYSID", sysId},
          {"FECHA", fecha},
          {"SECRETARIA", QString::fromUtf8(secretaria)},
          {"PUBLICACION", QString::fromUtf8(text)}};
}

// The rows (the tables must exist; build() makes the tariff ones). Beside build()'s
// sector "I" (De la Industria Eléctrica), sector XIX comes first by description
// and last by key; its article-4 lines have 8, 6, 4 and 10 characters.
inline QString populateDocuments(QSqlDatabase db) {
  const auto t = [](const char* utf8) { return QString::fromUtf8(utf8); };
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
  for (const auto& [table, values] : rows) {
    const QString e = insert(db, QString::fromLatin1(table), values);
    if (!e.isEmpty()) return e;
  }
  return {};
}

inline QString createDocumentTables(QSqlDatabase db) {
  data::DataContext context(data::orvekDictionary(), db);
  for (const QString& label : documentTables()) {
    const QString e = createTable(context, label);
    if (!e.isEmpty()) return e;
  }
  return {};
}

// build() and the rows of the document viewers.
inline QString buildDocuments(QSqlDatabase db) {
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

// build() and the rows of every other part of the shared fixture.
inline QString buildAll(QSqlDatabase db) {
  QString e = build(db);
  if (e.isEmpty()) {
    e = inTransaction(db, [db] {
      QString step = populateMeasures(db);
      if (step.isEmpty()) step = createDocumentTables(db);
      if (step.isEmpty()) step = populateDocuments(db);
      return step;
    });
  }
  return e;
}

// ---- Program folder with documents

// The checked-in program folder whose "Documentos" holds the files the rows name.
inline QString programFolderSource() {
  return test::sourceDir() + QStringLiteral("/tests/support/program_folder");
}

// Copies the program folder into `target` (created as needed); returns the
// first error or an empty text. Tests work on the copy.
inline QString copyProgramFolder(const QString& target) {
  const QDir source(programFolderSource());
  if (!source.exists()) return QStringLiteral("no program folder at ") + source.path();
  QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString from = it.next();
    const QString to = target + QLatin1Char('/') + source.relativeFilePath(from);
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) return QStringLiteral("cannot create folder for ") + to;
    QFile::remove(to);
    if (!QFile::copy(from, to)) return QStringLiteral("cannot copy ") + from;
  }
  return {};
}

// ---- The US tariff

inline Values usLine(int consecutivo, const char* sinPunto, const char* conPunto, const char* mostrar,
                     const char* especifico, int nivel, const char* desc, const char* tarifa1 = "",
                     const char* tarifa2 = "") {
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

// The US tariff beside the standard fixture (build() first): a section and a
// group heading without code (they sort first, as in the published tariff),
// heading 0101, line 01012100 with and without suffix and line 01012900; heading 8401 and line
// 84011000. The Mexican tariff gets 03028401, whose code holds 8401 inside,
// and the heading 8401. Chapters 01 and 84 (84 with a two-line note); the
// abbreviations: two countries, one of each measure kind and one of another
// kind; gPaises: Cuba and North Korea with the column-2 rate.
inline QString populateUsTariff(QSqlDatabase db) {
  {
    data::DataContext context(data::orvekDictionary(), db);
    for (const char* t : {"sFracciones_USA", "sCapSecUSA", "sAbreviaturasUSA"}) {
      const QString e = createTable(context, QString::fromLatin1(t));
      if (!e.isEmpty()) return e;
    }
  }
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
  for (const auto& [label, values] : rows) {
    const QString e = insert(db, QString::fromLatin1(label), values);
    if (!e.isEmpty()) return e;
  }
  return {};
}

}  // namespace orvek::tariff::fixture
