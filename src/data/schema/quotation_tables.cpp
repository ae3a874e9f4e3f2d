// Client companies, their quotation defaults and part numbers, quotations with
// lines and follow-up steps, and the catalogues quotations draw on.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

void declareQuotationTables(Dictionary& d) {
  table(d, "sEmpresas", "CATEMP",
        {txt("CLAVE_EMPRESA", 10), txt("NOMBRE", 250), txt("DIRECCION", 250), txt("CIUDAD", 34),
         txt("ESTADO", 34), txt("PAIS", 34), txt("TELEFONO", 34), txt("CORREO", 150)})
      .key("CATEMP:PK_CLAVEEMP", "CatEmp_PK_ClaveEmp", "Por ClaveEmpresa", {"CLAVE_EMPRESA"}, Primary)
      .key("CATEMP:AKEMPRESA", "CatEmp_AKEmpresa", "PorEmpresa", {"NOMBRE"}, Unique);

  // The TASAIVA rule predates today's 16 %: rows written by SQL hold it anyway.
  table(d, "sConfiguracionCotizador", "SCOT",
        {i32("ID"), txt("CLAVE_EMPRESA", 10), txt("RUTAIMAGEN", 5000), dec("TIPOCAMBIO", 7, 4),
         txt("HONORARIOS", 20), dec("GASTOS", 13, 4), dec("OTROS", 13, 4), txt("TASADTA", 19),
         chr("MONEDA", 20), i32("TASAIVA"), txt("NOTA", 20)})
      .key("SCOT:PKID", "sCOT_PKID", "PorID", {"ID"}, Primary)
      .key("SCOT:AKCLAVE_EMPRESA", "sConCot_AKClave_Empresa", "Por Clave de la empresa", {"CLAVE_EMPRESA"},
           Dup)
      .rule("MONEDA", {"Pesos", "Dolares", "Euros"}, "sCOT:Moneda", "'Pesos','Dolares','Euros'")
      .rule("TASAIVA", {"0", "10", "15"}, "sCOT:TasaIVA", "'0','10','15'");

  table(d, "sNumPartesXEmpresa", "SNU",
        {txt("EMPRESA", 10), txt("NUMPARTE", 50), txt("FRACCION", 10), txt("DESCRIPCION", 9999),
         txt("FOTO", 10000), txt("PAIS", 3)})
      .key("SNU:PKEMPRESANUMPARTE", "SNU_PKEmpresaNumParte", "PorEmpresaNumParte", {"EMPRESA", "NUMPARTE"},
           Primary)
      .key("SNU:AKEMPRESAFRACCION", "SNU_AKEmpresaFraccion", "PorEmpresaFraccion", {"EMPRESA", "FRACCION"},
           Dup);

  // FECHA is a day number.
  table(d, "sCotizaciones", "SCTS",
        {txt("NUMCOTIZACION", 34),
         i32("FECHA"),
         txt("EMPRESA", 10),
         dec("IGIE", 13, 4),
         txt("FRACCION", 10),
         chr("MONEDA", 20),
         dec("TIPOCAMBIO", 13, 4),
         dec("VALORMERCANCIA", 13, 4),
         dec("FLETES", 13, 4),
         dec("INCREMENTABLES", 13, 4),
         dec("TOTALMERCANCIA", 13, 4),
         dec("VALORAPLICARDTA", 13, 4),
         dec("VALORAPLICARIGI", 13, 4),
         u8("APLICARVALORIGI"),
         dec("TASAIMPO", 13, 4),
         dec("ESPECIFICO", 13, 4),
         txt("TLC", 34),
         i32("TASAIVA"),
         txt("TASADTA", 19),
         u8("TASAMANUAL"),
         dec("TASAIEPS", 13, 4),
         dec("IVA", 13, 4),
         withColumn(dec("PREVALIDACIÓN", 13, 4), "PREVALIDACION"),
         dec("DTA", 13, 4),
         dec("OTROS", 13, 4),
         dec("IEPS", 13, 4),
         dec("TOTALIMPO", 13, 4),
         dec("BODEGA", 13, 4),
         dec("FLETESCA", 13, 4),
         dec("OTROSCA", 13, 4),
         dec("TOTALCA", 13, 4),
         txt("HONORARIOS", 20),
         dec("TOTALHONORARIOS", 13, 4),
         dec("SERVICIOSCOMPLEMENTARIOS", 13, 4),
         dec("GASTOS", 13, 4),
         dec("FLETEAA", 13, 4),
         i32("TASAIVAAA"),
         dec("IVAAA", 13, 4),
         dec("CONTRIBUICIONES", 13, 4),
         dec("TOTAL", 13, 4),
         dec("COMERCIALIZADORA", 13, 4),
         dec("CUENTATERCEROS", 13, 4),
         dec("VALIDACION", 13, 4),
         txt("NOTA", 20),
         u8("APLICARCAMBIOCOMERCIAL"),
         dec("TCAMBIOEXTRANJERO", 13, 4),
         txt("OBSERVACIONOTROSEXTRANJERO", 9999),
         u8("ISFRACCIONGENERICA")})
      .key("SCTS:PKNUMCOTIZACION", "sCTS_PKNumCotizacion", "PorNumeroCotizacion", {"-NUMCOTIZACION"}, Primary)
      .key("SCTS:AKEMPRESA", "sCTS_AKEmpresa", "PorEmpresa", {"EMPRESA"}, Dup)
      .rule("MONEDA", {"Pesos", "Dolares", "Euros"}, "general", "'Pesos','Dolares','Euros'");

  table(d, "sCotizacionPartida", "SCOTPART",
        {txt("IDCOTIZACION", 34), i32("PARTIDA"), txt("FRACCION", 10), dec("TASAIMPO", 13, 4),
         dec("ESPECIFICO", 13, 4), txt("TLC", 34), txt("TASADTA", 19), dec("TASAIEPS", 13, 4), i32("TASAIVA"),
         dec("VALORMERCANCIA", 13, 4), dec("VALORADUANAPARTIDA", 15, 4), dec("INCREMENTABLEUNITARIO", 13, 4),
         u8("TASAMANUAL"), txt("OBSERVACIONES", 999)})
      .key("SCOTPART:PK_COTPARTIDA", "Pk_CotPartida", "Por id,partida", {"IDCOTIZACION", "PARTIDA"}, Primary);

  table(d, "sHonorarios", "SHO",
        {txt("CLAVE", 20), chr("TIPO", 20), dec("PORCENTAJE", 7, 2), dec("CANTIDAD", 13, 5)})
      .key("SHO:PKCLAVE", "SHO_PKCLave", "PorClave", {"CLAVE"}, Primary)
      .rule("TIPO", {"Porcentaje", "Fijo"}, "SHO:Tipo", "'Porcentaje','Fijo'");

  table(d, "sNotasCotizacion", "SNO", {txt("CLAVE", 20), txt("NOTA", 15000)})
      .key("SNO:PKCLAVE", "SNO_PKCLave", "PorClave", {"CLAVE"}, Primary);

  table(d, "sConfigSeguimientoCot", "SCS", {i32("ORDEN"), txt("CONCEPTO", 35)})
      .key("SCS:PKORDEN", "SCS_PKOrden", "PorOrden", {"ORDEN"}, Primary);

  table(d, "sSeguimientoXCot", "SSE",
        {txt("COTIZAZCION", 34), i32("ORDEN"), txt("CONCEPTO", 35), u8("LISTO")})
      .key("SSE:PKCOTORDEN", "SSE_PKCotOrden", "PorCotOrden", {"COTIZAZCION", "ORDEN"}, Primary)
      .rule("LISTO", {"0", "1"}, "SSE:Listo", "'0','1'");

  table(d, "sTasasDTA", "STA", {txt("TASADTA", 50), dec("VALORDTA", 21, 6), u8("TASAFIJA")})
      .key("STA:PKSTASASDTA", "LTasasDTA", "STA:PKsTasasDTA", {"TASADTA"}, Primary);

  table(d, "sTipoTasa", "STIPTAS", {i32("CLAVE"), txt("DESCRIPCION", 999)})
      .key("STIPTAS:PKCLAVE", "sTipTas_PKClave", "Por Clave", {"CLAVE"}, Primary);

  relation(d, "sEmpresas", "sNumPartesXEmpresa", "SNU:PKEMPRESANUMPARTE", {{"CLAVE_EMPRESA", "EMPRESA"}});
  relation(d, "sCotizaciones", "sCotizacionPartida", "SCOTPART:PK_COTPARTIDA",
           {{"NUMCOTIZACION", "IDCOTIZACION"}}, RelationCascade, RelationRestrict);
  relation(d, "sCotizaciones", "sSeguimientoXCot", "SSE:PKCOTORDEN", {{"NUMCOTIZACION", "COTIZAZCION"}},
           RelationCascade, RelationRestrict);
}

}  // namespace orvek::data
