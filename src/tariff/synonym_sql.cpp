/*
 * Builds the SQL for reading, counting, numbering, adding, deleting and editing synonyms, without
 * running any of it. Each function hands a pattern with the table name in braces, and the values
 * for its placeholders, to make, which renders the pattern for the given SqlForms. SynonymStore
 * runs the results; nothing here keeps state between calls.
 */
#include "tariff/synonym_sql.h"

namespace orvek::tariff {

namespace {

// A placeholder in the pattern and its name in `binds` must be spelled alike, colon included.
data::Statement make(const data::SqlForms& forms, const QString& pattern,
                     std::vector<std::pair<QString, QVariant>> binds = {}) {
  return data::Statement{forms.render(pattern), std::move(binds)};
}

}  // namespace

data::Statement synonymListStatement(const data::SqlForms& forms) {
  // SYSID as second key gives equal synonyms a fixed order. The column order must match
  // SynonymStore::Column.
  return make(forms, QStringLiteral("SELECT SYSID,FRACCION,SINONIMO,PARTE FROM {sSinonimosFraccion} "
                                    "ORDER BY SINONIMO,SYSID"));
}

data::Statement synonymCountStatement(const data::SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT COUNT(*) FROM {sSinonimosFraccion}"));
}

data::Statement synonymMaxSysIdStatement(const data::SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT MAX(SYSID) FROM {sSinonimosFraccion}"));
}

data::Statement synonymNextSysIdStatement(const data::SqlForms& forms) {
  // The addition is done by the database; SynonymStore::add reads the plain maximum instead and
  // adds the one in code.
  return make(forms, QStringLiteral("SELECT MAX(SYSID)+1 FROM {sSinonimosFraccion}"));
}

data::Statement synonymInsertStatement(const data::SqlForms& forms, data::SysId sysId,
                                       const QString& fraccion, const QString& sinonimo,
                                       const QString& parte) {
  return make(forms,
              QStringLiteral("INSERT INTO {sSinonimosFraccion} (SYSID,FRACCION,SINONIMO,PARTE) "
                             "VALUES (:sysid,:fraccion,:sinonimo,:parte)"),
              {{QStringLiteral(":sysid"), sysId},
               {QStringLiteral(":fraccion"), fraccion},
               {QStringLiteral(":sinonimo"), sinonimo},
               {QStringLiteral(":parte"), parte}});
}

data::Statement synonymDeleteStatement(const data::SqlForms& forms, const QString& fraccion,
                                       data::SysId sysId) {
  // Both conditions must hold: with a line that does not belong to that SysID the statement
  // deletes nothing.
  return make(forms,
              QStringLiteral("DELETE FROM {sSinonimosFraccion} WHERE FRACCION=:fraccion AND SYSID=:sysid"),
              {{QStringLiteral(":fraccion"), fraccion}, {QStringLiteral(":sysid"), sysId}});
}

data::Statement synonymUpdateStatement(const data::SqlForms& forms, data::SysId sysId,
                                       const QString& fraccion, const QString& sinonimo,
                                       const QString& parte) {
  // SYSID alone selects the row, so FRACCION may be changed too; the old line is not compared.
  return make(forms,
              QStringLiteral("UPDATE {sSinonimosFraccion} SET FRACCION=:fraccion,SINONIMO=:sinonimo,"
                             "PARTE=:parte WHERE SYSID=:sysid"),
              {{QStringLiteral(":fraccion"), fraccion},
               {QStringLiteral(":sinonimo"), sinonimo},
               {QStringLiteral(":parte"), parte},
               {QStringLiteral(":sysid"), sysId}});
}

}  // namespace orvek::tariff
