#pragma once

// Quotations for the quotation report and window tests, on top of the
// quotation fixture: sInformacionGeneral with two import legends of
// 01012101 (orders 2 and 1) and one export legend, and helpers that add a
// quotation with its lines and follow-up steps.

#include <vector>

#include <QSqlDatabase>
#include <QString>

#include "platform/day_numbers.h"
#include "quotation/quotation_fixture.h"

namespace orvek::quotation::fixture {

inline QString addLegends(QSqlDatabase db) {
  data::DataContext context(data::orvekDictionary(), db);
  if (QString e = tariff::fixture::createTable(context, QStringLiteral("sInformacionGeneral")); !e.isEmpty())
    return e;
  const std::vector<Values> rows = {
      {{"SYSID", 1},
       {"FRACCION", QStringLiteral("01012101")},
       {"TIPOOPERACION", 1},
       {"ORDEN", 2},
       {"LEYENDA", QStringLiteral("Leyenda dos de importacion   ")},
       {"NOTA", QStringLiteral("nota oculta")}},
      {{"SYSID", 2},
       {"FRACCION", QStringLiteral("01012101")},
       {"TIPOOPERACION", 1},
       {"ORDEN", 1},
       {"LEYENDA", QStringLiteral("Leyenda uno de importacion")},
       {"NOTA", QStringLiteral("nota oculta")}},
      {{"SYSID", 3},
       {"FRACCION", QStringLiteral("01012101")},
       {"TIPOOPERACION", 2},
       {"ORDEN", 1},
       {"LEYENDA", QStringLiteral("Leyenda de exportacion")}},
      {{"SYSID", 4},
       {"FRACCION", QStringLiteral("01019999")},
       {"TIPOOPERACION", 1},
       {"ORDEN", 1},
       {"LEYENDA", QStringLiteral("Leyenda de otra fraccion")}},
  };
  for (const Values& v : rows)
    if (QString e = insert(db, QStringLiteral("sInformacionGeneral"), v); !e.isEmpty()) return e;
  return {};
}

// `row` with the values of `over` replacing those of the same field, the others added.
inline Values merged(Values row, const Values& over) {
  for (const auto& [field, value] : over) {
    bool replaced = false;
    for (auto& [f, v] : row)
      if (QByteArray(f) == QByteArray(field)) {
        v = value;
        replaced = true;
      }
    if (!replaced) row.push_back({field, value});
  }
  return row;
}

// A quotation header: the values given over a pesos quotation of 5 March 2024.
inline QString addQuotation(QSqlDatabase db, const QString& number, const QString& empresa,
                            Values values = {}) {
  Values row = {{"NUMCOTIZACION", number},
                {"FECHA", platform::dayNumberFromDate(QDate(2024, 3, 5))},
                {"EMPRESA", empresa},
                {"MONEDA", QStringLiteral("Pesos")},
                {"TIPOCAMBIO", QStringLiteral("1")}};
  return insert(db, QStringLiteral("sCotizaciones"), merged(std::move(row), values));
}

inline QString addLine(QSqlDatabase db, const QString& number, int partida, const char* fraccion,
                       Values values = {}) {
  Values row = {{"IDCOTIZACION", number},
                {"PARTIDA", partida},
                {"FRACCION", QString::fromLatin1(fraccion)},
                {"VALORMERCANCIA", QStringLiteral("1000")},
                {"TASAIMPO", QStringLiteral("10")},
                {"TASAIVA", 16},
                {"TASADTA", QStringLiteral("8 al millar")},
                {"TLC", QStringLiteral("General")}};
  return insert(db, QStringLiteral("sCotizacionPartida"), merged(std::move(row), values));
}

inline QString addStep(QSqlDatabase db, const QString& number, int orden, const char* concepto, int listo) {
  return insert(db, QStringLiteral("sSeguimientoXCot"),
                {{"COTIZAZCION", number},
                 {"ORDEN", orden},
                 {"CONCEPTO", QString::fromUtf8(concepto)},
                 {"LISTO", listo}});
}

}  // namespace orvek::quotation::fixture
