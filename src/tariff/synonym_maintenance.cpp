#include "tariff/synonym_maintenance.h"

#include "data/data_context.h"
#include "data/table.h"
#include "kits/statements/sql_file_statement_runner.h"
#include "tariff/synonym_sql.h"

namespace orvek::tariff {

statements::TextRows readSynonymsByLine(data::Table& synonyms) {
  statements::TextRows rows;
  if (!synonyms.setOrder(QStringLiteral("SSINFRACC:AKFRACCIONSYSID"))) return rows;
  while (synonyms.next()) {
    rows.push_back({synonyms.clipped(QStringLiteral("SYSID")), synonyms.clipped(QStringLiteral("FRACCION")),
                    synonyms.clipped(QStringLiteral("SINONIMO"))});
  }
  return rows;
}

bool fetchSynonym(data::Table& synonyms, data::SysId sysId) {
  synonyms.clear();
  synonyms.setValue(QStringLiteral("SYSID"), sysId);
  return synonyms.tryFetch(QStringLiteral("SSINFRACC:PKSYSID")).ok();
}

Result<int> nextSynonymSysId(data::DataContext& context) {
  statements::SqlFileStatementRunner runner(context);
  const auto max = runner.run(synonymMaxSysIdStatement(data::SqlForms::forContext(context)));
  if (!max) return Error{QStringLiteral("Error al numerar SysID"), QString()};
  return static_cast<int>(statements::firstNumber(*max)) + 1;
}

}  // namespace orvek::tariff
