/*
 * Checks, without a database, the definitions of the SAT catalogues and the SQL and texts derived
 * from them. Each statement is built from a catalogue definition, a view (filter, sort column,
 * unrestricted flag) and the SQL forms of a driver, then compared with the full expected text and
 * its bound values. The last test covers the statement that turns a typed text into a row
 * position, which has to agree with the order the page statements use.
 */
#include "quotation/sat_catalogues.h"

#include <gtest/gtest.h>

using namespace orvek::quotation;
using orvek::data::SqlForms;

namespace {

// The three dialects differ in the expected texts below: SQLite keeps the case of table names,
// PostgreSQL gets them in lower case, and SQL Server gets [dbo].[name] and pages with OFFSET and
// FETCH instead of LIMIT.
const SqlForms kSqlite = SqlForms::forDriver("QSQLITE");
const SqlForms kPostgres = SqlForms::forDriver("QPSQL");
const SqlForms kSqlServer = SqlForms::forDriver("QODBC");

// `sortColumn` counts the columns after SYSID from 0, so 2 is TIPOPRODUCTO for the divisions and
// DESCRIPCIONPRODUCTO for the items. The default orders by SYSID alone.
SatView viewOf(SatFilter filter, int sortColumn = SatView::kBySysId, bool unrestricted = false) {
  SatView v;
  v.filter = std::move(filter);
  v.sortColumn = sortColumn;
  v.unrestricted = unrestricted;
  return v;
}

TEST(SatCatalogues, ListsShowTheirColumnsAndSortableHeadings) {
  struct Case {
    SatCatalogue catalogue;
    const char* procedure;
    const char* title;
    const char* headings;  // after SYSID
    // Headings whose column does not sort, in list order and joined by bars; empty when every
    // column sorts.
    const char* unsorted;
  } cases[] = {
      {SatCatalogue::ProductosServicios, "VentProductosServicios", "Productos Servicios",
       "Código División|Descripción|Tipo Producto", "Descripción"},
      {SatCatalogue::MaterialesPeligrosos, "VentMaterialesPeligrosos", "Materiales Peligrosos",
       "Clave|Descripcion|Clase div|Peligro Secundario|Cant Limitadas", "Descripcion|Clase div"},
      {SatCatalogue::Embalajes, "VentEmbalajes", "EMBALAJES", "Clave|Descripcion", "Descripcion"},
      {SatCatalogue::ProductosItems, "VentProductosItems", "Producto / Servicios",
       "Codigo Division|Codigo Producto|Descripcion Producto", ""},
  };
  for (const Case& c : cases) {
    const SatCatalogueDef& def = satCatalogue(c.catalogue);
    EXPECT_EQ(def.procedure, c.procedure);
    EXPECT_EQ(def.title, QString::fromUtf8(c.title));
    QStringList headings, unsorted;
    for (const SatColumn& column : def.columns) {
      headings << column.heading;
      if (!column.sorts) unsorted << column.heading;
    }
    // Comparing the joined text catches a missing, extra or reordered heading in one check.
    EXPECT_EQ(headings.join('|'), QString::fromUtf8(c.headings)) << c.procedure;
    EXPECT_EQ(unsorted.join('|'), QString::fromUtf8(c.unsorted)) << c.procedure;
  }
  // Index 4 is "Cant Limitadas". The flag matters for positions: a text typed against a number
  // column must be a number.
  EXPECT_TRUE(satCatalogue(SatCatalogue::MaterialesPeligrosos).columns[4].number);
}

TEST(SatCatalogues, PageStatementsBindEveryValue) {
  struct Case {
    const SqlForms* forms;
    SatCatalogue catalogue;
    // The filter holds kind, division and search text. "Producto" becomes "DivisionProducto" for
    // the divisions but stays as it is for the items; a blank search adds no condition; the items
    // ignore the search text; and an unrestricted view drops the whole WHERE.
    SatView view;
    // Counts rows, not pages: 400 with pages of 200 is the third page.
    int offset;
    // The CASE puts NULLs first on each database, whatever its default. SYSID comes last to break
    // ties; without it rows with equal values could move between pages.
    const char* text;
    std::vector<std::pair<const char*, QVariant>> binds;
    // The same restriction written out for the user, with its values in place. It is empty when
    // nothing is restricted.
    const char* condition;
  } cases[] = {
      {&kSqlite,
       SatCatalogue::ProductosServicios,
       viewOf({"Producto", "", ""}),
       0,
       "SELECT SYSID, CODIGODIVISION, DESCRIPCIONDIVISION, TIPOPRODUCTO FROM \"sProductosServicios\" WHERE "
       "TIPOPRODUCTO = :tipo ORDER BY SYSID LIMIT 200 OFFSET 0",
       {{":tipo", "DivisionProducto"}},
       "TIPOPRODUCTO = 'DivisionProducto'"},
      {&kPostgres,
       SatCatalogue::ProductosServicios,
       viewOf({"Servicio", "", "o'brien"}, 2),
       400,
       "SELECT SYSID, CODIGODIVISION, DESCRIPCIONDIVISION, TIPOPRODUCTO FROM \"sproductosservicios\" WHERE "
       "TIPOPRODUCTO = :tipo AND CAST(DESCRIPCIONDIVISION AS text) ILIKE CAST(:buscar AS text) ORDER BY CASE "
       "WHEN TIPOPRODUCTO IS NULL THEN 0 ELSE 1 END, TIPOPRODUCTO, SYSID LIMIT 200 OFFSET 400",
       {{":tipo", "DivisionServicio"}, {":buscar", "%o'brien%"}},
       "TIPOPRODUCTO = 'DivisionServicio' AND DESCRIPCIONDIVISION LIKE '%o'brien%'"},
      {&kSqlServer,
       SatCatalogue::MaterialesPeligrosos,
       viewOf({"", "", "Ñandú"}),
       200,
       "SELECT SYSID, CLAVE, DESCRIPCION, CLASE_DIV, PELIGRO_SECUNDARIO, CANT_LIMITADAS FROM "
       "[dbo].[sMaterialesPeligrosos] WHERE (DESCRIPCION) LIKE (:buscar) ORDER BY SYSID OFFSET 200 ROWS "
       "FETCH "
       "NEXT 200 ROWS ONLY",
       {{":buscar", "%Ñandú%"}},
       "DESCRIPCION LIKE '%Ñandú%'"},
      {&kSqlite,
       SatCatalogue::Embalajes,
       viewOf({"", "", "  "}),
       0,
       "SELECT SYSID, CLAVE, DESCRIPCION FROM \"sEmbalaje\" ORDER BY SYSID LIMIT 200 OFFSET 0",
       {},
       ""},
      {&kSqlite,
       SatCatalogue::ProductosItems,
       viewOf({"Servicio", "7800", "ignored"}, 1),
       0,
       "SELECT SYSID, CODIGODIVISION, CODIGOPRODUCTO, DESCRIPCIONPRODUCTO FROM \"sProductosServicios\" WHERE "
       "CODIGODIVISION = :division AND TIPOPRODUCTO = :tipo ORDER BY CASE WHEN CODIGOPRODUCTO IS NULL THEN 0 "
       "ELSE 1 END, CODIGOPRODUCTO, SYSID LIMIT 200 OFFSET 0",
       {{":division", "7800"}, {":tipo", "Servicio"}},
       "CODIGODIVISION = '7800' AND TIPOPRODUCTO = 'Servicio'"},
      {&kSqlite,
       SatCatalogue::ProductosServicios,
       viewOf({"Producto", "", "caja"}, 0, true),
       0,
       "SELECT SYSID, CODIGODIVISION, DESCRIPCIONDIVISION, TIPOPRODUCTO FROM \"sProductosServicios\" ORDER "
       "BY "
       "CASE WHEN CODIGODIVISION IS NULL THEN 0 ELSE 1 END, CODIGODIVISION, SYSID LIMIT 200 OFFSET 0",
       {},
       ""},
  };
  for (const Case& c : cases) {
    const SatCatalogueDef& def = satCatalogue(c.catalogue);
    const auto s = satPageStatement(*c.forms, def, c.view, c.offset, 200);
    EXPECT_EQ(s.text, QString::fromUtf8(c.text));
    // The loop below looks up the expected names alone, so the sizes must match first or a surplus
    // bind would go unnoticed.
    ASSERT_EQ(s.binds.size(), c.binds.size()) << c.text;
    for (const auto& [name, value] : c.binds) EXPECT_EQ(s.bind(name), value) << name;
    EXPECT_EQ(satFilterText(def, c.view), QString::fromUtf8(c.condition));
  }
  EXPECT_EQ(satFilterErrorText("refused", "CLAVE = 'x'"), "Error en Filtro refused Filtro: CLAVE = 'x'");
}

// The count of rows that sort before the text is the zero-based index of the first row at or after
// it. NULLs are counted too, because the page order puts them first.
TEST(SatCatalogues, PositionsCountTheRowsBeforeTheText) {
  const SatCatalogueDef& items = satCatalogue(SatCatalogue::ProductosItems);
  const auto byText = satPositionStatement(kSqlite, items, viewOf({"Producto", "10", ""}, 2), "Caja");
  ASSERT_TRUE(byText.has_value());
  EXPECT_EQ(
      byText->text,
      "SELECT COUNT(*) FROM \"sProductosServicios\" WHERE CODIGODIVISION = :division AND TIPOPRODUCTO = "
      ":tipo AND (DESCRIPCIONPRODUCTO IS NULL OR DESCRIPCIONPRODUCTO < :texto)");
  EXPECT_EQ(byText->bind(":texto"), QVariant("Caja"));
  EXPECT_EQ(byText->bind(":division"), QVariant("10"));

  // Without a sort column the text is compared with SYSID. " 25 " is trimmed and bound as a
  // number, since as text "100" would sort before "25".
  const auto bySysId = satPositionStatement(kSqlite, items, viewOf({"Producto", "10", ""}), " 25 ");
  ASSERT_TRUE(bySysId.has_value());
  EXPECT_TRUE(bySysId->text.endsWith("AND (SYSID IS NULL OR SYSID < :texto)"));
  EXPECT_EQ(bySysId->bind(":texto"), QVariant(25LL));
  // "Caja" is no number, so there is no position to ask for and no statement.
  EXPECT_FALSE(satPositionStatement(kSqlite, items, viewOf({"Producto", "10", ""}), "Caja").has_value());

  const SatCatalogueDef& materials = satCatalogue(SatCatalogue::MaterialesPeligrosos);
  EXPECT_FALSE(satPositionStatement(kSqlite, materials, viewOf({}, 4), "mucho").has_value());
  EXPECT_EQ(satPositionStatement(kSqlite, materials, viewOf({}, 4), "5")->bind(":texto"), QVariant(5LL));
}

}  // namespace
