#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/sql_dialect.h"
#include "data/statement.h"
#include "data/sys_id.h"
#include "kits/statements/column_def.h"
#include "tariff/tariff_tabs.h"

namespace orvek::data {
class DataContext;
}

// Statements of the tariff windows as values: text with `:name` placeholders
// and the values bound to them. Identifiers come from the builders below;
// every value from a row or from the user is bound.
namespace orvek::tariff {

// The NICO a statement compares with the row's NICO, or none for a statement
// on the 8-digit line alone (the older browse).
using NicoCondition = std::optional<QString>;

// Main list of the tariff browse: every sFracciones row in key order.
enum class MainColumn {
  SysId,
  Fraccion,
  FraccionPunto,
  Nico,
  Descripcion,
  UmClave,
  UmAbreviacion,
  AdvImpoTxt,
  AdvImpoNum,
  AdvExpoTxt,
  Dof,
  Nivel,
  Notas,
  Historico,
  ArancelEspecifico,
  TipoVehiculo,
  AplicaIsan,
  AplicaIeps,
};
const std::vector<statements::ColumnDef>& mainListColumns();  // indexed by MainColumn
data::Statement mainListStatement(const data::SqlForms& forms);
// The main list's row with that SYSID (none when it is gone).
data::Statement mainListRowStatement(const data::SqlForms& forms, data::SysId sysId);
// The picker's list: 8-digit lines only (level 5), same columns plus the
// import rate type.
enum class PickerColumn {
  SysId,
  Fraccion,
  FraccionPunto,
  Descripcion,
  UmClave,
  UmAbreviacion,
  AdvImpoTxt,
  AdvImpoNum,
  TipoTasaAdvImpo,
  AdvExpoTxt,
};
const std::vector<statements::ColumnDef>& pickerColumns();
data::Statement pickerStatement(const data::SqlForms& forms);
// Correlation of current and former lines in stored order: SYSID, current, former.
data::Statement correlationStatement(const data::SqlForms& forms);
// Quick-search list by short description: FRACCION, DECRIPCIONCORTA, CONSECUTIVO, DESCRIPCIONLARGA.
data::Statement quickSearchStatement(const data::SqlForms& forms);
// How many sFracciones rows hold the code.
data::Statement lineExistsStatement(const data::SqlForms& forms, const QString& code);

// The statements of the refresh, for the current row's code (trailing blanks
// removed) and NICO, each also in parts (RefreshStatements joins them).
data::QueryParts measureCountQuery(const MeasureCount& count, const QString& code, const NicoCondition& nico);
data::QueryParts chapterQuery(int chapter);
// The 8-digit lines of the heading. `indexed`: with a range of codes beside
// the LIKE, so that an index finds them (the same rows).
data::QueryParts notesQuery(const data::SqlForms& forms, const QString& heading, bool indexed = false);
data::QueryParts headingQuery(const QString& heading);
data::QueryParts subheadingQuery(const QString& subheading);
data::QueryParts lineQuery(const QString& code);
data::QueryParts nicoQuery(const QString& code, const QString& nico);
data::QueryParts generalInfoQuery(const QString& code, const NicoCondition& nico, int tipoOperacion);
// The rows of the three kinds at once (one pass over the table): text and
// note (LEYENDA and NOTA, or the observations for kind 3), ordered by ORDEN
// within a kind; the caller tells the kinds apart by TIPOOPERACION.
data::QueryParts generalInfoOfEveryKindQuery(const QString& code, const NicoCondition& nico);
data::QueryParts imagePathsQuery(const QString& code);
data::QueryParts prosecLinesQuery(const QString& code, bool indexed = false);  // `indexed` as for notesQuery
data::QueryParts prosecSectorsQuery(const QString& code);
data::QueryParts treatyGroundsQuery(const QString& code);
data::QueryParts tipatGroundsQuery(const data::SqlForms& forms, const QString& code);
// The older browse's treaty grounds: those whose country has a treaty row for
// the line, in the treaty's order (SYSID, FRACCION, PAIS, ORDEN, TASATXT, DOF,
// NOTAS: the columns of the other grounds lists, ORDEN in place of the second rate).
data::QueryParts treatyOrderGroundsQuery(const QString& code);
data::QueryParts aladiAgreementsQuery(const QString& code);
data::QueryParts aladiCountriesQuery(const QString& code, const QString& acuerdo);
data::QueryParts regulationsQuery(const QString& code, const QString& nico);
data::QueryParts nomsQuery(const QString& code, const QString& nico);

data::Statement measureCountStatement(const data::SqlForms& forms, const MeasureCount& count,
                                      const QString& code, const NicoCondition& nico);
data::Statement chapterStatement(const data::SqlForms& forms,
                                 int chapter);  // SECCION, SECCIONNOMBRE, CAPITULONOMBRE
data::Statement notesCountStatement(const data::SqlForms& forms, const QString& heading);
data::Statement notesListStatement(const data::SqlForms& forms, const QString& heading);
data::Statement headingStatement(const data::SqlForms& forms, const QString& heading);
data::Statement subheadingStatement(const data::SqlForms& forms, const QString& subheading);
data::Statement lineStatement(const data::SqlForms& forms, const QString& code);
data::Statement nicoStatement(const data::SqlForms& forms, const QString& code, const QString& nico);
// tipoOperacion 1 import, 2 export (LEYENDA, NOTA), 3 observations (OBSERVACIONES, NOTAOBSERVACIONES).
data::Statement generalInfoStatement(const data::SqlForms& forms, const QString& code,
                                     const NicoCondition& nico, int tipoOperacion);
data::Statement imageCountStatement(const data::SqlForms& forms, const QString& code);
data::Statement imagePathsStatement(const data::SqlForms& forms, const QString& code);  // RUTA in key order

data::Statement prosecLinesStatement(const data::SqlForms& forms, const QString& code);
data::Statement prosecSectorsStatement(const data::SqlForms& forms, const QString& code);
data::Statement treatyGroundsStatement(const data::SqlForms& forms, const QString& code);
data::Statement tipatGroundsStatement(const data::SqlForms& forms, const QString& code);
data::Statement treatyOrderGroundsStatement(const data::SqlForms& forms, const QString& code);
data::Statement aladiAgreementsStatement(const data::SqlForms& forms, const QString& code);
data::Statement aladiCountriesStatement(const data::SqlForms& forms, const QString& code,
                                        const QString& acuerdo);
data::Statement regulationsStatement(const data::SqlForms& forms, const QString& code, const QString& nico);
data::Statement nomsStatement(const data::SqlForms& forms, const QString& code, const QString& nico);

// A measure tab's list that follows the current line by itself.
struct ChildListDefinition {
  Tab tab;
  QString table;
  QString from;  // FROM clause pattern (with joins)
  QString lineColumn;
  bool byNico;
  QString orderBy;                             // ORDER BY pattern (key order)
  std::vector<statements::ColumnDef> columns;  // the last one is the row's SYSID (hidden)
  int formNumber;                              // update procedure number of its form; 0 = none
};
const std::vector<ChildListDefinition>& childLists();
const ChildListDefinition* childList(Tab tab);
// The older browse's regulations: a list of their own that follows the line
// and opens the regulation form (number 10).
const ChildListDefinition& regulationsChildList();
// The list a browse shows on a measure tab: the older browse's own
// regulations list, otherwise childList(tab) (null: the tab has no list).
const ChildListDefinition* browseChildList(Tab tab, BrowseVariant variant);
// The list's rows for the line; its NICO is compared only when the list has
// one and `nico` holds one.
data::QueryParts childListQuery(const ChildListDefinition& spec, const QString& code,
                                const NicoCondition& nico);
data::Statement childListStatement(const data::SqlForms& forms, const ChildListDefinition& spec,
                                   const QString& code, const NicoCondition& nico);

enum class StatementList {
  ProsecLines,
  ProsecSectors,
  TreatyGrounds,
  TipatGrounds,
  AladiAgreements,
  AladiCountries,
  Regulations,
  Noms,
  NationalNotes,
};
const std::vector<statements::StatementColumn>& statementListColumns(StatementList list);
// The position of the row's SYSID in the statement's row, or -1.
int statementListSysIdSource(StatementList list);

}  // namespace orvek::tariff
