// Non-tariff measures of a tariff line and the documents behind them:
// regulations, NOMs, prior permits, quotas, countervailing duties, annex
// entries, rules of origin and the two permit lists. Written only by data updates.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

// Most tables here hold several rows for one FRACCION and tell them apart by SYSID. Keys are named
// with the prefix given to table(), and the relations at the end refer to them by that full name,
// so renaming a key means changing both places.
void declareMeasureTables(Dictionary& d) {
  // SYSID is unique already; the FRACCION and SYSID key serves to read all measures of one tariff
  // line together in a fixed order. IMPORTACION and EXPORTACION are one-character texts here,
  // while sRequisitoPrevio and sRCG2 use small integers for IMPO and EXPO, so a test written for
  // one form does not fit the other.
  table(d, "sRegulaciones", "SREG",
        {i32("SYSID"), txt("FRACCION", 10), chr("IMPORTACION", 1), chr("EXPORTACION", 1), txt("PERMISO", 19),
         txt("ACUERDO", 100), txt("CONDICION", 9999), txt("FUNDAMENTO", 9999), chr("DOF", 8),
         txt("FORMATONOM", 100), txt("INSTRUCCIONES", 100), txt("CRITERIO", 254), txt("COMPLEMENTO", 999),
         txt("NICO", 2), chr("PAIS", 3), txt("CRITERIOESPECIAL", 2000)})
      .key("SREG:PKSYSID", "sReg_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SREG:AKFRACCIONSYSID", "sReg_AKFraccionSysID", "Por Fraccion/SysID", {"FRACCION", "SYSID"},
           Unique);

  // DOCUMENTO is unique across all types, so two documents of different TIPO cannot share a name.
  // TIPO and SUBTIPO accept only the listed spellings, and the two lists differ in letter case:
  // most TIPO values are capitals, while SUBTIPO has "Acuerdo" beside "NOMS". A new value has to
  // be added to the separate texts and to the quoted list of its rule.
  table(d, "sDocRegulaciones", "SDOCREG",
        {i32("SYSID"), txt("TIPO", 69), chr("SUBTIPO", 20), txt("DOCUMENTO", 100), txt("ARCHIVO", 9999),
         i32("WEB_DOCUMENTO_ID")})
      .key("SDOCREG:PKSYSID", "sDocReg_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SDOCREG:AKDOCUMENTO", "sDocReg_AKDocumento", "Por Documento", {"DOCUMENTO"}, Unique)
      .key("SDOCREG:AKTIPO", "sDocReg_AKTipo", "porTipo", {"TIPO"}, Dup)
      .key("SDOCREG:AKSUBTIPO", "sDocReg_AKSubtipo", "PorTipo", {"SUBTIPO"}, Dup)
      .rule("TIPO",
            {"EXPO CAFE", "CICOPLAFEST", "ENERGIA", "MONUMENTOS HISTORICOS", "NOMS", "SAGARPA", "SALUD",
             "SEDENA", "SEMARNAT", "PRODUCTOS QUIMICOS", "OTROS"},
            "Tipo de Documento (NOM, FORMATO, ETC)",
            "'EXPO CAFE','CICOPLAFEST','ENERGIA','MONUMENTOS HISTORICOS','NOMS','SAGARPA','SALUD','SEDENA',"
            "'SEMARNAT','PRODUCTOS QUIMICOS','OTROS'")
      .rule("SUBTIPO", {"Acuerdo", "NOMS", "Formato", "Instrucciones", "Manual", "Criterio", "Regla"},
            "sDocReg:Subtipo", "'Acuerdo','NOMS','Formato','Instrucciones','Manual','Criterio','Regla'");

  // Repeats the columns of sRegulaciones except CRITERIOESPECIAL, with the same types and widths.
  // Code that reads both tables through one routine has to allow for that missing column, and a
  // widened column should be widened in both.
  table(d, "sNoms", "SNOMS",
        {i32("SYSID"), txt("FRACCION", 10), chr("IMPORTACION", 1), chr("EXPORTACION", 1), txt("PERMISO", 19),
         txt("ACUERDO", 100), txt("CONDICION", 9999), txt("FUNDAMENTO", 9999), chr("DOF", 8),
         txt("FORMATONOM", 100), txt("INSTRUCCIONES", 100), txt("CRITERIO", 254), txt("COMPLEMENTO", 999),
         txt("NICO", 2), chr("PAIS", 3)})
      .key("SNOMS:PKSYSIDNOMS", "PkSysidNoms", "Llave primaria", {"SYSID"}, Primary)
      .key("SNOMS:AKFRACCIONSYSIDNOMS", "AKFraccionSysidNoms", "FraccioSysid", {"FRACCION", "SYSID"}, Unique);

  // Four integer columns carry numbers for an agreement, a criterion, a form and instructions, the
  // same four kinds that sDocRequisitoPrevio allows as TIPO. No relation is declared between the
  // two tables, so a reader has to look the documents up itself. FRACCION is 8 wide here but 10 in
  // sRegulaciones, sNoms and sCupos: a longer code that fits there does not fit here.
  table(d, "sRequisitoPrevio", "SREQPRE",
        {i32("SYSID"), txt("FRACCION", 8), txt("DESCRIPCION", 1999), txt("OBSERVACION", 1999), chr("DOF", 8),
         chr("VIGENCIA", 8), chr("PERMISO", 2), i32("NUMEROACUERDO"), i32("NUMEROCRITERIO"),
         i32("NUMEROFORMATO"), i32("NUMEROINSTRUCCIONES"), txt("HISTORICO", 2000), txt("NOTA", 5000),
         u8("IMPO"), u8("EXPO"), txt("NICO", 2)})
      .key("SREQPRE:PKSYSID", "sReqPre_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SREQPRE:AKFRACCIONSYSID", "sReqPre_AKFraccionSysID", "Por Fraccion/SysID", {"FRACCION", "SYSID"},
           Unique);

  // NUMERO alone is the key, so the four types share one number range: an agreement and a form
  // cannot both be number 5. The numbers are not assigned automatically.
  table(
      d, "sDocRequisitoPrevio", "SDOCREQPRE",
      {i32("NUMERO"), txt("TIPO", 19), txt("DESCRIPCION", 99), txt("ARCHIVO", 999), i32("WEB_DOCUMENTO_ID")})
      .key("SDOCREQPRE:PKNUMERO", "sDocReqPre_PKNumero", "Por Numero", {"NUMERO"}, Primary)
      .rule("TIPO", {"Acuerdo", "Criterio", "Formato", "Instrucciones"},
            "Tipo de Documento (Documento, Formato, Criterio, Etc)",
            "'Acuerdo','Criterio','Formato','Instrucciones'");

  // NUMEROCUPO admits duplicates because many tariff lines can fall under one quota document. PAIS
  // is 5 wide here, against 3 in sRegulaciones, sNoms and sCuotas2.
  table(d, "sCupos", "SCUP",
        {i32("SYSID"), txt("FRACCION", 10), i32("NUMEROCUPO"), chr("DOF", 8), chr("PERMISO", 2),
         txt("CONDICION", 199), chr("VIGENCIA", 8), txt("PAIS", 5), chr("OBSERVACIONES", 5000),
         txt("ADVIMPO", 20), txt("ADVEXPO", 20), u8("TIPOOPERACION"), txt("NICO", 2)})
      .key("SCUP:PKSYSID", "sCup_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SCUP:AKFRACCIONSYSID", "sCup_AKFraccionSysID", "Por Fraccion/SysID", {"FRACCION", "SYSID"},
           Unique)
      .key("SCUP:AKNUMCUPO", "sCup_AKNumCupo", "PorNumCupo", {"NUMEROCUPO"}, Dup);

  // Not auto-numbered: NUMERO has to equal the NUMEROCUPO stored in sCupos, and a number assigned
  // on insertion would break that link.
  table(d, "sDocCupos", "SDOCCUP",
        {i32("NUMERO"), txt("DESCRIPCION", 99), txt("ARCHIVO", 999), i32("WEB_DOCUMENTO_ID")})
      .key("SDOCCUP:PKNUMERO", "sDocCup_PKNumero", "Por Numero", {"NUMERO"}, Primary);

  // The amount in DOLARES and the PORCENTAJE are separate decimal columns with nine decimals each,
  // and no rule demands that just one of them is filled. PAIS and EMPRESA are outside the keys, so
  // duties that differ by country or company are separate rows of the same FRACCION.
  table(d, "sCuotas2", "SCUO2",
        {i32("SYSID"), txt("FRACCION", 10), txt("PRODUCTO", 300), txt("PAIS", 3), chr("DOF", 8),
         txt("DOF2", 149), txt("EMPRESA", 100), txt("INCOTERM", 10), dec("DOLARES", 15, 9),
         chr("CLAVEMONEDA", 3), txt("CLAVEUM", 2), dec("PORCENTAJE", 17, 9), txt("DESCRIPCIONDOLARES", 50),
         txt("NOTAS", 15000), txt("ESTATUS", 19), i32("NUMERORESOLUCION"), chr("RESOLUCION", 150),
         txt("NICO", 2)})
      .key("SCUO2:PKSYSID", "sCuo2_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SCUO2:AKFRACCIONSYSID", "sCuo2_AKFraccionSysID", "Por Fraccion/SysID", {"FRACCION", "SYSID"},
           Unique);

  // ANEXO stands between FRACCION and SYSID in the unique key, so the entries of a tariff line
  // come grouped by annex. The separate ANEXO key covers the opposite question, which tariff lines
  // an annex touches, and a search by ANEXO alone could not use the first key for it.
  table(d, "sRCG2", "SRCG2",
        {i32("SYSID"), txt("FRACCION", 10), txt("ANEXO", 19), txt("SECTOR", 8000), txt("REGIMEN", 2000),
         txt("CONDICION", 8000), txt("ADUANAS", 1000), chr("DOF", 8), txt("ARCHIVOCRITERIO", 1000),
         txt("TIPO", 1), u8("IMPO"), u8("EXPO"), i32("WEB_DOCUMENTO_ID"), txt("NICO", 2)})
      .key("SRCG2:PKSYSID", "sRcg2_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SRCG2:AKFRACCANEXOSYSID", "sRcg2_AKFraccAnexoSysID", "Por Fraccion/Anexo/SysID",
           {"FRACCION", "ANEXO", "SYSID"}, Unique)
      .key("SRCG2:FKANEXO", "sRcg2_FKAnexo", "Por Anexo", {"ANEXO"}, Dup);

  // ANEXO is unique, so an entry of sRCG2 finds at most one description. Its width of 19 equals
  // that of sRCG2.ANEXO; the two have to stay alike because the relation compares these texts.
  table(d, "sDescripcionAnexos", "SDESANE",
        {i32("SYSID"), txt("ANEXO", 19), txt("DESCRIPCION", 2000), txt("DESCRIPCIONKAVEL", 2000)})
      .key("SDESANE:PKSYSID", "sDesAne_PKSysID", "Por SysID", {"SYSID"}, Primary | AutoNumber)
      .key("SDESANE:AKANEXO", "sDesAne_AKAnexo", "Por Anexo", {"ANEXO"}, Unique);

  // Notes for the section and the chapter are stored on each row, so a changed chapter note has to
  // be written to every tariff line of that chapter.
  table(d, "sReglasOrigen", "SREGORG",
        {i32("SYSID"), txt("FRACCION", 8), txt("NOTASECCION", 1000), txt("NOTACAPITULO", 8000),
         txt("RANGO", 100), txt("REGLAAPLICABLE", 1000), txt("NOTAS", 4000), chr("DOF", 8),
         txt("DOCUMENTO", 350), i32("WEB_DOCUMENTO_ID")})
      .key("SREGORG:PKSYSID", "sRegOrg_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SREGORG:AKFRACCIONSYSID", "sRegOrg_AKFraccionSysID", "Por Fraccion/SysID", {"FRACCION", "SYSID"},
           Unique);

  // Created when missing like every other table: refusing to open it would end
  // the program in the middle of a data update.
  table(d, "sI_permis", "I_P",
        {i32("CONSECUTIVO"), chr("FRACCION", 10), chr("PERMISO", 10), txt("DESCRIPCION", 50),
         chr("OPERACION", 1)})
      .key("I_P:PKCONSECUTIVO", "I_p_PKCONSECUTIVO", "I_p:PKCONSECUTIVO", {"CONSECUTIVO"}, Primary)
      .key("I_P:POR_FRACCION", "I_p_POR_FRACCION", "I_p:POR_FRACCION", {"FRACCION"}, Dup)
      .key("I_P:SKFRAPER", "I_p_SKFRAPER", "I_p:SKFRAPER", {"FRACCION", "PERMISO", "DESCRIPCION"}, Unique)
      .key("I_P:POR_PERMISO", "I_p_POR_PERMISO", "I_p:POR_PERMISO", {"PERMISO"}, Dup)
      .key("I_P:PORDESC", "I_p_PORDESC", "I_p:PORDESC", {"DESCRIPCION"}, Dup)
      .createWhenMissing(true);

  // The same NUMOFICIO may appear for several companies but only once for each. SYSID is
  // auto-numbered, unlike the CONSECUTIVO of sI_permis.
  table(d, "sPermisoSECON", "PERSEC",
        {i32("SYSID"), chr("NUMOFICIO", 20), chr("PERMISO", 10), txt("CLAVE_EMPRESA", 8), i32("FECHA")})
      .key("PERSEC:PK_SYSID", "", "Por SysID", {"SYSID"}, Primary | AutoNumber)
      .key("PERSEC:FK_OFICOEMPRESA", "", "Por NumOficio/Empresa", {"NUMOFICIO", "CLAVE_EMPRESA"}, Unique);

  // Runs from the many side to the one side: the key named belongs to sDocCupos and is its primary
  // key. The relations in the geography tables go the other way, from the parent to a key of the
  // child.
  relation(d, "sCupos", "sDocCupos", "SDOCCUP:PKNUMERO", {{"NUMEROCUPO", "NUMERO"}});
  // Also a lookup from many rows to one, but through the unique ANEXO key and not the primary
  // SYSID, because ANEXO is the only value both tables hold.
  relation(d, "sRCG2", "sDescripcionAnexos", "SDESANE:AKANEXO", {{"ANEXO", "ANEXO"}});
}

}  // namespace orvek::data
