/*
 * Names the columns of the main tariff table as constants, so that misspelling one in a field
 * declaration fails to compile. Key components, rules and relation links use the same labels as
 * plain strings, which the compiler cannot check against these.
 */
#pragma once

#include "data/field_name.h"

// The fields of sFracciones (tariff_tables.cpp declares the tables
// with these constants), one namespace per table named after it.
namespace orvek::data::fields {

namespace Fracciones {
inline constexpr FieldName SYSID{"SYSID"};
inline constexpr FieldName FRACCION{"FRACCION"};
inline constexpr FieldName FRACCIONPUNTO{"FRACCIONPUNTO"};
inline constexpr FieldName DESCRIPCION{"DESCRIPCION"};
inline constexpr FieldName UMCLAVE{"UMCLAVE"};
inline constexpr FieldName UMABREVIACION{"UMABREVIACION"};
inline constexpr FieldName ADVIMPOTXT{"ADVIMPOTXT"};
inline constexpr FieldName ADVIMPONUM{"ADVIMPONUM"};
inline constexpr FieldName TIPOTASAADVIMPO{"TIPOTASAADVIMPO"};
inline constexpr FieldName ADVEXPOTXT{"ADVEXPOTXT"};
inline constexpr FieldName ADVEXPONUM{"ADVEXPONUM"};
inline constexpr FieldName TIPOTASAADVEXPO{"TIPOTASAADVEXPO"};
inline constexpr FieldName TASAIVAFRANJA{"TASAIVAFRANJA"};
inline constexpr FieldName TASAIVAINTERIOR{"TASAIVAINTERIOR"};
inline constexpr FieldName TASAISAN{"TASAISAN"};
// Holds "S" or "N"; a rule in the table declaration refuses other values.
inline constexpr FieldName ARANCELMIXTO{"ARANCELMIXTO"};
inline constexpr FieldName TASAMIXTA{"TASAMIXTA"};
inline constexpr FieldName DOF{"DOF"};
inline constexpr FieldName NOTAS{"NOTAS"};
inline constexpr FieldName HISTORICO{"HISTORICO"};
inline constexpr FieldName ARANCELESPECIFICO{"ARANCELESPECIFICO"};
inline constexpr FieldName TIPOVEHICULO{"TIPOVEHICULO"};
inline constexpr FieldName APLICAISAN{"APLICAISAN"};
inline constexpr FieldName APLICAIEPS{"APLICAIEPS"};
inline constexpr FieldName NIVEL{"NIVEL"};
// Declared with 14 characters in sFracciones, while the NICO fields of sTLCS and sIEPS have 2, so
// the sizes are not interchangeable.
inline constexpr FieldName NICO{"NICO"};
}  // namespace Fracciones

}  // namespace orvek::data::fields
