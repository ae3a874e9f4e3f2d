/*
 * Builds the SQL that lists, filters, orders and positions the catalogue lists, as values that a
 * caller runs. A definition from satCatalogue and a SatView go in; conditionOf turns the
 * restriction into SQL text, bound values and a readable copy, and the statement functions join it
 * with the table and the order. The page and position statements share conditionOf and
 * sortColumnOf, because a counted position is a usable row offset only while both see the same
 * rows in the same order.
 */
#include "quotation/sat_catalogues.h"

#include <QStringList>

#include "data/rules/catalogue_rules.h"

namespace orvek::quotation {

using data::Statement;

namespace {

// The values are positional and must follow the field order of SatCatalogueDef.
SatCatalogueDef makeDef(SatCatalogue c, const char* procedure, const char* title, const char* heading,
                        const char* table, std::vector<SatColumn> columns, const char* searchField) {
  return SatCatalogueDef{c,
                         QString::fromUtf8(procedure),
                         QString::fromUtf8(title),
                         QString::fromUtf8(heading),
                         QString::fromUtf8(table),
                         std::move(columns),
                         QString::fromUtf8(searchField)};
}

SatColumn column(const char* heading, const char* field, bool sorts = true, bool number = false) {
  return SatColumn{QString::fromUtf8(heading), QString::fromUtf8(field), sorts, number};
}

// Terms in `sql` hold placeholders whose values travel in `binds`; `readable` carries the same
// terms with the values written in, for display and not for execution. Each method extends all
// three together, so a placeholder has its value.
struct Condition {
  QStringList sql;
  QStringList readable;
  std::vector<std::pair<QString, QVariant>> binds;

  void equals(const QString& field, const QString& placeholder, const QString& value) {
    sql << field + QStringLiteral(" = ") + placeholder;
    readable << field + QStringLiteral(" = '") + value + QLatin1Char('\'');
    binds.emplace_back(placeholder, value);
  }
  // The text is wrapped untrimmed, so "caja" binds as "%caja%". The dialect supplies the
  // comparison, since ignoring letter case is written differently per backend.
  void contains(const data::SqlForms& forms, const QString& field, const QString& text) {
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    sql << forms.dialect().caseInsensitiveLike(field, QStringLiteral(":buscar"));
    readable << field + QStringLiteral(" LIKE '") + pattern + QLatin1Char('\'');
    binds.emplace_back(QStringLiteral(":buscar"), pattern);
  }
};

// ProductosServicios and ProductosItems read the same table, and TIPOPRODUCTO separates their
// rows: the first maps the kind through divisionType, the second compares it as given and adds the
// division.
Condition conditionOf(const data::SqlForms& forms, const SatCatalogueDef& def, const SatView& view) {
  Condition c;
  if (view.unrestricted) return c;
  const SatFilter& f = view.filter;
  switch (def.catalogue) {
    case SatCatalogue::ProductosServicios:
      c.equals(QStringLiteral("TIPOPRODUCTO"), QStringLiteral(":tipo"), data::rules::divisionType(f.kind));
      break;
    case SatCatalogue::ProductosItems:
      c.equals(QStringLiteral("CODIGODIVISION"), QStringLiteral(":division"), f.division);
      c.equals(QStringLiteral("TIPOPRODUCTO"), QStringLiteral(":tipo"), f.kind);
      break;
    case SatCatalogue::MaterialesPeligrosos:
    case SatCatalogue::Embalajes:
      break;
  }
  // Trimming only decides whether there is a search; a blank text adds no term.
  if (!def.searchField.isEmpty() && !f.search.trimmed().isEmpty())
    c.contains(forms, def.searchField, f.search);
  return c;
}

// Yields nothing for an unrestricted view, so callers can append the result unconditionally.
QString whereClause(const Condition& c) {
  return c.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.sql.join(QStringLiteral(" AND "));
}

// Null means SYSID order, for kBySysId (-1) as well as an index past the columns. The pointer
// refers into `def` and lives no longer than it.
const SatColumn* sortColumnOf(const SatCatalogueDef& def, const SatView& view) {
  if (view.sortColumn < 0 || view.sortColumn >= static_cast<int>(def.columns.size())) return nullptr;
  return &def.columns[static_cast<size_t>(view.sortColumn)];
}

// SYSID comes last to break ties: pages are read by offset, and rows with equal values in no fixed
// order could repeat or go missing between two pages.
QString orderBy(const SatCatalogueDef& def, const SatView& view) {
  const SatColumn* c = sortColumnOf(def, view);
  if (!c) return QStringLiteral(" ORDER BY SYSID");
  // Rows without a value first on every backend, so that a position counts them alike.
  return QStringLiteral(" ORDER BY CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1, SYSID").arg(c->field);
}

}  // namespace

const SatCatalogueDef& satCatalogue(SatCatalogue catalogue) {
  static const std::vector<SatCatalogueDef> defs = {
      makeDef(SatCatalogue::ProductosServicios, "VentProductosServicios", "Productos Servicios",
              "PRODUCTOS Y SERVICIOS", "sProductosServicios",
              {column("Código División", "CODIGODIVISION"),
               column("Descripción", "DESCRIPCIONDIVISION", false), column("Tipo Producto", "TIPOPRODUCTO")},
              "DESCRIPCIONDIVISION"),
      makeDef(SatCatalogue::MaterialesPeligrosos, "VentMaterialesPeligrosos", "Materiales Peligrosos",
              "MATERIALES PELIGROSOS", "sMaterialesPeligrosos",
              {column("Clave", "CLAVE"), column("Descripcion", "DESCRIPCION", false),
               column("Clase div", "CLASE_DIV", false), column("Peligro Secundario", "PELIGRO_SECUNDARIO"),
               column("Cant Limitadas", "CANT_LIMITADAS", true, true)},
              "DESCRIPCION"),
      makeDef(SatCatalogue::Embalajes, "VentEmbalajes", "EMBALAJES", "EMBALAJES", "sEmbalaje",
              {column("Clave", "CLAVE"), column("Descripcion", "DESCRIPCION", false)}, "DESCRIPCION"),
      makeDef(SatCatalogue::ProductosItems, "VentProductosItems", "Producto / Servicios",
              "Catálogo de productos y servicios carta porte", "sProductosServicios",
              {column("Codigo Division", "CODIGODIVISION"), column("Codigo Producto", "CODIGOPRODUCTO"),
               column("Descripcion Producto", "DESCRIPCIONPRODUCTO")},
              ""),
  };
  // The enum value is the index, so the entries above must stand in the order of SatCatalogue. The
  // list is built once, and the returned reference stays valid while the program runs.
  return defs[static_cast<size_t>(catalogue)];
}

QString kindProducto() { return QStringLiteral("Producto"); }
QString kindServicio() { return QStringLiteral("Servicio"); }

QString satFilterText(const SatCatalogueDef& def, const SatView& view) {
  // Default forms are enough here, as they affect only the SQL terms and not the readable ones.
  return conditionOf(data::SqlForms(), def, view).readable.join(QStringLiteral(" AND "));
}

QString satFilterErrorText(const QString& error, const QString& condition) {
  return QStringLiteral("Error en Filtro ") + error + QStringLiteral(" Filtro: ") + condition;
}

Statement satPageStatement(const data::SqlForms& forms, const SatCatalogueDef& def, const SatView& view,
                           int offset, int count) {
  // SYSID leads the fields, which puts the definition's column i at position i + 1 of a row.
  QStringList fields{QStringLiteral("SYSID")};
  for (const SatColumn& c : def.columns) fields << c.field;
  Condition c = conditionOf(forms, def, view);
  const QString rest = fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + forms.table(def.table) +
                       whereClause(c) + orderBy(def, view);
  return Statement{forms.dialect().selectPage(offset, count, rest), std::move(c.binds)};
}

std::optional<Statement> satPositionStatement(const data::SqlForms& forms, const SatCatalogueDef& def,
                                              const SatView& view, const QString& text) {
  Condition c = conditionOf(forms, def, view);
  const SatColumn* sort = sortColumnOf(def, view);
  // SYSID order also compares as a number, so "abc" gives no statement there, while "120" counts
  // the rows below 120.
  if (!sort || sort->number) {
    bool ok = false;
    const long long number = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    const QString field = sort ? sort->field : QStringLiteral("SYSID");
    c.sql << QStringLiteral("(%1 IS NULL OR %1 < :texto)").arg(field);
    c.binds.emplace_back(QStringLiteral(":texto"), number);
  } else {
    // Null rows are counted because orderBy puts them first: with 2 nulls and 5 smaller values the
    // count is 7, the zero-based row of the first match. The parentheses keep the OR inside the
    // AND-joined conditions.
    c.sql << QStringLiteral("(%1 IS NULL OR %1 < :texto)").arg(sort->field);
    c.binds.emplace_back(QStringLiteral(":texto"), text);
  }
  return Statement{QStringLiteral("SELECT COUNT(*) FROM ") + forms.table(def.table) + whereClause(c),
                   std::move(c.binds)};
}

}  // namespace orvek::quotation
