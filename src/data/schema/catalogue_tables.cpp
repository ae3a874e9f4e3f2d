// Unit conversions, the transport-document catalogues and the work sheets.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

// The four catalogues use an auto-numbered SYSID, while the work sheets are keyed by a text FOLIO
// that the program composes before adding the row.
void declareCatalogueTables(Dictionary& d) {
  // Only SYSID is keyed, so the table accepts the same pair of parameters twice, and finding a
  // pair means reading through the rows.
  table(d, "sConversiones", "CON",
        {i32("SYSID"), txt("PARAMETRO1", 30), txt("PARAMETRO2", 30), dec("CONVERSION", 11, 4),
         i32("EXPONENTE")})
      .key("CON:PKSYSID", "CON_PKSysID", "Por SysID", {"SYSID"}, Primary | AutoNumber);

  // The division's code and description are repeated on each product row, so correcting a division
  // means updating all of its products.
  table(d, "sProductosServicios", "SPR",
        {i32("SYSID"), txt("CODIGODIVISION", 10), txt("DESCRIPCIONDIVISION", 999), txt("CODIGOPRODUCTO", 10),
         txt("DESCRIPCIONPRODUCTO", 1000), txt("TIPOPRODUCTO", 20)})
      .key("SPR:PKSYSIDPS", "PKSysidPS", "Llave primaria Productos  Servicios", {"SYSID"},
           Primary | AutoNumber);

  // CLAVE is in no key here or in sEmbalaje; duplicates are accepted and SYSID alone tells rows
  // apart.
  table(d, "sMaterialesPeligrosos", "SMAPEL",
        {i32("SYSID"), txt("CLAVE", 49), txt("DESCRIPCION", 1999), txt("CLASE_DIV", 49),
         txt("PELIGRO_SECUNDARIO", 499), i32("CANT_LIMITADAS")})
      .key("SMAPEL:PKSYSIDMPE", "PKSysidMPE", "llave materiales Peligrosos", {"SYSID"}, Primary | AutoNumber);

  table(d, "sEmbalaje", "SEM", {i32("SYSID"), txt("CLAVE", 49), txt("DESCRIPCION", 1999)})
      .key("SEM:PKSYSIDEM", "PKSYSIDEM", "Por Sysis Embalaje", {"SYSID"}, Primary | AutoNumber);

  // FECHA is a day number.
  table(d, "sHojasTrabajo", "HOT",
        {txt("FOLIO", 34), i32("FECHA"), txt("EMPRESA", 10), u8("ANEXOSRCG"), u8("REGNOARANCELARIAS"),
         u8("CUOTASCOMPENSATORIAS"), u8("PRECIOESTIMADO"), u8("PERMPREVIOECONOMIA"), u8("EMPCOMERCIAL"),
         u8("CUPOS"), u8("IEPS"), u8("IMMEX"), u8("PROSEC")})
      .key("HOT:PKFOLIO", "HOT_PKFolio", "PK por folio.", {"FOLIO"}, Primary);

  table(d, "sHTDetalles", "HTD",
        {txt("FOLIO", 34), i32("LINEA"), txt("EMPRESA", 10), txt("FRACCION", 8), txt("OBSERVACIONES", 4999)})
      .key("HTD:PKFOLIOLINEA", "HTD_PKFolioLinea", "Por folio y linea.", {"FOLIO", "LINEA"}, Primary)
      .key("HTD:AKFOLIO", "HOT_AKFolio", "Llave por numero de folio", {"FOLIO"}, Dup);

  // Modes 6 and 5: the data layer takes no action; the work-sheet browse
  // deletes a sheet's lines itself.
  relation(d, "sHojasTrabajo", "sHTDetalles", "HTD:PKFOLIOLINEA", {{"FOLIO", "FOLIO"}}, 6, 5);
}

}  // namespace orvek::data
