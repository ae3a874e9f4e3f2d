#pragma once

#include <optional>

#include <QString>

#include "data/statement.h"
#include "measures/document_ref.h"

// The yearly foreign-trade rules and their annexes (VentApendices2).
namespace orvek::measures {

// The years that have rules: ANO of sAnosReglasCE, ascending.
data::Statement rulesYearsStatement(const data::SqlForms& forms);
// The rule documents of a year: ARCHIVO, DESCRIPCION, by primary key.
data::Statement rulesOfYearStatement(const data::SqlForms& forms, int year);
// The annexes of a year: DESCRIPCION, by primary key.
data::Statement annexesOfYearStatement(const data::SqlForms& forms, int year);
// REGLASCEANO of the configuration row.
data::Statement rulesConfigurationYearStatement(const data::SqlForms& forms);
// The database server's current year (one row, one column).
data::Statement serverYearStatement(const data::SqlForms& forms);

// The year the window opens on: the server's year when REGLASCEANO is earlier
// than it; otherwise the fixed year 2009 (not REGLASCEANO), whether or not 2009
// has rules.
int rulesOpeningYear(int reglasCeAno, int serverYear);

// "Documentos\Reglas SHCP\Reglas\<year>\" + ARCHIVO, and
// "Documentos\Reglas SHCP\Anexos\<year>\" + DESCRIPCION + ".rtf"; nullopt for a
// blank or refused name.
std::optional<DocumentRef> ruleDocument(int year, const QString& archivo);
std::optional<DocumentRef> annexDocument(int year, const QString& descripcion);

// "Visualizar Archivo": which panes show, whether "&Guardar" and "&Abrir
// Documento" can be pressed, and the targets they act on afterwards.
enum class RulesMode { Reglas, Anexos, Ambos };
std::optional<RulesMode> rulesMode(const QString& value);  // "reglas", "anexos", "ambos"

struct RulesView {
  bool rulesShown = true;  // a pane shown alone takes the whole viewing area
  bool annexShown = true;
  bool buttonsEnabled = false;
  bool rulesTarget = false;
  bool annexTarget = false;

  bool operator==(const RulesView&) const = default;
};
// AcomodarVista: the view for the mode, from the view before it (the targets
// stay as they were in "ambos").
RulesView arrangeRulesView(RulesMode mode, const RulesView& before);

}  // namespace orvek::measures
