#pragma once

#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "data/sys_id.h"

// The import-rate history of a tariff line as the line form shows it: each
// entry ends ("Término") the day before the next one took effect.
namespace orvek::measures {

struct RateHistoryEntry {
  data::SysId sysId = 0;
  QString fraccion;  // up to 10 characters
  QString advImpo;   // up to 10 characters
  QDate dof;         // invalid when the DOF text is no date
  QString termino;   // dd/mm/yy, "ACTUAL" for the last entry, or empty
  QString accion;    // up to 20 characters
};

// A DOF held as "dd/mm/yy": day from characters 1-2, month from 4-5, year from
// 7-8 with the century of dofYear. Invalid for text that is no date.
QDate dofDate(QStringView dof);
// The date as "dd/mm/yy"; empty for an invalid date.
QString dofText(const QDate& date);

// The entries of the rows of the history statement (sysid, fraccion, advimpo,
// dof, accion as text), in DOF order (equal DOF: by sysid), whatever order the
// statement returned them in; the last one's "Término" is "ACTUAL".
std::vector<RateHistoryEntry> rateHistory(const std::vector<QStringList>& rows);

}  // namespace orvek::measures
