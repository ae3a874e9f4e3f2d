/*
 * Creates the tables from the dictionary's definitions and then inserts a fixed set of rows, using
 * the helpers of the tariff fixture. build() returns an empty string on success and otherwise the
 * first error text, at which it stops. Tests compare against these exact values and row counts, so
 * a changed or added row can break expectations elsewhere.
 */
#pragma once

// A small quotation database: the quotation tables and catalogues, the DTA
// rates and fees of the computation's examples, two companies with defaults
// and the tariff line 01012101 with its IEPS and treaty rates (01012999
// without IEPS, 01013001 at 15 % with a specific duty of 2.5 and IEPS 8).

#include <QSqlDatabase>
#include <QString>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "tariff/tariff_fixture.h"

namespace orvek::quotation::fixture {

using tariff::fixture::insert;
using tariff::fixture::Values;

// Built on the first call and shared by later ones. A table has to be listed here before build()
// can insert rows into it.
inline const QStringList& quotationTables() {
  static const QStringList t = {"sEmpresas",
                                "sConfiguracionCotizador",
                                "sCotizaciones",
                                "sCotizacionPartida",
                                "sSeguimientoXCot",
                                "sConfigSeguimientoCot",
                                "sHonorarios",
                                "sNotasCotizacion",
                                "sTasasDTA",
                                "sConfiguracion",
                                "sFracciones",
                                "sIEPS",
                                "sTLCS"};
  return t;
}

// QSqlDatabase is a handle, so the copy passed in works on the caller's connection.
inline QString build(QSqlDatabase db) {
  data::DataContext context(data::orvekDictionary(), db);
  for (const QString& t : quotationTables())
    if (QString e = tariff::fixture::createTable(context, t); !e.isEmpty()) return e;
  // Builds a tariff line from the tariff fixture's row, setting the import rate twice, as text and
  // as a number. The two have to agree by hand: "10%*" goes with "10".
  auto line = [](int sysId, const char* code, const char* txt, const char* num, const char* mixta) {
    Values v = tariff::fixture::fraccion(sysId, code, code, "", "Linea de prueba", 5);
    // The text rate is replaced in place, while the two columns below are appended. The binding is
    // by reference, so the assignment changes v itself.
    for (auto& [k, value] : v)
      if (QByteArray(k) == "ADVIMPOTXT") value = QString::fromLatin1(txt);
    v.push_back({"ADVIMPONUM", QString::fromLatin1(num)});
    v.push_back({"TASAMIXTA", QString::fromLatin1(mixta)});
    return v;
  };
  // Decimals are given as text so that 0.00176 or 17.1234 does not pass through a double. "8 al
  // millar" is 8 / 1000 = 0.008 with TASAFIJA 0, while the 408 of "Cuota Fija" is an amount and
  // has TASAFIJA 1. MEDIO comes before FIJO and GENERAL before CORTA, out of key order, which lets
  // the picker tests see the sorting. FIJO also carries a percentage of 3 that its type does not
  // use. ACME has a row of defaults and BETA has none.
  const std::vector<std::pair<const char*, Values>> rows = {
      {"sEmpresas", {{"CLAVE_EMPRESA", QStringLiteral("ACME")}, {"NOMBRE", QStringLiteral("Acme SA")}}},
      {"sEmpresas", {{"CLAVE_EMPRESA", QStringLiteral("BETA")}, {"NOMBRE", QStringLiteral("Beta SA")}}},
      {"sConfiguracionCotizador",
       {{"ID", 1},
        {"CLAVE_EMPRESA", QStringLiteral("ACME")},
        {"TIPOCAMBIO", QStringLiteral("17.1234")},
        {"HONORARIOS", QStringLiteral("MEDIO")},
        {"GASTOS", QStringLiteral("99")},
        {"OTROS", QStringLiteral("12.5")},
        {"TASADTA", QStringLiteral("8 al millar")},
        {"MONEDA", QStringLiteral("Euros")},
        {"TASAIVA", 16},
        {"NOTA", QStringLiteral("GENERAL")},
        {"RUTAIMAGEN", QStringLiteral("logo.png")}}},
      {"sTasasDTA",
       {{"TASADTA", QStringLiteral("8 al millar")}, {"VALORDTA", QStringLiteral("0.008")}, {"TASAFIJA", 0}}},
      {"sTasasDTA",
       {{"TASADTA", QStringLiteral("1.76 al millar")},
        {"VALORDTA", QStringLiteral("0.00176")},
        {"TASAFIJA", 0}}},
      {"sTasasDTA",
       {{"TASADTA", QStringLiteral("Cuota Fija")}, {"VALORDTA", QStringLiteral("408")}, {"TASAFIJA", 1}}},
      {"sHonorarios",
       {{"CLAVE", QStringLiteral("MEDIO")},
        {"TIPO", QStringLiteral("Porcentaje")},
        {"PORCENTAJE", QStringLiteral("0.5")},
        {"CANTIDAD", QStringLiteral("0")}}},
      {"sHonorarios",
       {{"CLAVE", QStringLiteral("FIJO")},
        {"TIPO", QStringLiteral("Fijo")},
        {"PORCENTAJE", QStringLiteral("3")},
        {"CANTIDAD", QStringLiteral("1.0005")}}},
      {"sNotasCotizacion",
       {{"CLAVE", QStringLiteral("GENERAL")}, {"NOTA", QStringLiteral("Precios sin IVA.")}}},
      {"sNotasCotizacion",
       {{"CLAVE", QStringLiteral("CORTA")}, {"NOTA", QStringLiteral("Vigencia 15 días.")}}},
      {"sConfigSeguimientoCot", {{"ORDEN", 1}, {"CONCEPTO", QStringLiteral("Solicitud recibida")}}},
      {"sConfigSeguimientoCot", {{"ORDEN", 2}, {"CONCEPTO", QStringLiteral("Cotización enviada")}}},
      {"sConfiguracion", {{"SYSID", 1}, {"COTPREVALIDACION", QStringLiteral("290")}}},
      {"sFracciones", line(1, "01012101", "10%*", "10", "0.5")},
      {"sFracciones", line(2, "01012999", "15", "15", "0")},
      {"sFracciones", line(3, "01013001", "15", "15", "2.5")},
      {"sIEPS",
       {{"CONSECUTIVO", 1},
        {"FRACCION_SIN_PUNTO", QStringLiteral("01012101")},
        {"TASA", QStringLiteral("8")}}},
      {"sIEPS",
       {{"CONSECUTIVO", 2},
        {"FRACCION_SIN_PUNTO", QStringLiteral("01013001")},
        {"TASA", QStringLiteral("8")}}},
      {"sTLCS",
       {{"SYSID", 1},
        {"FRACCION", QStringLiteral("01012101")},
        {"PAIS", QStringLiteral("USA")},
        {"TASATXT", QStringLiteral("Ex.")}}},
      {"sTLCS",
       {{"SYSID", 2},
        {"FRACCION", QStringLiteral("01012101")},
        {"PAIS", QStringLiteral("JPN")},
        {"TASATXT", QStringLiteral("3.5")}}},
  };
  // Runs after every table exists. The first insert that fails ends the build, and its error text
  // goes to the caller.
  for (const auto& [table, values] : rows)
    if (QString e = insert(db, QString::fromLatin1(table), values); !e.isEmpty()) return e;
  return {};
}

}  // namespace orvek::quotation::fixture
