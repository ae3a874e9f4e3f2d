#pragma once

// Small databases for the unit converter and the SAT catalogues: the tables
// made from the data dictionary's declarations, with rows that show each
// rule and the second row a dropped condition would let through.

#include <QSqlDatabase>
#include <QString>

#include "data/data_context.h"
#include "data/dictionary.h"
#include "data/sqlite_functions.h"
#include "tariff/tariff_fixture.h"

namespace orvek::quotation::fixture {

using tariff::fixture::insert;
using tariff::fixture::Values;

// sConversiones: Kilogramo has two targets.
inline QString buildConversions(QSqlDatabase db) {
  data::DataContext context(data::orvekDictionary(), db);
  if (QString e = tariff::fixture::createTable(context, QStringLiteral("sConversiones")); !e.isEmpty())
    return e;
  struct Row {
    const char* from;
    const char* to;
    const char* factor;
    int exponent;
  } rows[] = {
      {"Kilogramo", "Libra", "2.2046", 0},
      {"Kilogramo", "Onza", "35.274", 0},
      {"m", "km", "2.5", -3},
      {"g", "mg", "0", 3},
      {"A", "B", "1.0005", 0},
      {"Centigrade", "Fahrenheit", "0", 0},
      {"Big", "Bigger", "9999999.9999", 6},
  };
  int sysId = 0;
  for (const Row& r : rows) {
    const QString e = insert(db, QStringLiteral("sConversiones"),
                             {{"SYSID", ++sysId},
                              {"PARAMETRO1", QString::fromUtf8(r.from)},
                              {"PARAMETRO2", QString::fromUtf8(r.to)},
                              {"CONVERSION", QString::fromLatin1(r.factor)},
                              {"EXPONENTE", r.exponent}});
    if (!e.isEmpty()) return e;
  }
  return {};
}

inline Values productRow(int sysId, const char* division, const char* divisionText, const char* code,
                         const char* codeText, const char* kind) {
  return {{"SYSID", sysId},
          {"CODIGODIVISION", QString::fromUtf8(division)},
          {"DESCRIPCIONDIVISION", QString::fromUtf8(divisionText)},
          {"CODIGOPRODUCTO", QString::fromUtf8(code)},
          {"DESCRIPCIONPRODUCTO", QString::fromUtf8(codeText)},
          {"TIPOPRODUCTO", QString::fromUtf8(kind)}};
}

// `count` products of division 20 (SYSID 1000 on), so that its list takes several pages.
inline QString addManyItems(QSqlDatabase db, int count) {
  db.transaction();
  for (int i = 0; i < count; ++i) {
    const QByteArray code = QByteArray::number(20000000 + i);
    const QByteArray text = "Artículo " + QByteArray::number(100000 + i);
    if (QString e = insert(db, QStringLiteral("sProductosServicios"),
                           productRow(1000 + i, "20", "", code.constData(), text.constData(), "Producto"));
        !e.isEmpty()) {
      db.rollback();
      return e;
    }
  }
  db.commit();
  return {};
}

// Divisions in an order other than their codes' (SYSID 1..4: 12, 10, 13, 11);
// 13 has no items; division 10 has three products and one service item;
// division 20 gets its items from addManyItems.
inline QString buildSatCatalogues(QSqlDatabase db) {
  // lower(), upper() and LIKE fold every letter on SQLite, as the program's connections do.
  data::installSqliteFunctions(db);
  data::DataContext context(data::orvekDictionary(), db);
  for (const char* t : {"sProductosServicios", "sMaterialesPeligrosos", "sEmbalaje"})
    if (QString e = tariff::fixture::createTable(context, QString::fromLatin1(t)); !e.isEmpty()) return e;
  const Values rows[] = {
      productRow(1, "12", "Plumas de Ñandú", "", "", "DivisionProducto"),
      productRow(2, "10", "Animales vivos", "", "", "DivisionProducto"),
      productRow(3, "13", "División sin productos", "", "", "DivisionProducto"),
      productRow(4, "11", "Minerales de O'Brien", "", "", "DivisionProducto"),
      productRow(5, "70", "Servicios de granja", "", "", "DivisionServicio"),
      productRow(6, "71", "Servicios de O'Brien", "", "", "DivisionServicio"),
      productRow(7, "10", "", "10101502", "Perros", "Producto"),
      productRow(8, "10", "", "10101500", "Caballos", "Producto"),
      productRow(9, "10", "", "10101501", "Gatos", "Producto"),
      productRow(10, "10", "", "10101600", "Cuidado de animales", "Servicio"),
      productRow(11, "70", "", "70101500", "Ordeña", "Servicio"),
      productRow(12, "20", "Muchos artículos", "", "", "DivisionProducto"),
  };
  for (const Values& r : rows)
    if (QString e = insert(db, QStringLiteral("sProductosServicios"), r); !e.isEmpty()) return e;
  const Values materials[] = {
      {{"SYSID", 1},
       {"CLAVE", "UN1002"},
       {"DESCRIPCION", "Aire comprimido"},
       {"CLASE_DIV", "2.2"},
       {"PELIGRO_SECUNDARIO", ""},
       {"CANT_LIMITADAS", 120}},
      {{"SYSID", 2},
       {"CLAVE", "UN1001"},
       {"DESCRIPCION", "Acetileno disuelto"},
       {"CLASE_DIV", "2.1"},
       {"PELIGRO_SECUNDARIO", ""},
       {"CANT_LIMITADAS", 0}},
  };
  for (const Values& r : materials)
    if (QString e = insert(db, QStringLiteral("sMaterialesPeligrosos"), r); !e.isEmpty()) return e;
  const Values packaging[] = {
      {{"SYSID", 1}, {"CLAVE", "4A"}, {"DESCRIPCION", "Cajas de acero"}},
      {{"SYSID", 2}, {"CLAVE", "1A1"}, {"DESCRIPCION", "Bidones de acero"}},
      {{"SYSID", 3}, {"CLAVE", "5H1"}, {"DESCRIPCION", "Sacos de tejido"}},
  };
  for (const Values& r : packaging)
    if (QString e = insert(db, QStringLiteral("sEmbalaje"), r); !e.isEmpty()) return e;
  return {};
}

}  // namespace orvek::quotation::fixture
