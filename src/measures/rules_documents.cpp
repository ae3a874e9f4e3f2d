/*
 * Builds the queries that list years, rules and annexes, picks the year to open on, and turns a
 * chosen name into a document reference. These are free functions without state: the caller runs
 * the statements, passes the values back in and keeps the current RulesView. rulesMode and
 * arrangeRulesView form one path, from an option's text to the panes, buttons and targets that go
 * with it.
 */
#include "measures/rules_documents.h"

#include "data/rules/document_paths.h"

namespace orvek::measures {

data::Statement rulesYearsStatement(const data::SqlForms& forms) {
  return {forms.render(QStringLiteral("SELECT ANO FROM {sAnosReglasCE} ORDER BY ANO,SYSID")), {}};
}

data::Statement rulesOfYearStatement(const data::SqlForms& forms, int year) {
  return {forms.render(
              QStringLiteral("SELECT ARCHIVO,DESCRIPCION FROM {sApendices} WHERE ANO=:ano ORDER BY SYSID")),
          {{QStringLiteral(":ano"), year}}};
}

data::Statement annexesOfYearStatement(const data::SqlForms& forms, int year) {
  return {
      forms.render(QStringLiteral("SELECT DESCRIPCION FROM {sAnexo1} WHERE ANO=:ano ORDER BY CONSECUTIVO")),
      {{QStringLiteral(":ano"), year}}};
}

data::Statement rulesConfigurationYearStatement(const data::SqlForms& forms) {
  return {forms.render(QStringLiteral("SELECT REGLASCEANO FROM {sConfiguracion} ORDER BY SYSID")), {}};
}

data::Statement serverYearStatement(const data::SqlForms& forms) {
  return {forms.dialect().currentYearSelect(), {}};
}

// With a server year of 2024, a stored 2020 gives 2024, while a stored 2024 or 2025 gives 2009.
int rulesOpeningYear(int reglasCeAno, int serverYear) { return reglasCeAno < serverYear ? serverYear : 2009; }

std::optional<DocumentRef> ruleDocument(int year, const QString& archivo) {
  return documentRef(data::rules::rulesDocumentPath(year, archivo));
}

std::optional<DocumentRef> annexDocument(int year, const QString& descripcion) {
  return documentRef(data::rules::rulesAnnexPath(year, descripcion));
}

// The comparison is exact, letter case included, so "Reglas" gives nullopt.
std::optional<RulesMode> rulesMode(const QString& value) {
  if (value == QLatin1String("reglas")) return RulesMode::Reglas;
  if (value == QLatin1String("anexos")) return RulesMode::Anexos;
  if (value == QLatin1String("ambos")) return RulesMode::Ambos;
  return std::nullopt;
}

RulesView arrangeRulesView(RulesMode mode, const RulesView& before) {
  // Starts from a copy because Ambos assigns no targets: coming from Reglas, rulesTarget stays
  // true and annexTarget false while both panes show.
  RulesView view = before;
  switch (mode) {
    case RulesMode::Ambos:
      view.rulesShown = view.annexShown = true;
      view.buttonsEnabled = false;
      break;
    case RulesMode::Reglas:
      view.rulesShown = true;
      view.annexShown = false;
      view.buttonsEnabled = true;
      view.rulesTarget = true;
      view.annexTarget = false;
      break;
    case RulesMode::Anexos:
      view.rulesShown = false;
      view.annexShown = true;
      view.buttonsEnabled = true;
      view.rulesTarget = false;
      view.annexTarget = true;
      break;
  }
  return view;
}

}  // namespace orvek::measures
