#pragma once

#include <vector>

#include <QString>

// The tables that data-update records may write, with the key by which a row is
// looked up and the column that receives the record's key value.
namespace orvek::admin {

struct UpdateTarget {
  QString item;       // table item of the records, lower case: "sfracciones"
  QString table;      // table label of the dictionary: sFracciones
  QString key;        // key label: SFRACC:PKSYSID
  QString keyColumn;  // field label that takes the key value: SYSID
  // The other component of a two-part key (TIPO of sAbreviaturasUSA, PAIS of
  // gPaisesGrupo), taken from the record's own pairs; empty for one-part keys.
  QString otherKeyColumn;
};

// The 57 accepted tables, in their published order.
const std::vector<UpdateTarget>& updateTargets();

// The target of a table item compared in lower case; nullptr when the item is not
// accepted. "sl_permis" (lower-case L) names sI_permis; "si_permis" is refused.
const UpdateTarget* findUpdateTarget(const QString& item);

}  // namespace orvek::admin
