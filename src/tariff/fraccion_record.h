#pragma once

#include <QString>
#include <QStringList>

#include "data/sys_id.h"

namespace orvek::tariff {

// The sFracciones fields the tariff-line picker hands back to its caller.
struct FraccionRecord {
  data::SysId sysId = 0;
  QString fraccion;
  QString fraccionPunto;
  QString descripcion;
  QString umClave;
  QString umAbreviacion;
  QString advImpoTxt;
  QString advImpoNum;  // decimal(7,2) as exact text
  int tipoTasaAdvImpo = 0;
  QString advExpoTxt;

  // From a row of the picker's statement (PickerColumn order).
  static FraccionRecord fromPickerRow(const QStringList& row);
};

}  // namespace orvek::tariff
