// Index of the legal texts and publications shipped below "Documentos":
// laws, yearly rules and annexes, publications log, further documents, bulletins.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

// No relations are declared between these tables, and the RUTA and ARCHIVO columns are plain text:
// a row can outlive the document it names.
void declareDocumentTables(Dictionary& d) {
  // Two laws cannot have the same LEY text. SYSID is not auto-numbered and must come with the row.
  table(d, "sLeyes", "SLE", {i32("SYSID"), txt("LEY", 499), txt("RUTA", 499), i32("WEB_DOCUMENTO_ID")})
      .key("SLE:PKID", "SLE_PKID", "PorID", {"SYSID"}, Primary)
      .key("SLE:AKLEY", "SLE_AKLey", "PorLey", {"LEY"}, Unique);

  // CLAVE is unique across all years, not within one ANO, so the same annex for another year needs
  // a different CLAVE.
  table(d, "sApendices", "SAPEN",
        {i32("SYSID"), txt("CLAVE", 20), txt("DESCRIPCION", 100), txt("ARCHIVO", 999), i32("ANO"),
         i32("WEB_DOCUMENTO_ID")})
      .key("SAPEN:PKSYSID", "sApen_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SAPEN:AKCLAVE", "sApen_AKClave", "Por Clave", {"CLAVE"}, Unique)
      .key("SAPEN:AKANO", "sApen_AKAno", "Porano", {"ANO"}, Dup);

  // ANO has no key here, unlike in sApendices.
  table(d, "sAnexo1", "SAN", {i32("CONSECUTIVO"), i32("ANO"), txt("DESCRIPCION", 300), u16("NODOC")})
      .key("SAN:PKCONSECUTIVO", "SAN_PKConsec", "Por Consecutivo", {"CONSECUTIVO"}, Primary | AutoNumber);

  // Feeds rulesYears, which offers 2006 to 2010 while this table is empty. ANO is in no key, so
  // neither order nor uniqueness of the years is guaranteed.
  table(d, "sAnosReglasCE", "ANO", {i32("SYSID"), i32("ANO")})
      .key("ANO:PKSYSID", "ak_PKSysId", "por sysid", {"SYSID"}, Primary);

  // FECHA is a day number.
  table(d, "sBitacora", "SBI", {i32("SYSID"), i32("FECHA"), txt("SECRETARIA", 99), txt("PUBLICACION", 99999)})
      .key("SBI:PKSYSID", "SBI_PKsysID", "PorsysID", {"SYSID"}, Primary);

  // The counterpart for publicationYears; a single stored row is enough to replace the whole
  // default list.
  table(d, "sAnosBitacoraPublicacion", "ABIT", {i32("SYSID"), i32("ANO")})
      .key("ABIT:PKSYSID", "ak_PKSysIdBitPub", "por sysid", {"SYSID"}, Primary);

  table(d, "sDocumentos", "SDO", {i32("CONSECUTIVO"), txt("DOCUMENTO", 899), txt("RUTA", 1000)})
      .key("SDO:PKCONSECUTIVO", "SDO_PKConsecutivo", "PorConsecutivo", {"CONSECUTIVO"}, Primary)
      .key("SDO:AKDOCUMENTO", "SDO_AKDocumento", "PorDocumento", {"DOCUMENTO"}, Unique);

  // FECHA is declared with date() here, whereas sBitacora keeps an integer day number, so the two
  // columns cannot be compared without conversion.
  table(d, "wBoletines", "WBO",
        {i32("ID"), txt("PDF", 255), date("FECHA"), txt("TITULO", 300), txt("COMENTARIOS", 255), i32("MES"),
         i32("CATEGORIA"), txt("BOLETIN", 300), txt("ANEXO", 300)})
      .key("WBO:PK_BOLETINESID", "PK_wboletinesID", "pk_boletinesID", {"ID"}, Primary | AutoNumber);
}

}  // namespace orvek::data
