// The Mexican tariff: nomenclature, chapters, former lines, quick-search and
// summarised lists, rate history, legends, synonyms, images and units.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"
#include "data/schema/tariff_fields.h"

namespace orvek::data {

using namespace schema;
using namespace fields;

// Declares the tariff tables in d, then the relations that make a tariff line the parent of the
// measures, treaties and histories attached to it. Most of those child tables belong to groups
// that orvekDictionary() calls later, so at this point a relation can only name its child and
// child key by label. Renaming a key in another group therefore means changing the matching
// relation here as well. The relations pass no modes, so both update and delete are restricted.
void declareTariffTables(Dictionary& d) {
  // SYSID alone identifies a row; FRACCION may repeat, as AKFRACCION allows duplicates. Rows (101,
  // "12345678") and (102, "12345678") are both accepted, and AKFRACCIONSYSID puts them in SYSID
  // order. Code that looks up a line by FRACCION must therefore expect more than one row. The two
  // rules store "S" or "N", although their messages show 'SI','NO'.
  table(d, "sFracciones", "SFRACC",
        {i32(Fracciones::SYSID),
         txt(Fracciones::FRACCION, 10),
         txt(Fracciones::FRACCIONPUNTO, 10),
         txt(Fracciones::DESCRIPCION, 9999),
         txt(Fracciones::UMCLAVE, 2),
         txt(Fracciones::UMABREVIACION, 4),
         txt(Fracciones::ADVIMPOTXT, 19),
         dec(Fracciones::ADVIMPONUM, 7, 2),
         i32(Fracciones::TIPOTASAADVIMPO),
         txt(Fracciones::ADVEXPOTXT, 19),
         dec(Fracciones::ADVEXPONUM, 7, 2),
         i32(Fracciones::TIPOTASAADVEXPO),
         dec(Fracciones::TASAIVAFRANJA, 7, 2),
         dec(Fracciones::TASAIVAINTERIOR, 7, 2),
         dec(Fracciones::TASAISAN, 7, 2),
         chr(Fracciones::ARANCELMIXTO, 1),
         dec(Fracciones::TASAMIXTA, 11, 6),
         chr(Fracciones::DOF, 8),
         txt(Fracciones::NOTAS, 9999),
         txt(Fracciones::HISTORICO, 9999),
         chr(Fracciones::ARANCELESPECIFICO, 1),
         chr(Fracciones::TIPOVEHICULO, 1),
         chr(Fracciones::APLICAISAN, 1),
         chr(Fracciones::APLICAIEPS, 1),
         i32(Fracciones::NIVEL),
         txt(Fracciones::NICO, 14)})
      .key("SFRACC:PKSYSID", "sFracc_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SFRACC:AKFRACCIONSYSID", "sFracc_AKFraccionSysID", "Por Fraccion/SysID", {"FRACCION", "SYSID"},
           Unique)
      .key("SFRACC:AKFRACCION", "sFracc_AKFraccion", "Por Fraccion", {"FRACCION"}, Dup)
      .rule("ARANCELMIXTO", {"S", "N"}, "Indica si la fraccion aplica arancel mixto (S/N)", "'SI','NO'")
      .rule("ARANCELESPECIFICO", {"S", "N"}, "Indica si la fraccion aplica arancel especifico (S/N)",
            "'SI','NO'");

  // CAPITULO is an unsigned byte and the whole primary key, so there is one row per chapter and
  // values stop at 255. The section is repeated in the row of each of its chapters; renaming a
  // section means updating all of them.
  table(d, "sCapituloSeccion", "SCAPSEC",
        {u8("CAPITULO"), txt("CAPITULONOMBRE", 9999), txt("SECCION", 4), txt("SECCIONNOMBRE", 9999)})
      .key("SCAPSEC:PKCAPITULO", "sCapSec_PKCapitulo", "Por Capitulo", {"CAPITULO"}, Primary);

  // Links current and former lines many to many. If former line A was split into B and C, the rows
  // (B, A) and (C, A) share A, which the single-column keys allow, while the unique pair key
  // refuses a second (B, A).
  table(d, "sFraccionesAnteriores", "SFRACANT",
        {i32("SYSID"), txt("FRACCIONACTUAL", 10), txt("FRACCIONANTERIOR", 10)})
      .key("SFRACANT:PKSYSID", "sFracAnt_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SFRACANT:AKFRACCIONACTUAL", "sFracAnt_AKFraccionActual", "PorFraccionActual", {"FRACCIONACTUAL"},
           Dup)
      .key("SFRACANT:AKFRACCIONANTERIOR", "sFracAnt_AKFraccionAnterior", "PorFraccionAnterior",
           {"FRACCIONANTERIOR"}, Dup)
      .key("SFRACANT:AKFRACACTFRACANT", "sFracAnt_AKFracActFracAnt", "Por FraccionActual/FraccionAnterior",
           {"FRACCIONACTUAL", "FRACCIONANTERIOR"}, Unique);

  // The short description field is labelled DECRIPCIONCORTA, and the key component repeats that
  // spelling because it must match the field, not the key's own label. FRACCION has 8 characters
  // here against 10 in sFracciones.
  table(d, "sFraccionesCortas", "SFR1",
        {i32("CONSECUTIVO"), txt("FRACCION", 8), txt("DECRIPCIONCORTA", 100), txt("DESCRIPCIONLARGA", 2000)})
      .key("SFR1:PKCONSECUTIVO", "SFR1_PKConsecutivo", "PorConsecutivo", {"CONSECUTIVO"}, Primary)
      .key("SFR1:AKFRACCION", "SFR1_AKFraccion", "PorFraccion", {"FRACCION"}, Dup)
      .key("SFR1:AKDESCRIPCIONCORTA", "SFR1_AKDescripcionCorta", "PorDescripcionCorta", {"DECRIPCIONCORTA"},
           Dup);

  // Stores the line both without and with its point, but only the form without it has a key; a
  // search by the dotted form should be converted first.
  table(d, "sFraccionesResumidas", "FRR",
        {i32("CONSECUTIVO"), txt("FRACCION_SIN_PUNTO", 10), txt("FRACCION_CON_PUNTO", 10),
         txt("DESCRIPCION", 9999)})
      .key("FRR:PKLINEA", "FRR_PKLinea", "PorLinea", {"CONSECUTIVO"}, Primary)
      .key("FRR:AKFRACCIONSINPUNTO", "FRR_AKFraccionSinPunto", "PorFraccionSinPunto", {"FRACCION_SIN_PUNTO"},
           Dup);

  // One line can have many history rows. The second key groups them by FRACCION and orders them by
  // SYSID, and its leading component is what the relation from sFracciones matches.
  table(d, "sHistoricoFracciones", "SHISFRACC",
        {i32("SYSID"), txt("FRACCION", 8), txt("ADVIMPO", 19), chr("DOF", 8), txt("ACCION", 19)})
      .key("SHISFRACC:PKSYSID", "sHisFracc_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SHISFRACC:AKFRACCIONSYSID", "sHisFracc_AKFraccionSysID", "Por Fraccion/SysID",
           {"FRACCION", "SYSID"}, Unique);

  // Primary | AutoNumber is 3 | 4 = 7, and key() tests the bits separately, so the key becomes
  // unique, primary and auto-numbered. It is the one auto-numbered key in this group.
  // TIPOOPERACION stores only 1, 2 or 3; the words after the numbers exist only in the message
  // text. The second key allows duplicates, so a line, NICO and operation can have several
  // legends.
  table(d, "sInformacionGeneral", "SINFGEN",
        {i32("SYSID"), chr("OBSERVACIONES", 1000), chr("NOTAOBSERVACIONES", 1000), txt("FRACCION", 10),
         u8("TIPOOPERACION"), u8("ORDEN"), txt("LEYENDA", 50000), txt("NOTA", 10000), txt("NICO", 2)})
      .key("SINFGEN:PKSYSID", "sInfGen_PKSysID", "PorSysId", {"SYSID"}, Primary | AutoNumber)
      .key("SINFGEN:AKFRACCIONNICOTIPO", "sInfGen_AKFraccionNicoTipo", "Por Fraccion/Nico/TipoOperacion",
           {"FRACCION", "NICO", "TIPOOPERACION"}, Dup)
      .rule("TIPOOPERACION", {"1", "2", "3"}, "Tipo de Operacion",
            "'1.- Impo','2.- Expo','3.- Observaciones'");

  // A line can have many synonyms and one synonym can lead to several lines, so a search by
  // SINONIMO may return more than one FRACCION. AKDESCRIPCION is the key to use for it: its
  // component is SINONIMO.
  table(d, "sSinonimosFraccion", "SSINFRACC",
        {i32("SYSID"), txt("FRACCION", 8), txt("SINONIMO", 100), txt("PARTE", 34)})
      .key("SSINFRACC:PKSYSID", "sSinFracc_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SSINFRACC:AKDESCRIPCION", "sSinFracc_AKDescripcion", "PorDescripcion", {"SINONIMO"}, Dup)
      .key("SSINFRACC:AKFRACCIONSYSID", "sSinFracc_AKFraccionSysID", "Por Fraccion/SysID",
           {"FRACCION", "SYSID"}, Unique);

  // EMPRESA has 250 characters here, like NOMBRE in sEmpresas, whereas EMPRESA in
  // sNumPartesXEmpresa has 10; do not assume the two hold the same value. NUMPARTE leads the last
  // key, so it also serves a search by part number alone.
  table(d, "sImagenes", "SIM",
        {i32("CONSECUTIVO"), txt("EMPRESA", 250), txt("FRACCION", 10), txt("NUMPARTE", 50),
         txt("DESCRIPCION", 9999), txt("PAIS", 3), txt("RUTA", 4999)})
      .key("SIM:PKCONSECUTIVO", "SIM_PKConsecutivo", "PorConsecutivo", {"CONSECUTIVO"}, Primary)
      .key("SIM:AKFRACCION", "SIM_AKFraccion", "PorFraccion", {"FRACCION"}, Dup)
      .key("SIM:AK:NUMPARTE", "SIM_AKParte", "por numparte", {"NUMPARTE", "EMPRESA"}, Dup);

  // CLAVE is a number, while UMCLAVE in sFracciones is text of 2, so comparing them needs a
  // conversion. The accented description below must be UTF-8 in the source, since str() decodes it
  // with fromUtf8.
  table(d, "gUMTarifa", "UMA",
        {u8("CLAVE"), chr("DESCRIPCION", 20), txt("ABREAVIACION", 4), txt("CLAVEUMC", 14)})
      .key("UMA:PKCLAVE", "UMA_PKClave", "PorClave", {"CLAVE"}, Primary)
      .key("UMA:AKDESCRIPCION", "UMA_AKDescripcion", "por Descripción", {"DESCRIPCION"}, Dup);

  // The tariff line is the parent of the measure tables; a restrict message
  // names the first child (in this order) that still holds rows.
  relation(d, "sFracciones", "sNoms", "SNOMS:AKFRACCIONSYSIDNOMS",
           {{"FRACCION", "FRACCION"}, {"SYSID", "SYSID"}});
  // Only FRACCION is linked, although the child key continues with SYSID. All history rows of the
  // line therefore count as children, whatever their SYSID, unlike the sNoms relation above, which
  // matches both fields.
  relation(d, "sFracciones", "sHistoricoReit", "SHISTREIT:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  // The child calls the field FRACCION_SIN_PUNTO, so the two labels of the link differ.
  relation(d, "sFracciones", "sIEPS", "SIE:AKFRACCIONSINPUNTO", {{"FRACCION", "FRACCION_SIN_PUNTO"}});
  relation(d, "sFracciones", "sRegulaciones", "SREG:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  relation(d, "sFracciones", "sReglasOrigen", "SREGORG:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  relation(d, "sFracciones", "sREIT", "SREIT:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  relation(d, "sFracciones", "sCuotas2", "SCUO2:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  relation(d, "sFracciones", "sRCG2", "SRCG2:AKFRACCANEXOSYSID", {{"FRACCION", "FRACCION"}});
  relation(d, "sFracciones", "sComercializadora", "SCOMER:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  relation(d, "sFracciones", "sRequisitoPrevio", "SREQPRE:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  // Matches the current side only: a line that appears in that table just as FRACCIONANTERIOR has
  // no child row through this relation.
  relation(d, "sFracciones", "sFraccionesAnteriores", "SFRACANT:AKFRACACTFRACANT",
           {{"FRACCION", "FRACCIONACTUAL"}});
  relation(d, "sFracciones", "sPreciosEstimados2", "SPREEST2:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  relation(d, "sFracciones", "sCupos", "SCUP:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});
  // The child key has four components, of which the link fixes the first, so rows of every
  // agreement and country for the line count.
  relation(d, "sFracciones", "sAladi2", "SALA:AKFRACCACUEPAISSYSID", {{"FRACCION", "FRACCION"}});
  // Uses the key by ORDEN rather than the primary key by PAIS, so the preferences of a line are
  // reached in their ORDEN sequence.
  relation(d, "sFracciones", "sTLCS", "STLC:AKFRACCIONORDEN", {{"FRACCION", "FRACCION"}});
  relation(d, "sFracciones", "sHistoricoFracciones", "SHISFRACC:AKFRACCIONSYSID", {{"FRACCION", "FRACCION"}});

  // Gives sPreciosEstimados2 a second parent besides sFracciones: a unit cannot be deleted or
  // change its CLAVE while an estimated price refers to it.
  relation(d, "gUMTarifa", "sPreciosEstimados2", "SPREEST2:FKCLAVEUM", {{"CLAVE", "CLAVEUM"}});
}

}  // namespace orvek::data
