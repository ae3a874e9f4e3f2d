// The US tariff shown beside the Mexican one.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

// Fills the dictionary it is handed with four table declarations. Each table() call gives a label,
// a prefix and the columns, and the chained key() calls name the columns that rows are found by.
// FRACCION_SIN_PUNTO, FRACCION_CON_PUNTO and FRACCION_MOSTRAR are declared Dup, while CONSECUTIVO
// is the primary key.
void declareUsTariffTables(Dictionary& d) {
  table(d, "sFracciones_USA", "SFR",
        {i32("CONSECUTIVO"), txt("FRACCION_SIN_PUNTO", 19), txt("FRACCION_CON_PUNTO", 19),
         txt("FRACCION_MOSTRAR", 19), txt("ESPECIFICO", 4), i32("NIVEL"), txt("DESCRIPCION", 5000),
         txt("UNIDADCANTIDAD", 50), txt("TARIFA1", 250), txt("TLC", 5000), txt("TARIFA2", 250),
         txt("NOTAS", 7998)})
      .key("SFR:PKID", "SFR_PKID", "PorID", {"CONSECUTIVO"}, Primary)
      .key("SFR:AKFRACCIONSINPUNTO", "SFR_AKFraccionSinPunto", "PorFraccionSinPunto", {"FRACCION_SIN_PUNTO"},
           Dup)
      .key("SFR:AKFRACCIONCONPUNTO", "SFR_AKFraccionConPunto", "PorFraccionConPunto", {"FRACCION_CON_PUNTO"},
           Dup)
      .key("SFR:AKFRACCIONMOSTRAR", "SFR_AKFraccionMostrar", "PorFraccionMostrar", {"FRACCION_MOSTRAR"}, Dup);

  table(d, "sCapSecUSA", "SCA",
        {i32("CAPITULO"), txt("NOMBRE", 5000), txt("NOTA", 100000), txt("SECCION", 20),
         txt("NOMBRESECCION", 3000), txt("NOTASSECCION", 100000), txt("DOCUMENTO", 250)})
      .key("SCA:PKCAPITULO", "SCA_PKCapitulo", "PorCapitulo", {"CAPITULO"}, Primary);

  // The primary key spans both columns, so one ABREVIATURA can stand once under each TIPO.
  table(d, "sAbreviaturasUSA", "SAB", {txt("TIPO", 19), txt("ABREVIATURA", 19), txt("TEXTO", 499)})
      .key("SAB:PKTIPOABREVIATURA", "SAB_PKTipoAbreviatura", "PorTipoAbreviatura", {"TIPO", "ABREVIATURA"},
           Primary);

  // SYSID is the only key, so searching by FRACCIONMEX or FRACCIONUSA gets no index from this
  // declaration.
  table(d, "sFraccMexUsa", "SFMU", {i32("SYSID"), txt("FRACCIONMEX", 8), txt("FRACCIONUSA", 12)})
      .key("SFMU:PKSYSID", "SFMU_PKSysID", "Por SysID", {"SYSID"}, Primary | AutoNumber);
}

}  // namespace orvek::data
