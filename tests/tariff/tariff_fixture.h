#pragma once

// Small tariff databases for the tariff tests: the tables the tariff windows
// read, made from the data dictionary's declarations, and rows for one
// chapter with a line that has rows in every measure table.

#include <utility>
#include <vector>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/data_context.h"
#include "data/dictionary.h"

namespace orvek::tariff::fixture {

using Values = std::vector<std::pair<const char*, QVariant>>;

// Creates the declared table through the data layer (DDL of the context's
// dialect); returns the driver's error text or an empty text.
inline QString createTable(data::DataContext& context, const QString& label) {
  const data::TableDef* t = data::orvekDictionary().table(label);
  if (!t) return QStringLiteral("no declaration for ") + label;
  const Status s = context.createTable(*t);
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

inline QString build(QSqlDatabase db) {
  data::DataContext context(data::orvekDictionary(), db);
  QString e = createTables(context);
  if (e.isEmpty()) e = populate(db);
  return e;
}

}  // namespace orvek::tariff::fixture
