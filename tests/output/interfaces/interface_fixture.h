/*
 * Builds the sample tariff that the interface runs read: it creates the tables, then fills them
 * through small row builders that supply the repeated columns. Most detail rows hang on 01012101;
 * the other lines exist for their level, date, wording or treaty order. The first failure is kept
 * and returned, so an empty result means that the whole tariff is in place. Expected output is
 * derived from these values, and changing a row changes it.
 */
#pragma once

// A small tariff whose rows reach every branch of every interface layout: the
// Mexican lines (one with every measure, one without treaties before one whose
// first treaty is EMU, "SUPRIMIDA" alone and inside a description, a chapter
// and a level-1 line, a code with a letter), their treaty, PROSEC, ALADI,
// history, duty, rule, quota, border, regulation, price and annex rows, the
// PROSEC sectors and US lines with and without ESPECIFICO.

#include <QSqlDatabase>
#include <QString>

#include "data/data_context.h"
#include "tariff/tariff_fixture.h"

namespace orvek::output::interfaces::fixture {

using tariff::fixture::createTable;
using tariff::fixture::insert;

// Tables are created through context and rows go in through db, so both must stand for the same
// database. Returns the error text, empty on success.
inline QString populate(QSqlDatabase db, data::DataContext& context) {
  for (const char* label : {"sFracciones", "sTLCS", "sProsec", "sAladi2", "wSectores", "sHistoricoFracciones",
                            "sCuotas2", "sReglasOrigen", "sCupos", "sComercializadora", "sRegulaciones",
                            "sPreciosEstimados2", "sRCG2", "sFracciones_USA"})
    if (QString e = createTable(context, QString::fromLatin1(label)); !e.isEmpty()) return e;
  QString e;
  // Once e holds an error each later call does nothing, so the caller gets the first failure and
  // not one that follows from it.
  auto add = [&](const char* label, const tariff::fixture::Values& values) {
    if (e.isEmpty()) e = insert(db, QString::fromLatin1(label), values);
  };
  // UMCLAVE is "1" and UMABREVIACION "CBZ", so the output shows which of the two columns was read.
  auto line = [&](int sysid, const char* fraccion, const char* punto, const QString& descripcion,
                  const char* imp, const char* exp, const char* dof, int nivel, const char* nico) {
    add("sFracciones", {{"SYSID", sysid},
                        {"FRACCION", fraccion},
                        {"FRACCIONPUNTO", punto},
                        {"DESCRIPCION", descripcion},
                        {"UMCLAVE", "1"},
                        {"UMABREVIACION", "CBZ"},
                        {"ADVIMPONUM", imp},
                        {"ADVEXPONUM", exp},
                        {"DOF", dof},
                        {"NIVEL", nivel},
                        {"NICO", nico}});
  };
  // A default Interfaz 1 run keeps the comma and the line break of this description, and writes
  // the export rate 7.50 as 7, cut and not rounded.
  line(1, "01012101", "0101.21.01", QStringLiteral("Caballos, vivos\r\nde raza"), "15.00", "7.50", "15/03/95",
       5, "00");
  // Blank date, zero rates and NICO "01" where the other full codes have "00", so a suffix taken
  // from a wrong line would show.
  line(2, "01012199", "0101.21.99", QStringLiteral("Los dem\u00e1s"), "0", "0", "", 5, "01");
  line(3, "01012901", "0101.29.01", QStringLiteral("SUPRIMIDA"), "10", "2", "31/12/02", 5, "00");
  line(4, "01012902", "0101.29.02", QStringLiteral("Asnos (SUPRIMIDA en 2020)"), "10", "2", "31/12/02", 5,
       "00");
  // This line and the next have NIVEL 3 and 1 instead of 5, and no NICO.
  line(5, "010121", "0101.21", QStringLiteral("Caballos"), "0", "0", "", 3, "");
  line(6, "01013001", "0101.30.01", QStringLiteral("Nivel uno"), "0", "0", "", 1, "");
  line(7, "0101290A", "0101.29.0A", QStringLiteral("Clave con letra"), "5", "0", "01/02/89", 5, "00");

  auto tlc = [&](int sysid, const char* fraccion, const char* pais, int orden, const char* txt,
                 const char* num, const char* dof) {
    add("sTLCS", {{"SYSID", sysid},
                  {"FRACCION", fraccion},
                  {"PAIS", pais},
                  {"ORDEN", orden},
                  {"TASATXT", txt},
                  {"TASA1NUM", num},
                  {"DOF", dof}});
  };
  // Text and number need not agree: USA has "Ex." with -1, JPN "Ex." with 0. The result depends on
  // which column a layout reads.
  tlc(1, "01012101", "USA", 1, "Ex.", "-1", "01/01/94");
  tlc(2, "01012101", "MEX", 2, "EXCL", "-1", "01/01/94");
  // SYSID and ORDEN disagree for JPN (3 and 4) and BOL (4 and 3), so sorting by the other column
  // swaps the two lines.
  tlc(3, "01012101", "JPN", 4, "Ex.", "0", "01/04/05");
  tlc(4, "01012101", "BOL", 3, "5", "5", "01/01/95");
  tlc(5, "01012101", "CHE", 5, "3.5", "3.5", "01/07/01");
  tlc(6, "01012101", "GTM", 6, "Ex", "0", "");
  tlc(7, "01012101", "EMU", 7, "EXCL", "-1", "01/07/00");
  // EMU comes last for 01012101 but first here, so a value kept from an earlier line would
  // surface.
  tlc(8, "01012901", "EMU", 1, "Ex.", "0", "01/07/00");
  tlc(9, "01012901", "USA", 2, "EXCL", "-1", "01/01/94");

  auto prosec = [&](int sysid, const char* articulo, const char* sector, const char* txt, const char* num,
                    int tipo) {
    add("sProsec", {{"SYSID", sysid},
                    {"FRACCION", "01012101"},
                    {"ARTICULO", articulo},
                    {"SECTOR", sector},
                    {"TASATXT", txt},
                    {"TASANUM", num},
                    {"TIPOTASA", tipo},
                    {"DOF", "02/01/03"}});
  };
  // Text 5 against number 5.50 tells a layout that writes the text from one that writes the
  // number.
  prosec(1, "5to", "XIXa", "5", "5.50", 2);
  prosec(2, "5to", "IV", "Ex.", "0", 1);
  prosec(3, "4to", "II", "7", "7", 2);
  prosec(4, "5to", "ZZZ", "3", "3", 2);
  prosec(5, "6to", "I", "1", "1", 2);
  add("wSectores", {{"CLAVE", "XIXa"}, {"DESCRIPCION", "Industria quimica, diversa"}});
  add("wSectores", {{"CLAVE", "IV"}, {"DESCRIPCION", "Industria del calzado"}});

  auto aladi = [&](int sysid, const char* acuerdo, const char* pais, const char* txt, const char* num) {
    add("sAladi2", {{"SYSID", sysid},
                    {"FRACCION", "01012101"},
                    {"ACUERDO", acuerdo},
                    {"PAIS", pais},
                    {"TASATXT", txt},
                    {"TASANUM", num},
                    {"DOF", "01/01/99"}});
  };
  aladi(1, "AAP.CE 6", "ARG", "20", "20");
  aladi(2, "AAP.CE 6", "PRY", "EXCL", "-1");
  aladi(3, "AAP.CE 5", "URY", "-2", "-2");
  aladi(4, "AAP.CE 6", "BRA", "33", "33");

  // The newer entry goes in first with the higher SYSID: insertion order is the reverse of both
  // date and SYSID order, which makes a missing sort visible.
  add("sHistoricoFracciones",
      {{"SYSID", 2}, {"FRACCION", "01012101"}, {"ADVIMPO", "15"}, {"DOF", "01/06/03"}});
  add("sHistoricoFracciones",
      {{"SYSID", 1}, {"FRACCION", "01012101"}, {"ADVIMPO", "20"}, {"DOF", "01/01/02"}});
  // An amount of 12.75 with a zero percentage here, a zero amount with 30 percent in the next row:
  // each column is the source of the duty once.
  add("sCuotas2", {{"SYSID", 1},
                   {"FRACCION", "01012101"},
                   {"PRODUCTO", "Tubos"},
                   {"PAIS", "CHN"},
                   {"EMPRESA", "Acme, S.A."},
                   {"DOLARES", "12.75"},
                   {"PORCENTAJE", "0"},
                   {"DOF", "05/05/05"}});
  add("sCuotas2", {{"SYSID", 2},
                   {"FRACCION", "01012101"},
                   {"PRODUCTO", "Tubos"},
                   {"PAIS", "CHN"},
                   {"EMPRESA", "Otra"},
                   {"DOLARES", "0"},
                   {"PORCENTAJE", "30"},
                   {"DOF", "05/05/05"}});
  add("sReglasOrigen", {{"SYSID", 1}, {"FRACCION", "01012101"}, {"REGLAAPLICABLE", "Cambio de capitulo"}});
  add("sCupos", {{"SYSID", 1},
                 {"FRACCION", "01012101"},
                 {"PAIS", "USA"},
                 {"DOF", "01/01/03"},
                 {"CONDICION", "Cupo anual"}});
  // ARTICULO decides the zone in Interfaz 5: 5 is written as FFN and 3, in the next row, as RF.
  add("sComercializadora", {{"SYSID", 1},
                            {"FRACCION", "01012101"},
                            {"ARTICULO", 5},
                            {"INCISO", "I"},
                            {"TASA", "0"},
                            {"DOF", "15/05/98"},
                            {"VIGENCIA", "31/12/05"}});
  add("sComercializadora", {{"SYSID", 2},
                            {"FRACCION", "01012101"},
                            {"ARTICULO", 3},
                            {"INCISO", "II"},
                            {"TASA", "5"},
                            {"DOF", "15/05/98"},
                            {"VIGENCIA", "31/12/05"}});
  // In Interfaz 5 a NOM complement yields an N record besides its D record, while AVISO yields the
  // D record alone.
  add("sRegulaciones", {{"SYSID", 1},
                        {"FRACCION", "01012101"},
                        {"COMPLEMENTO", "NOM-001-SCFI"},
                        {"PERMISO", "SE"},
                        {"ACUERDO", "Acuerdo"},
                        {"CONDICION", "Siempre"},
                        {"DOF", "01/01/04"}});
  add("sRegulaciones", {{"SYSID", 2},
                        {"FRACCION", "01012101"},
                        {"COMPLEMENTO", "AVISO"},
                        {"PERMISO", "SA"},
                        {"ACUERDO", "Otro"},
                        {"CONDICION", ""},
                        {"DOF", "01/01/04"}});
  add("sPreciosEstimados2", {{"SYSID", 1},
                             {"FRACCION", "01012101"},
                             {"DESCRIPCION", "Precio del caballo"},
                             {"DOF", "01/01/06"},
                             {"PRECIOESTIMADODLLS", "1500"}});
  add("sRCG2", {{"SYSID", 1}, {"FRACCION", "01012101"}, {"ANEXO", "ANEXO 17"}});
  add("sRCG2", {{"SYSID", 2}, {"FRACCION", "01012101"}, {"ANEXO", "ANEXO 3"}});

  auto us = [&](int id, const char* sin, const char* con, const char* esp, const QString& desc,
                const char* t1) {
    add("sFracciones_USA", {{"CONSECUTIVO", id},
                            {"FRACCION_SIN_PUNTO", sin},
                            {"FRACCION_CON_PUNTO", con},
                            {"FRACCION_MOSTRAR", con},
                            {"ESPECIFICO", esp},
                            {"DESCRIPCION", desc},
                            {"UNIDADCANTIDAD", "No."},
                            {"TARIFA1", t1},
                            {"TLC", "Free (A,CA)"},
                            {"TARIFA2", "20%"}});
  };
  // FRACCION_SIN_PUNTO already ends in ESPECIFICO (01012100 plus 10), the dotted code does not, so
  // ESPECIFICO may be appended to the dotted code only.
  us(1, "0101210010", "0101.21.00", "10", QStringLiteral("Horses, \"pure\"bred"), "Free");
  // Shares the dotted code of row 1 without an ESPECIFICO. CONSECUTIVO order is not code order: as
  // text, 01012100 sorts before 0101210010, and the 0101 of row 5 before both.
  us(2, "01012100", "0101.21.00", "", QStringLiteral("Purebred breeding"), "2.5%");
  us(3, "0101290010", "0101.29.00", "10", QStringLiteral("Other"), "6.8\u00a2/kg");
  // Has the same undotted code as the first Mexican line, so a lookup by code between the two
  // tariffs finds a match.
  us(4, "01012101", "0101.21.01", "", QStringLiteral("Mexican match"), "2.5%");
  us(5, "0101", "0101", "", QStringLiteral("Heading"), "");
  return e;
}

}  // namespace orvek::output::interfaces::fixture
