#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "data/statement.h"

// The read-only catalogues of electronic invoices with a transport complement
// (sProductosServicios, sMaterialesPeligrosos, sEmbalaje): what each list
// shows and its statements as values. Every value typed by the user is bound.
namespace orvek::quotation {

enum class SatCatalogue { ProductosServicios, MaterialesPeligrosos, Embalajes, ProductosItems };

// A column of a list after the hidden SYSID.
struct SatColumn {
  QString heading;
  QString field;
  bool sorts = true;    // clicking the heading orders the list by it
  bool number = false;  // right-aligned, compared as a number
};

struct SatCatalogueDef {
  SatCatalogue catalogue;
  QString procedure;
  QString title;
  QString heading;
  QString table;  // dictionary label
  std::vector<SatColumn> columns;
  // Column searched with "Buscar:" (LIKE, letter case ignored); empty: the
  // search positions the list instead of filtering it.
  QString searchField;
};
const SatCatalogueDef& satCatalogue(SatCatalogue catalogue);

// "Producto" and "Servicio", the kinds of the product and service catalogue.
QString kindProducto();
QString kindServicio();

// What restricts a list.
struct SatFilter {
  QString kind;      // ProductosServicios: division rows of the kind; ProductosItems: item rows of the kind
  QString division;  // ProductosItems: CODIGODIVISION
  QString search;    // the "Buscar:" text of a filtering list; blank = none
};

// What a list shows: its restriction (none when `unrestricted`: the whole
// table, after the backend refused the restriction) and its order.
struct SatView {
  static constexpr int kBySysId = -1;
  SatFilter filter;
  bool unrestricted = false;
  int sortColumn = kBySysId;  // index into the definition's columns
};

// The condition of a view as the user reads it, with the values in it
// ("TIPOPRODUCTO = 'DivisionProducto' AND DESCRIPCIONDIVISION LIKE '%caja%'");
// empty when the view has none.
QString satFilterText(const SatCatalogueDef& def, const SatView& view);

// The message for a restriction the backend refused: "Error en Filtro " +
// error + " Filtro: " + condition.
QString satFilterErrorText(const QString& error, const QString& condition);

// SYSID and the definition's columns, rows `offset` to `offset + count - 1` of
// the view in its order: the chosen column (rows without a value first), then SYSID.
data::Statement satPageStatement(const data::SqlForms& forms, const SatCatalogueDef& def, const SatView& view,
                                 int offset, int count);
// How many rows of the view come before `text` in its order: the position of
// the first row at or after it. nullopt when the list is ordered by a number
// and `text` is not one.
std::optional<data::Statement> satPositionStatement(const data::SqlForms& forms, const SatCatalogueDef& def,
                                                    const SatView& view, const QString& text);

}  // namespace orvek::quotation
