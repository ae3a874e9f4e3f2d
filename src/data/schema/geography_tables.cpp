// Countries, country groups, states and municipalities.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

// Forms a chain from country to state to municipality, each level repeating the key of the one
// above as the start of its own.
void declareGeographyTables(Dictionary& d) {
  table(d, "gPaises", "PAIS",
        {txt("CLAVEM3", 3), chr("DESC_E", 50), chr("CLAVEGRUPO", 3), i32("ORDENTLCS"), txt("DESC_USA", 29),
         u8("RATE2"), txt("A2CODE", 2)})
      .key("PAIS:PKCLAVEM3", "Pais_PKClaveM3", "Por ClaveM3", {"CLAVEM3"}, Primary)
      .key("PAIS:FKDESCESP", "Pais_FKDescEsp", "Por Desc. Español", {"DESC_E"}, Dup)
      .key("PAIS:FK_GRUPO", "Pais_FK_Grupo", "Por Grupo", {"CLAVEGRUPO"}, Dup);

  // The pair is the key: a country can belong to several groups but only once to each.
  table(d, "gPaisesGrupo", "PAIG", {txt("GRUPO", 3), txt("PAIS", 3)})
      .key("PAIG:PKGRUPOPAIS", "", "Por Grupo/Pais", {"GRUPO", "PAIS"}, Primary);

  // CLAVE is unique only within its country, so a state lookup needs both parts.
  table(d, "gEntidadFederativa", "ENTFED", {txt("PAIS", 3), chr("CLAVE", 2), txt("ENTIDADFEDERATIVA", 49)})
      .key("ENTFED:PKPAISCLAVE", "EntFed_PKPaisClave", "Por Pais/Clave", {"PAIS", "CLAVE"}, Primary);

  table(d, "gMunicipios", "MUN",
        {txt("PAIS", 3), chr("ENTIDADFEDERATIVA", 2), i32("CLAVEMUNICIPIO"), txt("MUNICIPIO", 49)})
      .key("MUN:PKPAISENTFEDMUN", "", "Por Pais/EntidadFederativa/ClaveMunicipio",
           {"PAIS", "ENTIDADFEDERATIVA", "CLAVEMUNICIPIO"}, Primary);

  // Only PAIS is matched; the remaining key part, CLAVE, is what lets one country have many
  // states.
  relation(d, "gPaises", "gEntidadFederativa", "ENTFED:PKPAISCLAVE", {{"CLAVEM3", "PAIS"}}, RelationCascade,
           RelationRestrict);
  // The municipality's ENTIDADFEDERATIVA holds the state's two-character CLAVE, not the text in
  // the state table's column of the same name.
  relation(d, "gEntidadFederativa", "gMunicipios", "MUN:PKPAISENTFEDMUN",
           {{"PAIS", "PAIS"}, {"CLAVE", "ENTIDADFEDERATIVA"}});
}

}  // namespace orvek::data
