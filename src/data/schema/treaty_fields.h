#pragma once

#include "data/field_name.h"

// The fields of sTLCS, sIEPS (treaty_tables.cpp declares the tables
// with these constants), one namespace per table named after it.
namespace orvek::data::fields {

namespace TLCS {
inline constexpr FieldName SYSID{"SYSID"};
inline constexpr FieldName FRACCION{"FRACCION"};
inline constexpr FieldName PAIS{"PAIS"};
inline constexpr FieldName ORDEN{"ORDEN"};
inline constexpr FieldName TASATXT{"TASATXT"};
inline constexpr FieldName TIPOTASA{"TIPOTASA"};
inline constexpr FieldName TASA1NUM{"TASA1NUM"};
inline constexpr FieldName FACTOR1{"FACTOR1"};
inline constexpr FieldName TASA2NUM{"TASA2NUM"};
inline constexpr FieldName FACTOR2{"FACTOR2"};
inline constexpr FieldName DOF{"DOF"};
inline constexpr FieldName NOTAS{"NOTAS"};
inline constexpr FieldName NICO{"NICO"};
}  // namespace TLCS

namespace IEPS {
inline constexpr FieldName CONSECUTIVO{"CONSECUTIVO"};
inline constexpr FieldName FRACCION_SIN_PUNTO{"FRACCION_SIN_PUNTO"};
inline constexpr FieldName FRACCION_CON_PUNTO{"FRACCION_CON_PUNTO"};
inline constexpr FieldName FUNDAMENTO{"FUNDAMENTO"};
inline constexpr FieldName CONDICION{"CONDICION"};
inline constexpr FieldName TASA{"TASA"};
inline constexpr FieldName TASAESPECIFICO{"TASAESPECIFICO"};
inline constexpr FieldName NICO{"NICO"};
}  // namespace IEPS

}  // namespace orvek::data::fields
