// Client companies, their quotation defaults and part numbers, quotations with
// lines and follow-up steps, and the catalogues quotations draw on.
#include "data/schema/quotation_fields.h"
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;
using namespace fields;

// Fills the quotation part of the dictionary passed in as d, the only state it changes. Each
// table() call adds one definition and returns a builder, and the chained key() and rule() calls
// append to that definition. Fields come from constants, but keys, rules and relations repeat
// their labels as plain strings, so a renamed label has to change in each of those places. The
// relations come last and refer to tables and child keys by label. For relations, the order of the
// calls is also the order in which they are applied.
void declareQuotationTables(Dictionary& d) {
  // Primary is 2 | Unique, so key() marks PK_CLAVEEMP as both primary and unique, while the plain
  // Unique of AKEMPRESA leaves it a secondary key that still refuses two companies with the same
  // NOMBRE. CLAVE_EMPRESA has 10 characters, the size of the company fields in the next three
  // tables; widen them together.
  table(d, "sEmpresas", "CATEMP",
        {txt(Empresas::CLAVE_EMPRESA, 10), txt(Empresas::NOMBRE, 250), txt(Empresas::DIRECCION, 250),
         txt(Empresas::CIUDAD, 34), txt(Empresas::ESTADO, 34), txt(Empresas::PAIS, 34),
         txt(Empresas::TELEFONO, 34), txt(Empresas::CORREO, 150)})
      .key("CATEMP:PK_CLAVEEMP", "CatEmp_PK_ClaveEmp", "Por ClaveEmpresa", {"CLAVE_EMPRESA"}, Primary)
      .key("CATEMP:AKEMPRESA", "CatEmp_AKEmpresa", "PorEmpresa", {"NOMBRE"}, Unique);

  // The TASAIVA rule predates today's 16 %: rows written by SQL hold it anyway.
  table(d, "sConfiguracionCotizador", "SCOT",
        {i32(ConfiguracionCotizador::ID), txt(ConfiguracionCotizador::CLAVE_EMPRESA, 10),
         txt(ConfiguracionCotizador::RUTAIMAGEN, 5000), dec(ConfiguracionCotizador::TIPOCAMBIO, 7, 4),
         txt(ConfiguracionCotizador::HONORARIOS, 20), dec(ConfiguracionCotizador::GASTOS, 13, 4),
         dec(ConfiguracionCotizador::OTROS, 13, 4), txt(ConfiguracionCotizador::TASADTA, 19),
         chr(ConfiguracionCotizador::MONEDA, 20), i32(ConfiguracionCotizador::TASAIVA),
         txt(ConfiguracionCotizador::NOTA, 20)})
      .key("SCOT:PKID", "sCOT_PKID", "PorID", {"ID"}, Primary)
      .key("SCOT:AKCLAVE_EMPRESA", "sConCot_AKClave_Empresa", "Por Clave de la empresa", {"CLAVE_EMPRESA"},
           Dup)
      .rule("MONEDA", {"Pesos", "Dolares", "Euros"}, "sCOT:Moneda", "'Pesos','Dolares','Euros'")
      .rule("TASAIVA", {"0", "10", "15"}, "sCOT:TasaIVA", "'0','10','15'");

  // A part number is unique only within its company: ("A1", "P-7"), ("A1", "P-8") and ("B2",
  // "P-7") can coexist, but a second ("A1", "P-7") cannot. EMPRESA comes first in the key because
  // the relation from sEmpresas supplies that component alone. The second key allows duplicates,
  // since several parts of a company may share one FRACCION.
  table(d, "sNumPartesXEmpresa", "SNU",
        {txt(NumPartesXEmpresa::EMPRESA, 10), txt(NumPartesXEmpresa::NUMPARTE, 50),
         txt(NumPartesXEmpresa::FRACCION, 10), txt(NumPartesXEmpresa::DESCRIPCION, 9999),
         txt(NumPartesXEmpresa::FOTO, 10000), txt(NumPartesXEmpresa::PAIS, 3)})
      .key("SNU:PKEMPRESANUMPARTE", "SNU_PKEmpresaNumParte", "PorEmpresaNumParte", {"EMPRESA", "NUMPARTE"},
           Primary)
      .key("SNU:AKEMPRESAFRACCION", "SNU_AKEmpresaFraccion", "PorEmpresaFraccion", {"EMPRESA", "FRACCION"},
           Dup);

  // FECHA is a day number.
  table(d, "sCotizaciones", "SCTS",
        {txt(Cotizaciones::NUMCOTIZACION, 34),
         i32(Cotizaciones::FECHA),
         txt(Cotizaciones::EMPRESA, 10),
         dec(Cotizaciones::IGIE, 13, 4),
         txt(Cotizaciones::FRACCION, 10),
         chr(Cotizaciones::MONEDA, 20),
         dec(Cotizaciones::TIPOCAMBIO, 13, 4),
         dec(Cotizaciones::VALORMERCANCIA, 13, 4),
         dec(Cotizaciones::FLETES, 13, 4),
         dec(Cotizaciones::INCREMENTABLES, 13, 4),
         dec(Cotizaciones::TOTALMERCANCIA, 13, 4),
         dec(Cotizaciones::VALORAPLICARDTA, 13, 4),
         dec(Cotizaciones::VALORAPLICARIGI, 13, 4),
         u8(Cotizaciones::APLICARVALORIGI),
         dec(Cotizaciones::TASAIMPO, 13, 4),
         dec(Cotizaciones::ESPECIFICO, 13, 4),
         txt(Cotizaciones::TLC, 34),
         i32(Cotizaciones::TASAIVA),
         txt(Cotizaciones::TASADTA, 19),
         u8(Cotizaciones::TASAMANUAL),
         dec(Cotizaciones::TASAIEPS, 13, 4),
         dec(Cotizaciones::IVA, 13, 4),
         withColumn(dec(Cotizaciones::PREVALIDACION, 13, 4), "PREVALIDACION"),
         dec(Cotizaciones::DTA, 13, 4),
         dec(Cotizaciones::OTROS, 13, 4),
         dec(Cotizaciones::IEPS, 13, 4),
         dec(Cotizaciones::TOTALIMPO, 13, 4),
         dec(Cotizaciones::BODEGA, 13, 4),
         dec(Cotizaciones::FLETESCA, 13, 4),
         dec(Cotizaciones::OTROSCA, 13, 4),
         dec(Cotizaciones::TOTALCA, 13, 4),
         txt(Cotizaciones::HONORARIOS, 20),
         dec(Cotizaciones::TOTALHONORARIOS, 13, 4),
         dec(Cotizaciones::SERVICIOSCOMPLEMENTARIOS, 13, 4),
         dec(Cotizaciones::GASTOS, 13, 4),
         dec(Cotizaciones::FLETEAA, 13, 4),
         i32(Cotizaciones::TASAIVAAA),
         dec(Cotizaciones::IVAAA, 13, 4),
         dec(Cotizaciones::CONTRIBUICIONES, 13, 4),
         dec(Cotizaciones::TOTAL, 13, 4),
         dec(Cotizaciones::COMERCIALIZADORA, 13, 4),
         dec(Cotizaciones::CUENTATERCEROS, 13, 4),
         dec(Cotizaciones::VALIDACION, 13, 4),
         txt(Cotizaciones::NOTA, 20),
         u8(Cotizaciones::APLICARCAMBIOCOMERCIAL),
         dec(Cotizaciones::TCAMBIOEXTRANJERO, 13, 4),
         txt(Cotizaciones::OBSERVACIONOTROSEXTRANJERO, 9999),
         u8(Cotizaciones::ISFRACCIONGENERICA)})
      .key("SCTS:PKNUMCOTIZACION", "sCTS_PKNumCotizacion", "PorNumeroCotizacion", {"-NUMCOTIZACION"}, Primary)
      .key("SCTS:AKEMPRESA", "sCTS_AKEmpresa", "PorEmpresa", {"EMPRESA"}, Dup)
      .rule("MONEDA", {"Pesos", "Dolares", "Euros"}, "general", "'Pesos','Dolares','Euros'");

  table(d, "sCotizacionPartida", "SCOTPART",
        {txt(CotizacionPartida::IDCOTIZACION, 34), i32(CotizacionPartida::PARTIDA),
         txt(CotizacionPartida::FRACCION, 10), dec(CotizacionPartida::TASAIMPO, 13, 4),
         dec(CotizacionPartida::ESPECIFICO, 13, 4), txt(CotizacionPartida::TLC, 34),
         txt(CotizacionPartida::TASADTA, 19), dec(CotizacionPartida::TASAIEPS, 13, 4),
         i32(CotizacionPartida::TASAIVA), dec(CotizacionPartida::VALORMERCANCIA, 13, 4),
         dec(CotizacionPartida::VALORADUANAPARTIDA, 15, 4),
         dec(CotizacionPartida::INCREMENTABLEUNITARIO, 13, 4), u8(CotizacionPartida::TASAMANUAL),
         txt(CotizacionPartida::OBSERVACIONES, 999)})
      .key("SCOTPART:PK_COTPARTIDA", "Pk_CotPartida", "Por id,partida", {"IDCOTIZACION", "PARTIDA"}, Primary);

  // TIPO stores the words themselves, not a number. The last argument of the rule is only the text
  // shown in the message, so a further kind has to be added both to the allowed list and to that
  // text.
  table(d, "sHonorarios", "SHO",
        {txt(Honorarios::CLAVE, 20), chr(Honorarios::TIPO, 20), dec(Honorarios::PORCENTAJE, 7, 2),
         dec(Honorarios::CANTIDAD, 13, 5)})
      .key("SHO:PKCLAVE", "SHO_PKCLave", "PorClave", {"CLAVE"}, Primary)
      .rule("TIPO", {"Porcentaje", "Fijo"}, "SHO:Tipo", "'Porcentaje','Fijo'");

  // The label NOTA also occurs in sCotizaciones and sConfiguracionCotizador, but with 20
  // characters, the size of CLAVE here and not of this 15000-character text.
  table(d, "sNotasCotizacion", "SNO", {txt(NotasCotizacion::CLAVE, 20), txt(NotasCotizacion::NOTA, 15000)})
      .key("SNO:PKCLAVE", "SNO_PKCLave", "PorClave", {"CLAVE"}, Primary);

  // ORDEN is the whole primary key, so two steps cannot share a position; inserting one between 2
  // and 3 means renumbering the later steps first.
  table(d, "sConfigSeguimientoCot", "SCS",
        {i32(ConfigSeguimientoCot::ORDEN), txt(ConfigSeguimientoCot::CONCEPTO, 35)})
      .key("SCS:PKORDEN", "SCS_PKOrden", "PorOrden", {"ORDEN"}, Primary);

  // Each quotation has at most one row per ORDEN. COTIZAZCION is spelled this way in the field,
  // the key and the relation, and the three must stay identical. LISTO is a number, yet its rule
  // lists the allowed values as the strings "0" and "1".
  table(d, "sSeguimientoXCot", "SSE",
        {txt(SeguimientoXCot::COTIZAZCION, 34), i32(SeguimientoXCot::ORDEN),
         txt(SeguimientoXCot::CONCEPTO, 35), u8(SeguimientoXCot::LISTO)})
      .key("SSE:PKCOTORDEN", "SSE_PKCotOrden", "PorCotOrden", {"COTIZAZCION", "ORDEN"}, Primary)
      .rule("LISTO", {"0", "1"}, "SSE:Listo", "'0','1'");

  // VALORDTA keeps six decimal places, whereas the amounts in sCotizaciones keep four: a value
  // such as 0.008125 fits here but not there without rounding.
  table(d, "sTasasDTA", "STA",
        {txt(TasasDTA::TASADTA, 50), dec(TasasDTA::VALORDTA, 21, 6), u8(TasasDTA::TASAFIJA)})
      .key("STA:PKSTASASDTA", "LTasasDTA", "STA:PKsTasasDTA", {"TASADTA"}, Primary);

  table(d, "sTipoTasa", "STIPTAS", {i32(TipoTasa::CLAVE), txt(TipoTasa::DESCRIPCION, 999)})
      .key("STIPTAS:PKCLAVE", "sTipTas_PKClave", "Por Clave", {"CLAVE"}, Primary);

  // No modes are passed, so update and delete both default to restrict: a company that still has
  // part numbers can be neither deleted nor given another CLAVE_EMPRESA.
  relation(d, "sEmpresas", "sNumPartesXEmpresa", "SNU:PKEMPRESANUMPARTE", {{"CLAVE_EMPRESA", "EMPRESA"}});
  // The first mode is for updates, the second for deletes. Renumbering quotation "100" to "101"
  // carries its line ("100", 1) along as ("101", 1), while deleting "100" is refused as long as it
  // has lines. The primary key of the parent is declared with "-NUMCOTIZACION", but the minus only
  // tells key() to sort descending; links take the bare label.
  relation(d, "sCotizaciones", "sCotizacionPartida", "SCOTPART:PK_COTPARTIDA",
           {{"NUMCOTIZACION", "IDCOTIZACION"}}, RelationCascade, RelationRestrict);
  // The follow-up steps behave like the lines. Because this relation is registered second, a
  // quotation with both lines and steps meets the restriction on its lines first.
  relation(d, "sCotizaciones", "sSeguimientoXCot", "SSE:PKCOTORDEN", {{"NUMCOTIZACION", "COTIZAZCION"}},
           RelationCascade, RelationRestrict);
}

}  // namespace orvek::data
