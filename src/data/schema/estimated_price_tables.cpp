// Estimated (reference) prices of tariff lines, their history and the vehicle
// annex. Written only by data updates.
#include "data/schema/schema_builder.h"
#include "data/schema/table_groups.h"

namespace orvek::data {

using namespace schema;

// The vehicle tables stand apart: only the prices and their history are joined by a relation.
void declareEstimatedPriceTables(Dictionary& d) {
  // The price is text, so it has to be parsed before any arithmetic, and sorting it as stored
  // would put "10" before "9". DOF has room for exactly one "dd/mm/yy" date.
  table(d, "sPreciosEstimados2", "SPREEST2",
        {i32("SYSID"), txt("FRACCION", 10), txt("DESCRIPCION", 499), txt("CLAVEUM", 2),
         txt("PRECIOESTIMADODLLS", 19), chr("DOF", 8), txt("OBSERVACION1", 1999), txt("OBSERVACION2", 1999),
         txt("RESOLUCION", 999), txt("REGLA", 999), i32("WEB_DOCUMENTO_ID_RES"), i32("WEB_DOCUMENTO_ID_REG"),
         txt("NICO", 2)})
      .key("SPREEST2:PKSYSID", "sPreEst2_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SPREEST2:AKFRACCIONSYSID", "sPreEst2_AKFraccionSysID", "Por Fraccion/SysID",
           {"FRACCION", "SYSID"}, Unique)
      .key("SPREEST2:FKCLAVEUM", "sPreEst2_FKClaveUM", "Por ClaveUM", {"CLAVEUM"}, Dup);

  // The unique key starts with the price's SYSID, which keeps all history rows of one price
  // together, ordered by their own SYSID.
  table(d, "sHistoricoPreciosEstimados", "SHISPREEST",
        {i32("SYSID"), i32("PRECIOESTIMADOSYSID"), txt("PRECIOESTIMADODLLS", 19), chr("DOF", 8)})
      .key("SHISPREEST:PKSYSID", "sHisPreEst_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .key("SHISPREEST:AKSYSIDPRECIOEST", "sHisPreEst_AKSysIDPrecioEst", "Por SysID/PrecioEstimadoSysID",
           {"PRECIOESTIMADOSYSID", "SYSID"}, Unique);

  table(d, "sVehiculosMarcas", "SVEHMAR", {i32("SYSID"), txt("FRACCION", 8), txt("MARCA", 60)})
      .key("SVEHMAR:PKSYSID", "sVehMar_PKSysID", "Por SysID", {"SYSID"}, Primary);

  // The list is built in a variable because the loop below appends twenty more columns to these
  // six.
  std::vector<FieldDef> models{i32("SYSID"),      txt("FRACCION", 8), txt("MARCA", 60),
                               txt("MODELO", 80), chr("TIPO", 1),     txt("CLAVEUM", 2)};
  // Counts down, so the columns stand as A20, A19 and so on to A1, giving 26 in all. Reversing the
  // loop would change the column order of the table.
  for (int age = 20; age >= 1; --age) {
    const QByteArray name = "A" + QByteArray::number(age);
    models.push_back(txt(name.constData(), 19));
  }
  // The list is moved into the table, so columns must be appended before this call.
  table(d, "sVehiculosModelos", "SVEHMOD", std::move(models))
      .key("SVEHMOD:PKSYSID", "sVehMod_PKSysID", "Por SysID", {"SYSID"}, Primary)
      .rule("TIPO", {"A", "B"}, "Tipo de Vehiculo (A=Automoviles; B=Camioneas)", "'A','B'");

  // The joined columns have different names, hence the explicit pair. No modes are passed, so the
  // defaults of relation() apply.
  relation(d, "sPreciosEstimados2", "sHistoricoPreciosEstimados", "SHISPREEST:AKSYSIDPRECIOEST",
           {{"SYSID", "PRECIOESTIMADOSYSID"}});
}

}  // namespace orvek::data
