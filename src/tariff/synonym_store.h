#pragma once

#include "data/sys_id.h"
#include "kits/statements/statement_runner.h"
#include "platform/result.h"
#include "tariff/synonym_rules.h"
#include "tariff/tariff_sql.h"

namespace orvek::tariff {

// What the synonym search window and its edit dialog read and write in
// sSinonimosFraccion, through pass-through statements (one statement each, no
// transaction). Each write gives the message the window shows. Belongs to the
// thread of its runner.
class SynonymStore {
 public:
  // Positions in a row of list().
  enum Column { SysId = 0, Fraccion = 1, Sinonimo = 2, Parte = 3 };

  struct Outcome {
    bool done = false;
    std::optional<Notice> notice;  // shown by the window when set
    data::SysId sysId = 0;         // the new row's SysID after an add
  };

  SynonymStore(statements::StatementRunner& runner, data::SqlForms forms);

  // Every synonym (SYSID, FRACCION, SINONIMO, PARTE) by synonym, then SysID.
  // The error's text is the message for the user.
  Result<statements::TextRows> list();
  // Number of synonyms; the error's text is the message for the user.
  Result<long long> count();
  // Whether sFracciones holds the line; false when the statement fails.
  bool lineExists(const QString& fraccion);

  // "Agregar": the next SysID is the stored maximum plus one (1 for an empty
  // table); line and synonym as typed, the part without trailing blanks.
  Outcome add(const QString& fraccion, const QString& sinonimo, const QString& parte);
  // "Borrar": deletes the rows with that line and SysID.
  Outcome remove(const QString& fraccion, data::SysId sysId);
  // "Guardar" of the edit dialog: line as given, synonym and part without
  // trailing blanks, for the row with that SysID. No message on success.
  Outcome update(data::SysId sysId, const QString& fraccion, const QString& sinonimo, const QString& parte);

 private:
  statements::StatementRunner& runner_;
  data::SqlForms forms_;
};

}  // namespace orvek::tariff
