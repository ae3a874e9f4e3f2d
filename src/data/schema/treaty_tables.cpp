// What trade agreements and promotion programmes grant to a tariff line:
// treaty preferences and their grounds, ALADI, PROSEC, IMMEX, trading-company
// rates and IEPS entries. Written only by data updates.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"
#include "data/schema/treaty_fields.h"

namespace orvek::data {

using namespace schema;
using namespace fields;

// Declares in d the tables that attach preferences, programmes and special rates to a tariff line,
// then links treaty rows to their grounds and to countries. The relations from sFracciones to
// several of these tables are declared with the tariff group and name keys defined here, such as
// STLC:AKFRACCIONORDEN and SIE:AKFRACCIONSINPUNTO, so those labels cannot be renamed in this
// function alone. Most tables carry their own SYSID; where it ends a key that starts with
// FRACCION, it tells apart rows of the same line.
void declareTreatyTables(Dictionary& d) {
  // A line has at most one row per country, and NICO is not part of that key, so two rows cannot
  // differ in NICO alone. ORDEN must also be unique within the line: with ("12345678", "USA", 1)
  // present, ("12345678", "CAN", 1) is refused. Swapping the order of two countries therefore
  // needs a temporary third value.
  table(d, "sTLCS", "STLC",
        {i32(TLCS::SYSID), txt(TLCS::FRACCION, 10), txt(TLCS::PAIS, 3), i32(TLCS::ORDEN),
         txt(TLCS::TASATXT, 44), i32(TLCS::TIPOTASA), dec(TLCS::TASA1NUM, 7, 2), dec(TLCS::FACTOR1, 13, 8),
         dec(TLCS::TASA2NUM, 7, 2), dec(TLCS::FACTOR2, 13, 8), chr(TLCS::DOF, 8), txt(TLCS::NOTAS, 999),
         txt(TLCS::NICO, 2)})
      .key("STLC:PKFRACCIONPAIS", "sTlc_PKFraccionPais", "Por Fraccion/Pais", {"FRACCION", "PAIS"}, Primary)
      .key("STLC:AKFRACCIONORDEN", "sTlc_AKFraccionOrden", "Por Fraccion/Orden", {"FRACCION", "ORDEN"},
           Unique)
      .key("STLC:AKSYSID", "sTlc_AKSysID", "Por SysID", {"SYSID"}, Unique)
      .key("STLC:FKPAIS", "sTlc_FKPais", "Por Pais", {"PAIS"}, Dup);

  // Several rows of grounds can belong to one line and country. SYSID closes the second key to
  // separate them, and the relation from sTLCS matches only the first two components.
  table(d, "sFundamentosTLC", "SFUN",
        {i32("SYSID"), txt("FRACCION", 8), txt("PAIS", 3), txt("TASATXT", 19), i32("TIPOTASA"),
         dec("TASA1NUM", 7, 2), dec("TASA2NUM", 7, 2), txt("FUNDAMENTO1", 9999), txt("FUNDAMENTO2", 9999),
         txt("PERIODO", 299), txt("MODALIDAD", 999), chr("DOF", 8), txt("NOTAS", 20), txt("NICO", 2)})
      .key("SFUN:PKSYSID", "sFun_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SFUN:AKFRACCIONPAISSYSID", "sFun_AKFraccionPais", "Por Fraccion/Pais/SysID",
           {"FRACCION", "PAIS", "SYSID"}, Dup);

  // The unique key ends in SYSID, which is already unique by itself, so it does not prevent
  // several rows for the same line, agreement and country. It serves to read them in that order.
  table(d, "sAladi2", "SALA",
        {i32("SYSID"), txt("FRACCION", 10), txt("ACUERDO", 49), txt("PAIS", 3), txt("TASATXT", 19),
         dec("TASANUM", 7, 2), txt("TASACALCULADA", 19), i32("TIPOTASA"), chr("DOF", 8), txt("NOTAS", 499),
         txt("OBSERVACIONES", 9999), txt("NICO", 2)})
      .key("SALA:PKSYSID", "sAla_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SALA:AKFRACCACUEPAISSYSID", "sAla_AKFraccAcuePaisSysID", "Por Fraccion/Acuerdo/Pais/SysID",
           {"FRACCION", "ACUERDO", "PAIS", "SYSID"}, Unique)
      .key("SALA:FKPAIS", "sAla_Pais", "Por Pais", {"PAIS"}, Dup);

  // One document row per agreement. ACUERDO has 49 characters, as in sAladi2, but no relation here
  // connects the two tables, so changing the text in one leaves the other as it was.
  table(d, "sDocAladi", "SDOCALA",
        {i32("SYSID"), txt("ACUERDO", 49), txt("ARCHIVO", 999), i32("WEB_DOCUMENTO_ID")})
      .key("SDOCALA:PKSYSID", "sDocAla_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SDOCALA:AKACUERDO", "sDocAla_AKAcuerdo", "Por Acuerdo", {"ACUERDO"}, Unique);

  // The same line may appear under both articles and in several sectors, but each combination only
  // once. The rule compares the exact texts "4to" and "5to". AKFRACCIONART leaves out the sector
  // and so finds all sectors of a line under one article.
  table(d, "sProsec", "SPROC",
        {i32("SYSID"), txt("FRACCION", 10), txt("ARTICULO", 3), txt("SECTOR", 6), txt("TASATXT", 19),
         dec("TASANUM", 7, 2), i32("TIPOTASA"), chr("DOF", 8), txt("OBSERVACION", 9999), txt("NICO", 2)})
      .key("SPROC:PKFRACCIONARTSECTOR", "sProc_PKFraccionArtSector", "Por Fraccion/Articulo/Sector",
           {"FRACCION", "ARTICULO", "SECTOR"}, Primary)
      .key("SPROC:AKSYSID", "sProc_AKSysID", "Por SysID", {"SYSID"}, Unique)
      .key("SPROC:AKFRACCIONART", "AK_FraccionArt", "Por Fraccion-Sector", {"FRACCION", "ARTICULO"}, Dup)
      .rule("ARTICULO", {"4to", "5to"}, "5to; 4to", "'4to','5to'");

  // Two documents may share a FECHA, because SYSID completes that key, but not a NOTA, which is
  // unique on its own.
  table(d, "sDocProsec", "SDOCPROS",
        {i32("SYSID"), i32("FECHA"), txt("NOTA", 899), txt("ARCHIVO", 999), i32("WEB_DOCUMENTO_ID")})
      .key("SDOCPROS:PKSYSID", "sDocPros_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SDOCPROS:AKFECHASYSID", "sDocPros_AKFechaSysID", "Por Fecha/SysID", {"FECHA", "SYSID"}, Unique)
      .key("SDOCPROS:AKNOTA", "sDocPros_AKNota", "PorNota", {"NOTA"}, Unique);

  // CLAVE has the same size as SECTOR in sProsec, 6 characters; change both together. Descriptions
  // may repeat, so only CLAVE identifies a sector.
  table(d, "wSectores", "SEC", {txt("CLAVE", 6), chr("DESCRIPCION", 150)})
      .key("SEC:PKCLAVE", "SEC_PKClave", "PorClave", {"CLAVE"}, Primary)
      .key("SEC:AKDESCRIPCION", "SEC_AKDescripcion", "PorDecripcion", {"DESCRIPCION"}, Dup);

  table(
      d, "sREIT", "SREIT",
      {i32("SYSID"), txt("FRACCION", 10), txt("ARTICULO", 50), txt("FUNDAMENTO", 1500), txt("ACUERDO", 500),
       chr("PERMISO", 2), chr("DOF", 8), txt("DOCUMENTO", 200), i16("TEMPORALIDAD"),
       i16("TEMPORALIDADSERVICIO"), i16("TEMPORALIDADCERTIFICADA"), i32("WEB_DOCUMENTO_ID"), txt("NICO", 2)})
      .key("SREIT:PKSYSID", "sReit_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SREIT:AKFRACCIONSYSID", "sReit_AKFraccionSysID", "Por Fraccion/SysID", {"FRACCION", "SYSID"},
           Unique);

  // Not a field-for-field copy of sREIT: it has ANEXO instead of ARTICULO, three DOF fields, no
  // NICO or WEB_DOCUMENTO_ID, and other names for two of the periods. Several texts are also
  // shorter, FRACCION for example 8 characters against 10. Code that moves rows here has to map
  // fields by name and check lengths.
  table(d, "sHistoricoReit", "SHISTREIT",
        {i32("SYSID"), txt("FRACCION", 8), txt("ANEXO", 49), txt("FUNDAMENTO", 1499), txt("ACUERDO", 499),
         chr("DOF", 8), chr("DOF2", 8), chr("DOF3", 8), chr("PERMISO", 2), txt("DOCUMENTO", 199),
         i16("TEMPORALIDAD"), i16("TEMPORALIDADSERVICIOS"), i16("TEMPORALIDADEMPRESACERTIFICADA")})
      .key("SHISTREIT:PKSYSID", "sHistoricoReit_PKSysID", "por Sysid", {"SYSID"}, Primary)
      .key("SHISTREIT:AKFRACCIONSYSID", "sHistoricoReit_AKFraccionSysID", "por Fraccion/Sysid",
           {"FRACCION", "SYSID"}, Unique);

  // ARTICULO is in the key, yet its rule admits the single value 5. INCISO is not in any key, so
  // rows of one line that differ only in INCISO share the same FRACCION and ARTICULO entry.
  table(d, "sComercializadora", "SCOMER",
        {i32("SYSID"), txt("FRACCION", 10), i32("ARTICULO"), txt("INCISO", 3), dec("TASA", 9, 4),
         dec("TASAFF", 9, 4), txt("VIGENCIA", 8), txt("DOF", 8), i32("WEB_DOCUMENTO_ID"),
         i32("WEB_DOCUMENTO_ID_PRO"), txt("NICO", 2)})
      .key("SCOMER:PKSYSID", "sComer_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SCOMER:AKFRACCIONSYSID", "sComer_AKFraccionSysID", "Por Fraccion/SysID", {"FRACCION", "SYSID"},
           Unique)
      .key("SCOMER:AKFRACCIONARTICULO", "sComer_AKFraccionArticulo", "Por Fraccion/Articulo con inciso",
           {"FRACCION", "ARTICULO"}, Dup)
      .rule("ARTICULO", {"5"}, "Articulo", "'5.- RF & FF'");

  // Two key labels differ by a few letters: AKFRACCIONSINPUNTO continues with CONSECUTIVO, which
  // fixes the order of the entries of a line, while AKFRACCSINPUNTO has the line alone. The
  // relation from sFracciones names the first.
  table(d, "sIEPS", "SIE",
        {i32(IEPS::CONSECUTIVO), txt(IEPS::FRACCION_SIN_PUNTO, 10), txt(IEPS::FRACCION_CON_PUNTO, 10),
         chr(IEPS::FUNDAMENTO, 1000), chr(IEPS::CONDICION, 5000), dec(IEPS::TASA, 7, 2),
         dec(IEPS::TASAESPECIFICO, 9, 3), txt(IEPS::NICO, 2)})
      .key("SIE:PKCONSECUTIVO", "SIE_PKConsecutivo", "PorConsecutivo", {"CONSECUTIVO"}, Primary)
      .key("SIE:AKFRACCIONTASA", "", "Por fraccion sin punto y tasa", {"FRACCION_SIN_PUNTO", "TASA"}, Dup)
      .key("SIE:AKFRACCIONSINPUNTO", "SIE_AKFraccionSinPunto", "PorFraccionSinPunto",
           {"FRACCION_SIN_PUNTO", "CONSECUTIVO"}, Dup)
      .key("SIE:AKFRACCSINPUNTO", "SIE_AKFraccSinPunto", "Fraccion sin punto", {"FRACCION_SIN_PUNTO"}, Dup);

  // Both fields are needed: with FRACCION alone, the grounds of every country for the line would
  // count as children of each of its treaty rows.
  relation(d, "sTLCS", "sFundamentosTLC", "SFUN:AKFRACCIONPAISSYSID",
           {{"FRACCION", "FRACCION"}, {"PAIS", "PAIS"}});
  // Here many parent rows can point to one child: STLC:FKPAIS allows duplicates, so many
  // preferences may carry the same PAIS. gPaises is declared by a later group, and its field is
  // called CLAVEM3.
  relation(d, "sTLCS", "gPaises", "PAIS:PKCLAVEM3", {{"PAIS", "CLAVEM3"}});
  // Reaches the same child key from sAladi2, so a change to PAIS:PKCLAVEM3 or CLAVEM3 affects both
  // relations.
  relation(d, "sAladi2", "gPaises", "PAIS:PKCLAVEM3", {{"PAIS", "CLAVEM3"}});
}

}  // namespace orvek::data
