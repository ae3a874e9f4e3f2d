#include "tariff/synonym_sql.h"

namespace orvek::tariff {

namespace {

Statement make(const SqlForms& forms, const QString& pattern,
               std::vector<std::pair<QString, QVariant>> binds = {}) {
  return Statement{forms.render(pattern), std::move(binds)};
}

}  // namespace

Statement synonymListStatement(const SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT SYSID,FRACCION,SINONIMO,PARTE FROM {sSinonimosFraccion} "
                                    "ORDER BY SINONIMO,SYSID"));
}

Statement synonymCountStatement(const SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT COUNT(*) FROM {sSinonimosFraccion}"));
}

Statement synonymMaxSysIdStatement(const SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT MAX(SYSID) FROM {sSinonimosFraccion}"));
}

Statement synonymNextSysIdStatement(const SqlForms& forms) {
  return make(forms, QStringLiteral("SELECT MAX(SYSID)+1 FROM {sSinonimosFraccion}"));
}

Statement synonymInsertStatement(const SqlForms& forms, int sysId, const QString& fraccion,
                                 const QString& sinonimo, const QString& parte) {
  return make(forms,
              QStringLiteral("INSERT INTO {sSinonimosFraccion} (SYSID,FRACCION,SINONIMO,PARTE) "
                             "VALUES (:sysid,:fraccion,:sinonimo,:parte)"),
              {{QStringLiteral(":sysid"), sysId},
               {QStringLiteral(":fraccion"), fraccion},
               {QStringLiteral(":sinonimo"), sinonimo},
               {QStringLiteral(":parte"), parte}});
}

Statement synonymDeleteStatement(const SqlForms& forms, const QString& fraccion, int sysId) {
  return make(forms,
              QStringLiteral("DELETE FROM {sSinonimosFraccion} WHERE FRACCION=:fraccion AND SYSID=:sysid"),
              {{QStringLiteral(":fraccion"), fraccion}, {QStringLiteral(":sysid"), sysId}});
}

Statement synonymUpdateStatement(const SqlForms& forms, int sysId, const QString& fraccion,
                                 const QString& sinonimo, const QString& parte) {
  return make(forms,
              QStringLiteral("UPDATE {sSinonimosFraccion} SET FRACCION=:fraccion,SINONIMO=:sinonimo,"
                             "PARTE=:parte WHERE SYSID=:sysid"),
              {{QStringLiteral(":fraccion"), fraccion},
               {QStringLiteral(":sinonimo"), sinonimo},
               {QStringLiteral(":parte"), parte},
               {QStringLiteral(":sysid"), sysId}});
}

}  // namespace orvek::tariff
