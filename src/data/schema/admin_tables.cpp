// The installation's own state: configuration row, computers, access log,
// address book, update history and the two work tables of the self-update.
// Day numbers and clock values are int32 (see platform/day_numbers.h).
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

// Adds each table to the caller's dictionary and chains its keys and value rules onto it. No
// relation is declared between these tables, so code that deletes or renumbers rows gets no help
// from the dictionary in keeping them consistent.
void declareAdminTables(Dictionary& d) {
  // The two password columns are wrapped in secret(); a further credential column needs the same
  // wrapper. SYSID is primary but not auto-numbered, so whoever adds the row supplies it. Each
  // rule lists its allowed values twice, once as separate texts and once as a quoted list, and
  // both have to change together. The rule values are texts even where the column is an integer,
  // as with TRANSFEERENCIA_BINARIA. Rules find their column by name, so the spelling must match
  // the field list exactly.
  table(d, "sConfiguracion", "SCONF",
        {i32("SYSID"),
         dec("COTPREVALIDACION", 17, 6),
         txt("EMPRESA", 199),
         txt("CALLE", 99),
         txt("CIUDAD", 99),
         txt("ESTADO", 99),
         txt("PAIS", 99),
         txt("CODIGOPOSTAL", 19),
         txt("TELEFONOS", 99),
         txt("CORREOELECTRONICO", 199),
         txt("EMAILSMTP", 199),
         i32("EMAILPUERTO"),
         txt("RUTASERVIDOR", 1000),
         chr("TIPOACTUALIZACION", 20),
         txt("SERVIDORFTP", 249),
         txt("PAGINAHTTP", 250),
         txt("USUARIOFTP", 70),
         secret(txt("PASSWORDFTP", 255)),
         i32("FECHAULTIMAACT"),
         txt("PATHMANUAL", 249),
         i32("TRANSFEERENCIA_BINARIA"),
         txt("DIRECTORIO_FTP", 249),
         u8("DOCUMENTACION_INICIAL"),
         u8("ACTUALIZACION_SIN_CERRAR"),
         txt("SERVIDORRED", 34),
         i32("CONSECUTIVOACT"),
         txt("RUTAFILE", 9999),
         u8("USEPROXY"),
         txt("PROXYSERVER", 255),
         i32("PROXYPORT"),
         u8("USEPROXYAUTH"),
         txt("PROXYUSER", 255),
         secret(txt("PROXYUSERPASS", 255)),
         i32("REGLASCEANO"),
         txt("CONNECTIONTYPE", 34),
         txt("CLAVEEMPRESA", 19),
         txt("NOMBREEMPRESA", 499),
         txt("DIRECCION", 499),
         txt("COLONIAEMPRESA", 29),
         txt("CIUDADEMPRESA", 29),
         txt("ESTADOEMPRESA", 29),
         txt("PAISEMPRESA", 29),
         txt("TELEFONO1", 24),
         txt("TELEFONO2", 24),
         txt("HORARIO", 254),
         txt("CORREOATENCION", 79)})
      .key("SCONF:PKSYSID", "sConf_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .rule("TIPOACTUALIZACION", {"HTTP", "FTP", "MANUAL"}, "sConf:TipoActualizacion",
            "'HTTP','FTP','MANUAL'")
      .rule("TRANSFEERENCIA_BINARIA", {"0", "1"}, "sConf:transfeerencia_binaria", "'0','1'")
      .rule("DOCUMENTACION_INICIAL", {"0", "1"}, "sConf:documentacion_inicial", "'0','1'")
      .rule("ACTUALIZACION_SIN_CERRAR", {"0", "1"}, "sConf:Actualizacion_Sin_Cerrar", "'0','1'");

  // The computer's name identifies the row, so a renamed computer counts as a new one. IP is in no
  // key, and two rows may hold the same address.
  table(d, "sComputadoras", "SCO",
        {txt("NOMBRECOMPUTADORA", 199), txt("IP", 19), u8("DERECHOACT"), txt("CARPETAKAVEL", 10000)})
      .key("SCO:PKNOMBRE", "SCO_PKNombre", "APorNombre", {"NOMBRECOMPUTADORA"}, Primary)
      .rule("DERECHOACT", {"0", "1"}, "SCO:DerechoAct", "'0','1'");

  // Start and end share one row, each split into a date and a time column, so a duration that
  // crosses midnight needs both pairs. The minus sign in the key belongs to the key part; the
  // column itself is CONSECUTIVO.
  table(d, "gAccesos", "GAC",
        {i32("CONSECUTIVO"), i32("FECHAINICIAL"), i32("FECHAFINAL"), i32("HORAINICIAL"), i32("HORAFINAL"),
         chr("MAQUINA", 70), chr("IP", 20), chr("ESTADO", 20)})
      .key("GAC:PKCONSECUTIVO", "GAC_PKConsecutivo", "PorConsecutivo", {"-CONSECUTIVO"}, Primary);

  // SYSID is not auto-numbered: the mail window takes the number from smallestFreeNumber, which
  // fills gaps left by deleted entries. EMAIL is unique by itself, so adding an address that is
  // already stored fails even with a new SYSID.
  table(d, "gEmails", "EMAIL",
        {i32("SYSID"), txt("EMAIL", 899), txt("NOMBRE", 199), txt("EMPRESA", 199), txt("TELEFONOS", 199),
         txt("CATEGORIA", 19)})
      .key("EMAIL:PKSYSID", "Email_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("EMAIL:AKEMAIL", "Email_AKEmail", "Por Email", {"EMAIL"}, Unique)
      .key("EMAIL:AKEMAILSYSID", "", "Email:AKEmailSysID", {"EMAIL", "SYSID"}, Unique);

  // CONSECUTIVO is auto-numbered here, unlike in gAccesos. The date and module key admits
  // duplicates, so several changes to one module can be recorded for the same day.
  table(d, "sActualizacionesKavel", "SAC",
        {i32("CONSECUTIVO"), i32("FECHA"), txt("ACTUALIZACION", 20), txt("MODULO", 20), txt("CAMBIOS", 5000),
         txt("RUTA", 1000)})
      .key("SAC:PKCONSECUTIVO", "SAC_PKConsecutivo", "PorConsecutivo", {"CONSECUTIVO"}, Primary | AutoNumber)
      .key("SAC:AKFECHAMODULO", "SAC_AKFechaModulo", "PorFechaModulo", {"-FECHA", "-MODULO"}, Dup);

  // Has the columns of sArchivosProcesados plus ARCHIVOLOCAL; a change to a shared column's type
  // or width belongs in both tables. ARCHIVO is primary, so a file has one row here, while many
  // files can share a NIVEL or a FECHA.
  table(d, "sArchivosDescargados", "SARCDES",
        {txt("ARCHIVO", 899), txt("ARCHIVOLOCAL", 899), i32("FECHA"), i32("HORA"), chr("EXTENSION", 3),
         i32("MEDIDA"), i32("NIVEL"), chr("TIPO", 20), chr("VERSION", 35), i32("CONSECUTIVO")})
      .key("SARCDES:PKARCHIVO", "sArcDes_PKArchivo", "Por Archivo", {"ARCHIVO"}, Primary)
      .key("SARCDES:AKNIVEL", "sArcDes_AKNivel", "PorNivel", {"NIVEL"}, Dup)
      .key("SARCDES:AKFECHA", "sArcDes_AKFecha", "PorFecha", {"FECHA"}, Dup);

  // CONSECUTIVO is an ordinary column here and in sArchivosDescargados: no key covers it and
  // nothing numbers it automatically.
  table(d, "sArchivosProcesados", "SARCPRO",
        {txt("ARCHIVO", 899), i32("FECHA"), i32("HORA"), chr("EXTENSION", 3), i32("MEDIDA"), i32("NIVEL"),
         chr("TIPO", 20), chr("VERSION", 35), i32("CONSECUTIVO")})
      .key("SARCPRO:PKARCHIVO", "sArcPro_PKArchivo", "Por Archivo", {"ARCHIVO"}, Primary)
      .key("SARCPRO:AKNIVEL", "sArcPro_AKNivel", "PorNivel", {"NIVEL"}, Dup)
      .key("SARCPRO:AKFECHA", "sArcPro_AKFecha", "PorFecha", {"FECHA"}, Dup);
}

}  // namespace orvek::data
