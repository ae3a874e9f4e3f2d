/*
 * Gives the quotation columns compile-time names, so a mistyped column fails to compile where a
 * mistyped string would fail only at run time. The constants are inline, so including this header
 * in many sources still yields one object for each. Several names recur in different namespaces,
 * such as FRACCION, MONEDA and TASADTA; opening two of these namespaces in one scope makes such a
 * name ambiguous. The text in braces is what identifies the column, and the constant's own name is
 * only for the code.
 */
#pragma once

#include "data/field_name.h"

// The fields of the quotation tables (quotation_tables.cpp declares the tables
// with these constants), one namespace per table named after it.
namespace orvek::data::fields {

namespace Empresas {
inline constexpr FieldName CLAVE_EMPRESA{"CLAVE_EMPRESA"};
inline constexpr FieldName NOMBRE{"NOMBRE"};
inline constexpr FieldName DIRECCION{"DIRECCION"};
inline constexpr FieldName CIUDAD{"CIUDAD"};
inline constexpr FieldName ESTADO{"ESTADO"};
inline constexpr FieldName PAIS{"PAIS"};
inline constexpr FieldName TELEFONO{"TELEFONO"};
inline constexpr FieldName CORREO{"CORREO"};
}  // namespace Empresas

namespace ConfiguracionCotizador {
inline constexpr FieldName ID{"ID"};
// The company is called CLAVE_EMPRESA here and in Empresas, but EMPRESA in NumPartesXEmpresa and
// Cotizaciones.
inline constexpr FieldName CLAVE_EMPRESA{"CLAVE_EMPRESA"};
inline constexpr FieldName RUTAIMAGEN{"RUTAIMAGEN"};
inline constexpr FieldName TIPOCAMBIO{"TIPOCAMBIO"};
inline constexpr FieldName HONORARIOS{"HONORARIOS"};
inline constexpr FieldName GASTOS{"GASTOS"};
inline constexpr FieldName OTROS{"OTROS"};
inline constexpr FieldName TASADTA{"TASADTA"};
// defaultCurrency turns this value into the currency of a new quotation, and a blank one becomes
// "Dolares".
inline constexpr FieldName MONEDA{"MONEDA"};
inline constexpr FieldName TASAIVA{"TASAIVA"};
inline constexpr FieldName NOTA{"NOTA"};
}  // namespace ConfiguracionCotizador

namespace NumPartesXEmpresa {
// Part numbers are held by company, so NUMPARTE alone need not identify a part; take EMPRESA with
// it.
inline constexpr FieldName EMPRESA{"EMPRESA"};
inline constexpr FieldName NUMPARTE{"NUMPARTE"};
inline constexpr FieldName FRACCION{"FRACCION"};
inline constexpr FieldName DESCRIPCION{"DESCRIPCION"};
inline constexpr FieldName FOTO{"FOTO"};
inline constexpr FieldName PAIS{"PAIS"};
}  // namespace NumPartesXEmpresa

namespace Cotizaciones {
// Text composed by dailyNumber, such as "20240315-007-ABC". Its greatest value for a FECHA decides
// the next counter, and comparing as text works because the counter is padded: "007" sorts before
// "012".
inline constexpr FieldName NUMCOTIZACION{"NUMCOTIZACION"};
inline constexpr FieldName FECHA{"FECHA"};
// The company key is also the tail of NUMCOTIZACION, so a change here goes together with
// numberForCompany, which keeps the first 13 characters and replaces the rest.
inline constexpr FieldName EMPRESA{"EMPRESA"};
inline constexpr FieldName IGIE{"IGIE"};
// Together with TLC and VALORMERCANCIA this tells isSingleItemQuotation whether a quotation
// without lines keeps its one item in the header. Clearing any of the three makes such a quotation
// look empty.
inline constexpr FieldName FRACCION{"FRACCION"};
inline constexpr FieldName MONEDA{"MONEDA"};
inline constexpr FieldName TIPOCAMBIO{"TIPOCAMBIO"};
inline constexpr FieldName VALORMERCANCIA{"VALORMERCANCIA"};
inline constexpr FieldName FLETES{"FLETES"};
inline constexpr FieldName INCREMENTABLES{"INCREMENTABLES"};
inline constexpr FieldName TOTALMERCANCIA{"TOTALMERCANCIA"};
inline constexpr FieldName VALORAPLICARDTA{"VALORAPLICARDTA"};
inline constexpr FieldName VALORAPLICARIGI{"VALORAPLICARIGI"};
inline constexpr FieldName APLICARVALORIGI{"APLICARVALORIGI"};
inline constexpr FieldName TASAIMPO{"TASAIMPO"};
inline constexpr FieldName ESPECIFICO{"ESPECIFICO"};
inline constexpr FieldName TLC{"TLC"};
inline constexpr FieldName TASAIVA{"TASAIVA"};
inline constexpr FieldName TASADTA{"TASADTA"};
inline constexpr FieldName TASAMANUAL{"TASAMANUAL"};
inline constexpr FieldName TASAIEPS{"TASAIEPS"};
inline constexpr FieldName IVA{"IVA"};
// The one constant whose text differs from its name: the column is spelled with an accented Ó.
// Dropping the accent, or saving this header in another encoding, would name a different column.
inline constexpr FieldName PREVALIDACION{"PREVALIDACIÓN"};
inline constexpr FieldName DTA{"DTA"};
inline constexpr FieldName OTROS{"OTROS"};
inline constexpr FieldName IEPS{"IEPS"};
inline constexpr FieldName TOTALIMPO{"TOTALIMPO"};
inline constexpr FieldName BODEGA{"BODEGA"};
inline constexpr FieldName FLETESCA{"FLETESCA"};
inline constexpr FieldName OTROSCA{"OTROSCA"};
inline constexpr FieldName TOTALCA{"TOTALCA"};
inline constexpr FieldName HONORARIOS{"HONORARIOS"};
inline constexpr FieldName TOTALHONORARIOS{"TOTALHONORARIOS"};
inline constexpr FieldName SERVICIOSCOMPLEMENTARIOS{"SERVICIOSCOMPLEMENTARIOS"};
inline constexpr FieldName GASTOS{"GASTOS"};
inline constexpr FieldName FLETEAA{"FLETEAA"};
inline constexpr FieldName TASAIVAAA{"TASAIVAAA"};
inline constexpr FieldName IVAAA{"IVAAA"};
// The text has to keep this exact spelling, since it is what names the column.
inline constexpr FieldName CONTRIBUICIONES{"CONTRIBUICIONES"};
inline constexpr FieldName TOTAL{"TOTAL"};
inline constexpr FieldName COMERCIALIZADORA{"COMERCIALIZADORA"};
inline constexpr FieldName CUENTATERCEROS{"CUENTATERCEROS"};
inline constexpr FieldName VALIDACION{"VALIDACION"};
inline constexpr FieldName NOTA{"NOTA"};
inline constexpr FieldName APLICARCAMBIOCOMERCIAL{"APLICARCAMBIOCOMERCIAL"};
inline constexpr FieldName TCAMBIOEXTRANJERO{"TCAMBIOEXTRANJERO"};
inline constexpr FieldName OBSERVACIONOTROSEXTRANJERO{"OBSERVACIONOTROSEXTRANJERO"};
inline constexpr FieldName ISFRACCIONGENERICA{"ISFRACCIONGENERICA"};
}  // namespace Cotizaciones

namespace CotizacionPartida {
// The quotation is IDCOTIZACION here, NUMCOTIZACION in Cotizaciones and COTIZAZCION in
// SeguimientoXCot, so the constants are not interchangeable.
inline constexpr FieldName IDCOTIZACION{"IDCOTIZACION"};
// A single-item quotation from before lines existed receives its item as number 1.
inline constexpr FieldName PARTIDA{"PARTIDA"};
inline constexpr FieldName FRACCION{"FRACCION"};
inline constexpr FieldName TASAIMPO{"TASAIMPO"};
inline constexpr FieldName ESPECIFICO{"ESPECIFICO"};
inline constexpr FieldName TLC{"TLC"};
inline constexpr FieldName TASADTA{"TASADTA"};
inline constexpr FieldName TASAIEPS{"TASAIEPS"};
inline constexpr FieldName TASAIVA{"TASAIVA"};
// Has the same name as the header's VALORMERCANCIA but belongs to one line; qualify it with the
// namespace where both are in use.
inline constexpr FieldName VALORMERCANCIA{"VALORMERCANCIA"};
inline constexpr FieldName VALORADUANAPARTIDA{"VALORADUANAPARTIDA"};
inline constexpr FieldName INCREMENTABLEUNITARIO{"INCREMENTABLEUNITARIO"};
inline constexpr FieldName TASAMANUAL{"TASAMANUAL"};
inline constexpr FieldName OBSERVACIONES{"OBSERVACIONES"};
}  // namespace CotizacionPartida

namespace Honorarios {
inline constexpr FieldName CLAVE{"CLAVE"};
inline constexpr FieldName TIPO{"TIPO"};
inline constexpr FieldName PORCENTAJE{"PORCENTAJE"};
inline constexpr FieldName CANTIDAD{"CANTIDAD"};
}  // namespace Honorarios

namespace NotasCotizacion {
inline constexpr FieldName CLAVE{"CLAVE"};
inline constexpr FieldName NOTA{"NOTA"};
}  // namespace NotasCotizacion

namespace ConfigSeguimientoCot {
// missingFollowUpSteps compares steps by this number alone, so renumbering a catalogue step makes
// it look new to existing quotations.
inline constexpr FieldName ORDEN{"ORDEN"};
inline constexpr FieldName CONCEPTO{"CONCEPTO"};
}  // namespace ConfigSeguimientoCot

namespace SeguimientoXCot {
inline constexpr FieldName COTIZAZCION{"COTIZAZCION"};
inline constexpr FieldName ORDEN{"ORDEN"};
// Each quotation has its own copy of the text, and lastDoneStep returns this copy. Matching goes
// by ORDEN, so rewording a catalogue step does not make it count as missing.
inline constexpr FieldName CONCEPTO{"CONCEPTO"};
// Only the value 1 counts as done in lastDoneStep; any other number is treated as open.
inline constexpr FieldName LISTO{"LISTO"};
}  // namespace SeguimientoXCot

namespace TasasDTA {
// The same name appears in ConfiguracionCotizador, Cotizaciones and CotizacionPartida, so a lookup
// between those tables and this one needs both qualified names.
inline constexpr FieldName TASADTA{"TASADTA"};
inline constexpr FieldName VALORDTA{"VALORDTA"};
inline constexpr FieldName TASAFIJA{"TASAFIJA"};
}  // namespace TasasDTA

namespace TipoTasa {
inline constexpr FieldName CLAVE{"CLAVE"};
inline constexpr FieldName DESCRIPCION{"DESCRIPCION"};
}  // namespace TipoTasa

}  // namespace orvek::data::fields
