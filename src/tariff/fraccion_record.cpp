/*
 * Turns one row of picker texts into a record by looking up each field at its PickerColumn index.
 */
#include "tariff/fraccion_record.h"

#include "tariff/tariff_sql.h"

namespace orvek::tariff {

FraccionRecord FraccionRecord::fromPickerRow(const QStringList& row) {
  // QStringList::value gives an empty string for an index past the end, so a short row yields
  // empty texts, and 0 for the fields read with toInt.
  auto at = [&](PickerColumn c) { return row.value(static_cast<int>(c)); };
  FraccionRecord r;
  r.sysId = at(PickerColumn::SysId).toInt();
  r.fraccion = at(PickerColumn::Fraccion);
  r.fraccionPunto = at(PickerColumn::FraccionPunto);
  r.descripcion = at(PickerColumn::Descripcion);
  r.umClave = at(PickerColumn::UmClave);
  r.umAbreviacion = at(PickerColumn::UmAbreviacion);
  r.advImpoTxt = at(PickerColumn::AdvImpoTxt);
  r.advImpoNum = at(PickerColumn::AdvImpoNum);
  r.tipoTasaAdvImpo = at(PickerColumn::TipoTasaAdvImpo).toInt();
  r.advExpoTxt = at(PickerColumn::AdvExpoTxt);
  return r;
}

}  // namespace orvek::tariff
